// Switch, segmented control, progress view and activity indicator; the WAV reader's refusals.
#include <cmath>

#include "Platform/UIKit/Services/WavFile.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

class SmallControlsTest : public UITestCase {};

TEST_F(SmallControlsTest, SwitchTogglesOnTapAndReportsOnlyUserChanges) {
    auto sw = fnd::make<UISwitch>();
    sw->initWithFrame({{100, 100}, {10, 10}});
    window()->addSubview(sw.get());
    runUntilIdle();
    EXPECT_EQ(sw->frame().size, UISwitch::kSize);
    int changes = 0;
    sw->addActionForControlEvents([&](UIControl*) { ++changes; }, UIControlEventValueChanged);
    tap(sw.get());
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(changes, 1);
    sw->setOnAnimated(false, true);
    EXPECT_EQ(changes, 1);
}

TEST_F(SmallControlsTest, SegmentsSelectByTapSkipDisabledAndCodeSendsNothing) {
    auto seg = fnd::make<UISegmentedControl>();
    seg->initWithItems({"All", "Online", "Hands up"});
    seg->setFrame({{100, 100}, {300, 29}});
    seg->setWidthForSegmentAtIndex(60, 0);
    window()->addSubview(seg.get());
    runUntilIdle();
    EXPECT_EQ(seg->rectForSegmentAtIndex(1), CGRectMake(60, 0, 120, 29));
    std::vector<NSInteger> picked;
    seg->addActionForControlEvents(
        [&](UIControl*) { picked.push_back(seg->selectedSegmentIndex()); },
        UIControlEventValueChanged);
    seg->setSelectedSegmentIndex(0);
    tap(seg.get(), CGPoint{250, 10});
    seg->setEnabledForSegmentAtIndex(false, 1);
    tap(seg.get(), CGPoint{100, 10});
    seg->setMomentary(true);
    tap(seg.get(), CGPoint{20, 10});
    EXPECT_EQ(picked, (std::vector<NSInteger>{2, UISegmentedControl::UISegmentedControlNoSegment}));
    snapshot("controls-segmented", seg.get());
}

TEST_F(SmallControlsTest, ProgressClampsAndIndicatorStepsOnTheClock) {
    auto bar = fnd::make<UIProgressView>();
    bar->initWithProgressViewStyle(UIProgressViewStyleDefault);
    for (auto [in, out] : {std::pair{-1.f, 0.f}, {0.25f, 0.25f}, {7.f, 1.f}, {NAN, 0.f}}) {
        bar->setProgress(in);
        EXPECT_EQ(bar->progress(), out);
    }
    auto spin = fnd::make<UIActivityIndicatorView>();
    spin->initWithActivityIndicatorStyle(UIActivityIndicatorViewStyleWhiteLarge);
    EXPECT_EQ(spin->frame().size, CGSizeMake(37, 37));
    EXPECT_TRUE(spin->isHidden());
    spin->startAnimating();
    EXPECT_FALSE(spin->isHidden());
    advance(0.5);  // six steps of 1/12 s
    EXPECT_EQ(spin->step(), 6);
    spin->stopAnimating();
    advance(1);
    EXPECT_EQ(spin->step(), 6);
    EXPECT_TRUE(spin->isHidden());
}

TEST_F(SmallControlsTest, ProgressPaintsTrackAndFillOverItsWholeHeight) {
    // Green and black read the same in either byte order of the image context.
    constexpr uint32_t kFill = gfx::test::rgba(0, 255, 0), kTrack = gfx::test::rgba(0, 0, 0);
    for (CGFloat height : {CGFloat{UIProgressView::kBarHeight}, CGFloat{30}}) {
        SCOPED_TRACE(height);
        auto bar = fnd::make<UIProgressView>();
        bar->initWithProgressViewStyle(UIProgressViewStyleDefault);
        bar->setFrame(CGRectMake(0, 0, 100, height));
        bar->setProgressTintColor(UIColor::greenColor());
        bar->setTrackTintColor(UIColor::blackColor());
        bar->setProgress(0.25f);
        UIGraphicsBeginImageContextWithOptions({100, height}, false, 1);
        CGContext* c = UIGraphicsGetCurrentContext();
        bar->drawRect(bar->bounds());
        const auto bottom = static_cast<int64_t>(height) - 1;
        for (int64_t y : {int64_t{0}, bottom / 2, bottom}) {
            EXPECT_EQ(pixel(c, 0, y), kFill) << y;
            EXPECT_EQ(pixel(c, 24, y), kFill) << y;
            EXPECT_EQ(pixel(c, 25, y), kTrack) << y;
            EXPECT_EQ(pixel(c, 99, y), kTrack) << y;
        }
        UIGraphicsEndImageContext();
    }
}

TEST_F(SmallControlsTest, SliderFollowsTheFingerWithinItsRange) {
    auto slider = fnd::make<UISlider>();
    slider->initWithFrame({{100, 100}, {228, 30}});  // 200 pt of travel for the thumb's centre
    slider->setMinimumValue(10);
    slider->setMaximumValue(20);
    window()->addSubview(slider.get());
    runUntilIdle();
    EXPECT_EQ(slider->value(), 10);
    std::vector<float> seen;
    slider->addActionForControlEvents([&](UIControl*) { seen.push_back(slider->value()); },
                                      UIControlEventValueChanged);
    drag({114, 115}, {214, 115}, 0.2, 2);
    EXPECT_FLOAT_EQ(slider->value(), 15);
    EXPECT_FALSE(seen.empty());
    slider->setContinuous(false);
    seen.clear();
    drag({214, 115}, {500, 115}, 0.2, 4);  // past the end: clamped, reported once on the lift
    EXPECT_EQ(seen, (std::vector<float>{20}));
    slider->setValue(NAN);
    EXPECT_EQ(slider->value(), 10);
}

std::vector<uint8_t> wav(uint16_t format, uint16_t bits, uint32_t dataLen, size_t dataBytes) {
    std::vector<uint8_t> b;
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
    };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    tag("RIFF");
    u32(36 + dataLen);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(format);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(bits);
    tag("data");
    u32(dataLen);
    b.resize(b.size() + dataBytes, 0);
    return b;
}

TEST(WavFileTest, ReadsPcm16AndRefusesEverythingElse) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uik::WavError expected;
    };
    auto notRiff = wav(1, 16, 8, 8);
    notRiff[0] = 'X';
    auto noData = wav(1, 16, 8, 8);
    noData.resize(36);
    const Case cases[] = {
        {"good", wav(1, 16, 8, 8), uik::WavError::None},
        {"empty", {}, uik::WavError::Truncated},
        {"not riff", notRiff, uik::WavError::NotRiff},
        {"float samples", wav(3, 32, 8, 8), uik::WavError::NotPcm16},
        {"8-bit samples", wav(1, 8, 8, 8), uik::WavError::NotPcm16},
        {"data longer than the file", wav(1, 16, 1000, 8), uik::WavError::Truncated},
        {"forged huge data length", wav(1, 16, 0xFFFFFFF0u, 8), uik::WavError::Truncated},
        {"no data chunk", noData, uik::WavError::NoData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uik::WavPcm pcm;
        EXPECT_EQ(uik::parseWav(c.bytes, pcm), c.expected);
        if (c.expected == uik::WavError::None) {
            EXPECT_EQ(pcm.channels, 2);
            EXPECT_EQ(pcm.samples.size(), 4u);
        }
    }
}

}  // namespace
