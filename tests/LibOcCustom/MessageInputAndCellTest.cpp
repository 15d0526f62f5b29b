// The chat input (placeholder, insets, delegate, the UTF-8 limit under the Chinese keyboard)
// and the chat bubble cell's sizing; the attributed label draws only once it has text.
#include <QImage>
#include <cmath>

#include "KitTestCase.h"
#include "Library/LibOcCustom/AttributedStringLabel.h"
#include "Library/LibOcCustom/CustomTextView.h"
#include "Library/LibOcCustom/MessageCell.h"
#include "Library/LibOcNetworkDataModel/ChatAndSignInParams.h"

namespace {

using kit::test::KitTestCase;

class InputRecorder : public NSObject, public CustomTextViewDelegate {
public:
    std::vector<CustomTextView*> changed;
    std::vector<CustomTextView*> began, ended;
    bool allowTyping = true;
    void textViewDidBeginEditing(CustomTextView* v) override { began.push_back(v); }
    void textViewDidEndEditing(CustomTextView* v) override { ended.push_back(v); }
    void textViewDidChange(CustomTextView* v) override { changed.push_back(v); }
    std::optional<bool> textViewShouldChangeTextInRangeReplacementText(
        CustomTextView*, NSRange, const std::string&) override {
        return allowTyping;
    }
};

class MessageInputAndCellTest : public KitTestCase {
protected:
    fnd::Ref<InputRecorder> recorder = fnd::make<InputRecorder>();
    fnd::Ref<CustomTextView> input = fnd::make<CustomTextView>();

    void SetUp() override {
        KitTestCase::SetUp();
        input->initWithFrame(CGRectMake(10, 10, 600, 120));
        input->setPlaceHolder("Type a message");
        input->setTextViewEdgeInsets(5, 10, 5, 10);
        input->setDelegate(recorder.get());
        host()->addSubview(input.get());
        runUntilIdle();
    }
    void focus() {
        tap(input->inputTextView());
        runUntilIdle();
    }
};

TEST_F(MessageInputAndCellTest, PlaceholderInsetsAndDelegate) {
    EXPECT_EQ(input->inputTextView()->frame().origin.x, 10);
    EXPECT_EQ(input->placeHolderView()->frame().origin.x, 15);
    EXPECT_FALSE(input->placeHolderView()->isHidden());
    input->setText("hello");
    EXPECT_TRUE(input->placeHolderView()->isHidden());
    input->setText("");
    EXPECT_FALSE(input->placeHolderView()->isHidden());
    ASSERT_EQ(recorder->changed.size(), 2u);
    EXPECT_EQ(recorder->changed.back(), input.get()) << "the custom view, not its inner one";

    focus();
    EXPECT_EQ(recorder->began, std::vector<CustomTextView*>{input.get()});
    recorder->allowTyping = false;
    typeText("abc");
    EXPECT_EQ(input->text(), "") << "the delegate blocks typing";
    recorder->allowTyping = true;
    typeText("ok");
    EXPECT_EQ(input->text(), "ok");
    EXPECT_TRUE(input->resignFirstResponder());
    runUntilIdle();
    EXPECT_EQ(recorder->ended, std::vector<CustomTextView*>{input.get()});
}

TEST_F(MessageInputAndCellTest, ByteLimitTrimsWholeCharactersOnlyForCommittedChineseInput) {
    input->setMaxBufferLength(1023);
    const std::string prefix(1020, 'a');
    const std::string face = "\xF0\x9F\x98\x80";  // four UTF-8 bytes, a surrogate pair in UTF-16
    struct Case {
        const char* language;
        std::string typed;
        std::string expected;
    };
    const Case cases[] = {
        {"zh-Hans", "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xBD\xA0", prefix + "\xE4\xBD\xA0"},  // 1029 bytes
        {"zh-Hans", "b" + face, prefix + "b"},  // the pair goes whole
        {"en", "\xE4\xBD\xA0\xE5\xA5\xBD", prefix + "\xE4\xBD\xA0\xE5\xA5\xBD"},  // left as typed
    };
    for (const Case& c : cases) {
        input->setText(prefix);
        focus();
        setInputLanguage(c.language);
        paste(c.typed);
        runUntilIdle();
        EXPECT_EQ(input->text(), c.expected) << c.language << " " << c.typed.size();
    }
    setInputLanguage("zh-Hans");
    input->setText(prefix + "bbb");
    focus();
    compose("nihao");
    runUntilIdle();
    EXPECT_GT(input->text().size(), 1023u) << "marked pinyin is not trimmed";
    setInputLanguage("en");
}

TEST_F(MessageInputAndCellTest, BubbleSizingAndPlacement) {
    struct Case {
        CGSize text;
        CGSize bubble;
    };
    for (Case c :
         {Case{{200, 30}, {245, 58}}, Case{{20, 30}, {100, 58}}, Case{{55, 29}, {100, 57}}}) {
        EXPECT_EQ(MessageCell::bubbleSizeForTextSize(c.text), c.bubble) << c.text.width;
    }
    auto cell = fnd::make<MessageCell>();
    cell->initWithFrame(CGRectMake(0, 0, 600, 100));
    host()->addSubview(cell.get());
    auto sent = fnd::make<MessageParam>();
    sent->init();
    sent->setMessage(fnd::Value(std::string("Please open page twelve of the workbook")));
    cell->setMessageParam(sent.get());
    const CGSize bubble = MessageCell::messageSizeWithSizeParam({600, 1e6}, sent.get());
    EXPECT_EQ(bubble.width, std::ceil(bubble.width)) << "whole points, or the slices show seams";
    EXPECT_EQ(cell->messageBackground()->frame(),
              CGRectMake(600 - 10 - bubble.width, 30, bubble.width, bubble.height))
        << "10 points in from the right edge, as a received bubble is from the left";
    EXPECT_EQ(MessageCell::boundingRectWithSizeParam({600, 1e6}, sent.get()),
              CGSizeMake(600, bubble.height + 30));
    EXPECT_EQ(cell->timeLabel()->text(), sent->messageSendTimeString());

    auto received = fnd::make<MessageParam>();
    received->init();
    received->setMessage(fnd::Value(std::string("ok")));
    received->setIsReceive(true);
    cell->setMessageParam(received.get());
    EXPECT_EQ(cell->messageBackground()->frame().origin.x, 10);
    EXPECT_EQ(cell->messageBackground()->frame().size.width, 100) << "the minimum bubble";

    // However long the text, both bubbles stay inside the cell.
    for (bool isReceived : {false, true}) {
        auto longText = fnd::make<MessageParam>();
        longText->init();
        longText->setMessage(fnd::Value(std::string(300, 'w')));
        longText->setIsReceive(isReceived);
        cell->setMessageParam(longText.get());
        const CGRect f = cell->messageBackground()->frame();
        EXPECT_GE(f.origin.x, 10) << isReceived;
        EXPECT_LE(CGRectGetMaxX(f), 600 - 10) << isReceived;
    }

    cell->setMessageParam(nullptr);
    EXPECT_EQ(cell->messageBackground()->frame(), CGRectZero);
    EXPECT_EQ(cell->timeLabel()->text(), "");
    EXPECT_FALSE(cell->messageBackground()->image());
}

TEST_F(MessageInputAndCellTest, AttributedLabelDrawsNothingUntilItHasText) {
    auto label = fnd::make<AttributedStringLabel>();
    label->initWithFrame(CGRectMake(0, 0, 300, 60));
    label->setBackgroundColor(UIColor::whiteColor());
    host()->addSubview(label.get());
    auto inkIn = [&](const std::string& name) {
        const QImage image(QString::fromStdString(snapshot(name, label.get())));
        int ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 128;
        }
        return ink;
    };
    EXPECT_EQ(inkIn("kit-attributed-label-empty"), 0);
    auto text = fnd::make<NSAttributedString>();
    text->initWithString("Hand in by Friday");
    label->setText(text);
    EXPECT_GT(inkIn("kit-attributed-label-text"), 50);
}

}  // namespace
