// The handwriting tools' three pickers: the width panel (index to points, selection and
// reports, its layout and the width face), the colour panel (the marked colour's border, the
// reported colours and the bare more-colours tap, the square size), the picture panel (its
// grid and content height, taps with and without callbacks), and each controller passing taps
// on only while it lives.
#include <gtest/gtest.h>

#include <optional>

#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/AnswerSheet/UIColorMore.h"
#include "View/AnswerSheet/UIColorMoreBtn.h"
#include "View/AnswerSheet/UIColorMoreCtrl.h"
#include "View/AnswerSheet/UILineWidth.h"
#include "View/AnswerSheet/UILineWidthBtn.h"
#include "View/AnswerSheet/UILineWidthCtrl.h"
#include "View/AnswerSheet/UIPictureMore.h"
#include "View/AnswerSheet/UIPictureMoreCtrl.h"
#include "tests/AnswerSheet/ImagePixels.h"

namespace {

// A rendered picture's pixels.
handwriting_test::ImagePixels Drawn(const std::string& png) {
    return handwriting_test::ImagePixels(UIImage::imageWithContentsOfFile(png).get());
}

constexpr uint32_t kBlack = 0xff000000, kClear = 0;  // the faces draw on no background

class HandwritingPickers : public uik::test::UITestCase {
protected:
    template <class V>
    fnd::Ref<V> Shown(CGRect frame) {
        auto v = fnd::make<V>();
        v->initWithFrame(frame);
        window()->addSubview(v.get());
        window()->layoutIfNeeded();
        return v;
    }
};

TEST_F(HandwritingPickers, WidthIndexesAreTwoToEightPoints) {
    const std::pair<int32_t, int32_t> table[] = {{1, 2}, {2, 4}, {3, 6}, {4, 8},
                                                 {0, 0}, {5, 0}, {-1, 0}};
    for (const auto& [index, points] : table)
        EXPECT_EQ(UILineWidth::lineWidthWithIndex(index), points) << index;
}

TEST_F(HandwritingPickers, TheWidthPanelSelectsAndReportsEachTap) {
    auto panel = Shown<UILineWidth>({{0, 0}, {200, 240}});
    std::vector<int32_t> reported;
    panel->setLineWidthBlock([&](int32_t i) { reported.push_back(i); });
    EXPECT_TRUE(panel->button(1)->isSelected());
    EXPECT_TRUE(reported.empty()) << "nothing until a tap";
    for (int32_t i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panel->button(i)->frame(), (CGRect{{12, 12 + (i - 1) * 55.0}, {176, 49}}));
        EXPECT_EQ(panel->button(i)->tag(), 100 + i);
    }
    tap(panel->button(3));
    tap(panel->button(3));
    panel->setCurrentWidthIndex(2);
    panel->setCurrentWidthIndex(5);
    EXPECT_EQ(reported, (std::vector<int32_t>{3, 3, 2}));
    for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(panel->button(i)->isSelected(), i == 2) << i;
}

TEST_F(HandwritingPickers, ControllersPassTapsOnOnlyWhileTheyLive) {
    std::vector<int32_t> widths;
    std::vector<std::string> events;
    fnd::Ref<UILineWidth> widthPanel;
    fnd::Ref<UIColorMore> colourPanel;
    fnd::Ref<UIPictureMore> picturePanel;
    {
        auto width = fnd::make<UILineWidthCtrl>();
        width->view();
        widthPanel = fnd::Ref<UILineWidth>(width->lineWidth());
        EXPECT_EQ(widthPanel->frame().size, (CGSize{200, 240}));
        widthPanel->setCurrentWidthIndex(4);  // no callback yet
        width->setLineWidthBlock([&](int32_t i) { widths.push_back(i); });
        widthPanel->setCurrentWidthIndex(4);

        auto colour = fnd::make<UIColorMoreCtrl>();
        colour->view();
        colourPanel = fnd::Ref<UIColorMore>(colour->viewColorMore());
        EXPECT_EQ(colourPanel->frame().size, (CGSize{480, 535})) << "the tablet idiom";
        colour->setColorClickBlock([&](UIColor*) { events.push_back("colour"); });
        colour->setColorMoreClickBlock([&] { events.push_back("more"); });
        colourPanel->onBtnColorClick(3);
        colourPanel->onBtnMoreClick();

        auto picture = fnd::make<UIPictureMoreCtrl>();
        picture->view();
        picturePanel = fnd::Ref<UIPictureMore>(picture->pictureMore());
        picture->setPictureClickBlockSelected([&](UIImage*) { events.push_back("picture"); });
        picture->setPictureClickBlockMore([&] { events.push_back("browse"); });
        picturePanel->pictureButtons()[0]->sendActionsForControlEvents(UIControlEventTouchUpInside);
        picturePanel->browseButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    }
    runUntilIdle();
    widthPanel->setCurrentWidthIndex(2);
    colourPanel->onBtnColorClick(4);
    colourPanel->onBtnMoreClick();
    picturePanel->browseButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(widths, (std::vector<int32_t>{4}));
    EXPECT_EQ(events, (std::vector<std::string>{"colour", "more", "picture", "browse"}));
}

TEST_F(HandwritingPickers, TheWidthFaceFillsTheBarOfItsIndex) {
    auto face = Shown<UILineWidthBtn>({{0, 0}, {60, 40}});
    struct Case {
        int32_t index, points;
        uint32_t insideBar4;  // the middle of the thickest bar (top 30, 6 high)
    } cases[] = {{4, 8, kBlack}, {0, 0, kClear}, {2, 4, kClear}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        face->setLineIndex(c.index);
        EXPECT_EQ(face->getLineWidth(), c.points);
        const auto drawn = Drawn(snapshot("handwriting_width_face", face.get()));
        EXPECT_EQ(drawn.at(30, 33), c.insideBar4);
        EXPECT_NE(drawn.at(30, 30), kClear) << "the outline";
        EXPECT_EQ(drawn.at(5, 33), kClear) << "10 points in";
    }
    face->setLineIndex(2);
    EXPECT_EQ(Drawn(snapshot("handwriting_width_face", face.get())).at(30, 18), kBlack)
        << "bar 2 filled";
}

TEST_F(HandwritingPickers, TheColourPanelMarksAndReportsColours) {
    auto panel = Shown<UIColorMore>({{0, 0}, {230, 270}});
    auto orangeBorder = [&](int i) {
        return panel->colourButtons()[static_cast<size_t>(i)]->layer()->borderWidth() == 2;
    };
    std::vector<uint32_t> colours;
    int more = 0;
    EXPECT_EQ(panel->currentColour(), UIColorMore::kBlack);
    EXPECT_TRUE(orangeBorder(35));
    EXPECT_EQ(panel->colourButtons()[7]->frame(), (CGRect{{6 + 37, 6 + 37}, {31, 31}}))
        << "(230 - 42) / 6 = 31";
    panel->setColorClickBlock([&](UIColor* c) { colours.push_back(gfx::packRGBA(c)); });
    panel->setColorMoreClickBlock([&] { ++more; });
    tap(panel->colourButtons()[17].get());
    EXPECT_EQ(colours, (std::vector<uint32_t>{0xff0000ff})) << "opaque red";
    EXPECT_TRUE(orangeBorder(17));
    EXPECT_FALSE(orangeBorder(35));
    EXPECT_EQ(panel->colourButtons()[35]->layer()->borderWidth(), 1);
    tap(panel->colourButtons()[17].get());
    EXPECT_EQ(colours.size(), 2u) << "the marked colour again";
    tap(panel->moreButton());
    EXPECT_EQ(more, 1);
    EXPECT_EQ(panel->currentColour(), 17) << "the more-colours tap keeps the mark";
    EXPECT_EQ(panel->moreButton()->frame(), (CGRect{{12, 222}, {206, 48}}));
}

TEST_F(HandwritingPickers, TheColourFaceShowsItsColourInsetByTen) {
    auto face = Shown<UIColorMoreBtn>({{0, 0}, {48, 48}});
    face->setColor(UIColor::colorWithRedGreenBlueAlpha(0, 0, 1, 1));
    const auto drawn = Drawn(snapshot("handwriting_colour_face", face.get()));
    EXPECT_EQ(drawn.at(24, 24), 0xffff0000u) << "blue";
    EXPECT_EQ(drawn.at(5, 24), kClear);
    EXPECT_EQ(gfx::packRGBA(face->getColor()), 0xffff0000u);
}

TEST_F(HandwritingPickers, PicturesFillRowsAndTheContentGrowsOnlyWhenTheyPassTheArea) {
    struct Case {
        const char* name;
        CGSize panel;
        CGPoint fourth;                        // where the fourth picture stands
        std::optional<CGFloat> contentHeight;  // none: left as it was
    } cases[] = {
        {"three to a row", {724, 600}, {0, 236}, 1652},
        {"narrower than a picture", {200, 600}, {0, 4 * 236}, 20 * 236 + 220 + 16},
        {"all rows fit", {724, 1800}, {0, 236}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = Shown<UIPictureMore>({{0, 0}, c.panel});
        ASSERT_EQ(panel->pictureButtons().size(), 20u);
        EXPECT_EQ(panel->pictureButtons()[3]->frame(), (CGRect{c.fourth, {220, 220}}));
        if (c.contentHeight)
            EXPECT_EQ(panel->scrollView()->contentSize().height, *c.contentHeight);
        else
            EXPECT_EQ(panel->scrollView()->contentSize().height, 0);
        panel->removeFromSuperview();
    }
    auto panel = Shown<UIPictureMore>({{0, 0}, {724, 600}});
    panel->pictureButtons()[2]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    UIImage* chosen = nullptr;
    panel->setPictureClickBlockSelected([&](UIImage* image) { chosen = image; });
    panel->pictureButtons()[2]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(chosen, panel->pictures()[2].get());
    ASSERT_NE(chosen, nullptr) << "obj_03";
}

TEST_F(HandwritingPickers, Snapshots) {
    auto width = Shown<UILineWidth>({{0, 0}, {200, 240}});
    width->setCurrentWidthIndex(3);
    expectSnapshot("handwriting_width_picker", width.get());
    width->removeFromSuperview();
    auto colour = Shown<UIColorMore>({{0, 0}, {230, 270}});
    colour->setCurrColor(17);
    expectSnapshot("handwriting_colour_picker", colour.get());
    colour->removeFromSuperview();
    auto pictures = Shown<UIPictureMore>({{0, 0}, {724, 600}});
    expectSnapshot("handwriting_picture_picker", pictures.get());
}

}  // namespace
