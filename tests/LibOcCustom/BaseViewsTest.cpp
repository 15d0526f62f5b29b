// The base views: the text field's byte limit (whole characters, only under "zh-Hans" and
// only once composition is committed), its insets, and the button's click sound.
#include <filesystem>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseTextField.h"
#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcCustom/Utf8ByteLimit.h"
#include "Platform/UIKit/Services/AVAudioPlayer.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

struct TrimCase {
    const char* name;
    std::string text;
    size_t limit;
    std::string expected;
};

TEST(Utf8ByteLimitTest, TrimsWholeCharactersOnly) {
    const std::string e = "e\xCC\x81";  // e + combining acute: one character, 3 bytes
    const TrimCase cases[] = {
        {"fits", "abc", 3, "abc"},
        {"ascii", "abcdefghijkl", 10, "abcdefghij"},
        {"cjk 12 bytes to 10", "你好世界", 10, "你好世"},
        {"cjk never half a character", "你好", 5, "你"},
        {"emoji kept whole or dropped", "ab\xF0\x9F\x98\x80", 5, "ab"},
        {"emoji fits exactly", "ab\xF0\x9F\x98\x80", 6, "ab\xF0\x9F\x98\x80"},
        {"mark stays with its base", "ab" + e, 4, "ab"},
        {"base and mark fit", "ab" + e, 5, "ab" + e},
        {"nothing fits", "你", 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oc::trimToUtf8Bytes(c.text, c.limit), c.expected) << c.name;
}

class BaseViewsTest : public UITestCase {
protected:
    fnd::Ref<BaseTextField> addField(int64_t limit) {
        auto f = fnd::make<BaseTextField>();
        f->initWithFrame(CGRectMake(100, 100, 300, 40));
        f->setMaxBufferLength(limit);
        window()->addSubview(f.get());
        runUntilIdle();
        return f;
    }
};

enum class Entry { Type, Paste, ComposeThenCommit, ComposeOnly };

struct FieldCase {
    const char* name;
    const char* language;
    int64_t limit;
    Entry entry;
    std::string input;
    std::string expected;
};

TEST_F(BaseViewsTest, ByteLimitAppliesUnderZhHansOnceCommitted) {
    const FieldCase cases[] = {
        {"typed ascii", "zh-Hans", 10, Entry::Type, "abcdefghijkl", "abcdefghij"},
        {"pasted cjk", "zh-Hans", 10, Entry::Paste, "你好世界", "你好世"},
        {"pasted emoji", "zh-Hans", 5, Entry::Paste, "ab\xF0\x9F\x98\x80", "ab"},
        {"pasted combining mark", "zh-Hans", 4, Entry::Paste, "abe\xCC\x81", "ab"},
        {"committed pinyin", "zh-Hans", 10, Entry::ComposeThenCommit, "你好世界", "你好世"},
        {"marked text left alone", "zh-Hans", 10, Entry::ComposeOnly, "nihaoshijie", "nihaoshijie"},
        {"no limit", "zh-Hans", 0, Entry::Paste, "你好世界", "你好世界"},
        {"english keyboard", "en-US", 10, Entry::Type, "abcdefghijkl", "abcdefghijkl"},
        {"english paste", "en-US", 10, Entry::Paste, "你好世界", "你好世界"},
    };
    for (const auto& c : cases) {
        auto field = addField(c.limit);
        setInputLanguage(c.language);
        tap(field.get());
        switch (c.entry) {
            case Entry::Type:
                typeText(c.input);
                break;
            case Entry::Paste:
                paste(c.input);
                break;
            case Entry::ComposeThenCommit:
                compose("nihaoshijie");
                EXPECT_EQ(field->text(), "nihaoshijie") << c.name;
                commitComposition(c.input);
                break;
            case Entry::ComposeOnly:
                compose(c.input);
                break;
        }
        EXPECT_EQ(field->text(), c.expected) << c.name;
        field->resignFirstResponder();
        field->removeFromSuperview();
    }
    setInputLanguage("en-US");
}

TEST_F(BaseViewsTest, InsetsShrinkTheTextRectsAndZeroKeepsThePlatformRects) {
    auto plain = fnd::make<UITextField>();
    plain->initWithFrame(CGRectMake(0, 0, 200, 40));
    auto field = addField(0);
    const CGRect b = CGRectMake(0, 0, 200, 40);
    EXPECT_EQ(field->textRectForBounds(b), plain->textRectForBounds(b));
    EXPECT_EQ(field->editingRectForBounds(b), plain->editingRectForBounds(b));
    field->setTextInsets(1, 2, 3, 4);
    field->setEditingInsets(5, 10, 5, 0);
    EXPECT_EQ(field->textRectForBounds(b), CGRectMake(2, 1, 194, 36));
    EXPECT_EQ(field->editingRectForBounds(b), CGRectMake(10, 5, 190, 30));
}

TEST_F(BaseViewsTest, ClickSoundPlaysOnTapAndASecondTapStopsIt) {
    auto button = BaseButton::button();
    button->setFrame(CGRectMake(10, 10, 100, 40));
    window()->addSubview(button.get());
    tap(button.get());
    EXPECT_TRUE(playedSounds().empty()) << "the sound is off unless switched on";

    button->setVoiceEnable(true);
    button->setVoiceEnable(true);
    EXPECT_EQ(button->actionCount(), 1u);
    tap(button.get());
    EXPECT_EQ(playedSounds(), std::vector<std::string>{"defaultSound.mp3"});
    ASSERT_TRUE(button->player());
    EXPECT_TRUE(button->player()->isPlaying());
    EXPECT_EQ(button->player()->numberOfLoops(), 1);
    EXPECT_FLOAT_EQ(button->player()->volume(), 0.5f);
    tap(button.get());
    EXPECT_FALSE(button->player()->isPlaying());

    const std::string chosen = *button->voiceFile();
    button->setVoiceFile("/nonexistent/click.mp3");
    EXPECT_EQ(*button->voiceFile(), chosen);
    button->setVoiceEnable(false);
    EXPECT_EQ(button->actionCount(), 0u);
}

TEST_F(BaseViewsTest, BaseViewAndLabelStartClear) {
    auto view = fnd::make<BaseView>();
    view->initWithFrame(CGRectZero);
    auto label = fnd::make<BaseLabel>();
    label->initWithFrame(CGRectZero);
    EXPECT_EQ(view->backgroundColor()->alpha(), 0);
    EXPECT_EQ(label->backgroundColor()->alpha(), 0);
}

}  // namespace
