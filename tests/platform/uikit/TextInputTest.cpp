// Text fields and text views driven by real Qt key and input-method events: the edit pipeline
// and its delegate order, marked text under the "zh-Hans" input language, secure entry, the
// simulated keyboard's notifications and the keyboard manager.
#include <QImage>

#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

// The byte limit a console field keeps: on did-change, under "zh-Hans" and once nothing is
// marked, characters come off the end until the UTF-8 form fits.
class LimitedField : public UITextField {
public:
    explicit LimitedField(size_t limit) : m_limit(limit) {
        NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
            this, &LimitedField::changed, UITextFieldTextDidChangeNotification, this);
    }
    ~LimitedField() override { NSNotificationCenter::defaultCenter().removeObserver(this); }
    int trims = 0;

private:
    void changed(NSNotification*) {
        if (textInputMode()->primaryLanguage() != "zh-Hans" || markedTextRange()) return;
        std::string t = text();
        if (t.size() <= m_limit) return;
        while (t.size() > m_limit) {
            t = fnd::substringWithRange(t, NSMakeRange(0, fnd::utf16Length(t) - 1));
        }
        ++trims;
        setText(t);
    }
    size_t m_limit;
};

class RecordingFieldDelegate : public NSObject, public UITextFieldDelegate {
public:
    std::vector<std::string> calls;
    std::string refuse = "-";  // replacement text that shouldChange refuses
    bool allowEnd = true;
    std::optional<bool> textFieldShouldBeginEditing(UITextField*) override {
        calls.push_back("shouldBegin");
        return true;
    }
    void textFieldDidBeginEditing(UITextField*) override { calls.push_back("didBegin"); }
    std::optional<bool> textFieldShouldEndEditing(UITextField*) override {
        calls.push_back("shouldEnd");
        return allowEnd;
    }
    void textFieldDidEndEditing(UITextField*) override { calls.push_back("didEnd"); }
    std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(
        UITextField*, NSRange r, const std::string& s) override {
        calls.push_back(fnd::stringWithFormat("change %lu,%lu '%@'", r.location, r.length, s));
        return s != refuse;
    }
    std::optional<bool> textFieldShouldClear(UITextField*) override {
        calls.push_back("shouldClear");
        return true;
    }
    std::optional<bool> textFieldShouldReturn(UITextField*) override {
        calls.push_back("shouldReturn");
        return true;
    }
};

class TextInputTest : public UITestCase {
protected:
    template <class Field = UITextField, class... Args>
    fnd::Ref<Field> addField(CGRect frame, Args... args) {
        auto f = fnd::make<Field>(args...);
        f->initWithFrame(frame);
        f->setBorderStyle(UITextBorderStyleRoundedRect);
        window()->addSubview(f.get());
        runUntilIdle();
        return f;
    }
    // Records the notifications named, in order.
    std::vector<std::string>& observe(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            m_tokens.push_back(
                NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                    n, nullptr, nullptr, [this](NSNotification* note) {
                        m_seen.push_back(note->name());
                        m_userInfo.push_back(note->userInfo());
                    }));
        }
        return m_seen;
    }
    std::vector<fnd::Dictionary> m_userInfo;

private:
    std::vector<std::string> m_seen;
    std::vector<fnd::ObserverToken> m_tokens;
};

TEST_F(TextInputTest, MarkedTextUnderZhHansIsTrimmedOnlyOnceCommitted) {
    auto field = addField<LimitedField>(CGRectMake(100, 100, 300, 40), size_t{10});
    setInputLanguage("zh-Hans");
    tap(field.get());
    compose("nihaoshijie");  // 11 bytes, still marked: left alone
    EXPECT_EQ(field->text(), "nihaoshijie");
    ASSERT_TRUE(field->markedTextRange());
    EXPECT_EQ(*field->markedTextRange(), NSMakeRange(0, 11));
    EXPECT_EQ(field->trims, 0);
    commitComposition("你好世界");  // 12 bytes once committed: trimmed to whole characters
    EXPECT_EQ(field->text(), "你好世");
    EXPECT_FALSE(field->markedTextRange());
    EXPECT_EQ(field->trims, 1);

    // Another language: the field leaves the text as typed.
    field->setText("");
    setInputLanguage("en-US");
    typeText("abcdefghijkl");
    EXPECT_EQ(field->text(), "abcdefghijkl");
}

TEST_F(TextInputTest, CompositionReplacesTheSelectionAndUpdatesAsItGrows) {
    auto field = addField(CGRectMake(100, 100, 300, 40));
    auto& seen = observe({UITextFieldTextDidChangeNotification});
    typeInto(field.get(), "ab");
    compose("n");
    compose("ni");
    EXPECT_EQ(field->text(), "abni");
    EXPECT_EQ(*field->markedTextRange(), NSMakeRange(2, 2));
    commitComposition("你");
    EXPECT_EQ(field->text(), "ab你");
    EXPECT_EQ(field->selectedRange(), NSMakeRange(3, 0));
    EXPECT_EQ(seen.size(), 5u);  // two keys, two preedits, one commit
    compose("hao");
    field->resignFirstResponder();  // leaving keeps the composition as typed
    EXPECT_EQ(field->text(), "ab你hao");
    EXPECT_FALSE(field->markedTextRange());
}

TEST_F(TextInputTest, DelegateHearsEveryStepInOrder) {
    auto field = addField(CGRectMake(100, 100, 300, 40));
    auto delegate = fnd::make<RecordingFieldDelegate>();
    field->setDelegate(delegate.get());
    std::vector<std::string> actions;
    field->addActionForControlEvents([&](UIControl*) { actions.push_back("changed"); },
                                     UIControlEventEditingChanged);
    field->addActionForControlEvents([&](UIControl*) { actions.push_back("exit"); },
                                     UIControlEventEditingDidEndOnExit);
    delegate->refuse = "x";
    typeInto(field.get(), "axb");
    pressBackspace();
    pressReturn();
    EXPECT_TRUE(field->isFirstResponder());  // return does not resign by itself
    EXPECT_TRUE(field->resignFirstResponder());
    EXPECT_EQ(field->text(), "a");
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"shouldBegin", "didBegin", "change 0,0 'a'",
                                        "change 1,0 'x'", "change 1,0 'b'", "change 1,1 ''",
                                        "shouldReturn", "shouldEnd", "didEnd"}));
    EXPECT_EQ(actions, (std::vector<std::string>{"changed", "changed", "changed", "exit"}));

    // A delegate that refuses to end keeps the field editing.
    delegate->allowEnd = false;
    tap(field.get());
    EXPECT_FALSE(field->resignFirstResponder());
    EXPECT_TRUE(field->isEditing());
    EXPECT_FALSE(window()->endEditing(false));
    EXPECT_TRUE(window()->endEditing(true));  // forced: the delegate is not asked
    EXPECT_FALSE(field->isEditing());
    delegate->allowEnd = true;
}

TEST_F(TextInputTest, RefusedCommitTakesTheCompositionAway) {
    auto field = addField(CGRectMake(100, 100, 300, 40));
    auto delegate = fnd::make<RecordingFieldDelegate>();
    field->setDelegate(delegate.get());
    delegate->refuse = "世界";
    typeInto(field.get(), "a");
    compose("shijie");
    commitComposition("世界");
    EXPECT_EQ(field->text(), "a");  // never the unchecked preedit
    EXPECT_FALSE(field->markedTextRange());
}

TEST_F(TextInputTest, BackspaceRemovesAWholeCharacterAndPasteIsOneLine) {
    auto field = addField(CGRectMake(100, 100, 300, 40));
    typeInto(field.get(), "a\xF0\x9F\x98\x80");  // a, then an emoji: a surrogate pair
    EXPECT_EQ(fnd::utf16Length(field->text()), 3u);
    pressBackspace();
    EXPECT_EQ(field->text(), "a");
    paste("b\nc");
    EXPECT_EQ(field->text(), "ab c");
    pressBackspace(9);  // more than there is
    EXPECT_EQ(field->text(), "");
}

TEST_F(TextInputTest, ClearButtonGoesThroughTheDelegate) {
    auto field = addField(CGRectMake(100, 100, 300, 40));
    auto delegate = fnd::make<RecordingFieldDelegate>();
    field->setDelegate(delegate.get());
    field->setClearButtonMode(UITextFieldViewModeWhileEditing);
    typeInto(field.get(), "ab");
    runUntilIdle();
    const CGRect clear = field->clearButtonRectForBounds(field->bounds());
    EXPECT_LT(CGRectGetMaxX(field->textRectForBounds(field->bounds())), clear.origin.x + 1);
    delegate->calls.clear();
    tap(field.get(), CGPointMake(CGRectGetMidX(clear), CGRectGetMidY(clear)));
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldClear", "change 0,2 ''"}));
}

TEST_F(TextInputTest, SecureFieldNeverShowsItsText) {
    auto field = addField(CGRectMake(100, 100, 300, 40));
    field->setSecureTextEntry(true);
    typeInto(field.get(), "hunter2");
    field->resignFirstResponder();
    EXPECT_EQ(field->text(), "hunter2");
    EXPECT_EQ(field->displayText(), "\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
    EXPECT_EQ(dumpTree().find("hunter2"), std::string::npos);
    EXPECT_EQ(findByText("hunter2"), nullptr);
    field->selectAll(nullptr);
    EXPECT_FALSE(field->canPerformActionWithSender("copy:", nullptr));
    EXPECT_FALSE(field->canPerformActionWithSender("cut:", nullptr));

    // Two secrets of one length draw the same pixels.
    const QImage first(QString::fromStdString(snapshot("secure-field-a", field.get())));
    field->setText("swordfi");
    const QImage second(QString::fromStdString(snapshot("secure-field-b", field.get())));
    EXPECT_EQ(first, second);
    field->setSecureTextEntry(false);
    const QImage plain(QString::fromStdString(snapshot("secure-field-plain", field.get())));
    EXPECT_NE(plain, second);
}

TEST_F(TextInputTest, SimulatedKeyboardShowsOnceAndHidesWhenTheLastInputLeaves) {
    auto a = addField(CGRectMake(100, 100, 300, 40));
    auto b = addField(CGRectMake(100, 200, 300, 40));
    auto& seen = observe({UIKeyboardWillShowNotification, UIKeyboardDidShowNotification,
                          UIKeyboardWillHideNotification, UIKeyboardDidHideNotification});
    tap(a.get());
    EXPECT_EQ(seen, (std::vector<std::string>{"UIKeyboardWillShowNotification"}));
    advance(0.25);
    tap(b.get());  // field to field: nothing
    advance(1);
    EXPECT_EQ(seen.size(), 2u);
    const CGRect end = m_userInfo.back().at(UIKeyboardFrameEndUserInfoKey).toRect();
    EXPECT_EQ(end, CGRectMake(0, 768 - 352, 1024, 352));
    EXPECT_EQ(m_userInfo.back().at(UIKeyboardAnimationDurationUserInfoKey).toDouble(), 0.25);
    EXPECT_EQ(m_userInfo.back().at(UIKeyboardAnimationCurveUserInfoKey).toInt(), 7);
    window()->endEditing(true);
    runUntilIdle();
    EXPECT_EQ(seen.back(), "UIKeyboardWillHideNotification");
    advance(0.25);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "UIKeyboardWillShowNotification", "UIKeyboardDidShowNotification",
                        "UIKeyboardWillHideNotification", "UIKeyboardDidHideNotification"}));
    EXPECT_FALSE(uik::KeyboardManager::sharedManager().isKeyboardVisible());

    uik::setSimulatedKeyboard(false);
    tap(a.get());
    advance(1);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(TextInputTest, TouchOutsideResignsBeforeTheTouchArrives) {
    auto field = addField(CGRectMake(100, 100, 300, 40));
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setFrame(CGRectMake(100, 300, 100, 44));
    button->setTitleForState("Go", UIControlStateNormal);
    window()->addSubview(button.get());
    bool fieldWasEditing = true;
    button->addActionForControlEvents(
        [&](UIControl*) { fieldWasEditing = field->isFirstResponder(); }, UIControlEventTouchDown);
    uik::KeyboardManager::sharedManager().setShouldResignOnTouchOutside(true);
    tap(field.get());
    ASSERT_TRUE(field->isFirstResponder());
    tap(field.get());  // inside: stays
    EXPECT_TRUE(field->isFirstResponder());
    tap(buttonTitled("Go"));
    EXPECT_FALSE(fieldWasEditing);
}

TEST_F(TextInputTest, AncestorRecognisersLeaveTextInputTouchesAlone) {
    auto field = addField(CGRectMake(100, 100, 300, 40));
    int taps = 0;
    auto tapper = fnd::make<UITapGestureRecognizer>();
    tapper->addAction([&](UIGestureRecognizer*) { ++taps; });
    window()->addGestureRecognizer(tapper.get());
    tap(field.get());
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(field->isFirstResponder());
    tapAt({600, 600});
    EXPECT_EQ(taps, 1);
}

class RecordingTextViewDelegate : public NSObject, public UITextViewDelegate {
public:
    std::vector<std::string> calls;
    std::optional<bool> textViewShouldChangeTextInRangeReplacementText(
        UITextView*, NSRange r, const std::string& s) override {
        calls.push_back(fnd::stringWithFormat("change %lu '%@'", r.location, s));
        return s != "!";
    }
    void textViewDidChange(UITextView*) override { calls.push_back("didChange"); }
};

TEST_F(TextInputTest, TextViewGrowsItsContentAndScrollsToTheCaret) {
    auto view = fnd::make<UITextView>();
    view->initWithFrame(CGRectMake(100, 100, 300, 100));
    view->setFont(UIFont::systemFontOfSize(17));
    auto delegate = fnd::make<RecordingTextViewDelegate>();
    view->setDelegate(delegate.get());
    window()->addSubview(view.get());
    runUntilIdle();
    tap(view.get());
    ASSERT_TRUE(view->isFirstResponder());
    typeText("a!");
    pressReturn();
    EXPECT_EQ(view->text(), "a\n");
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"change 0 'a'", "didChange", "change 1 '!'",
                                        "change 1 '\n'", "didChange"}));
    const CGFloat oneLine = view->contentSize().height;
    for (int i = 0; i < 8; ++i) typeText("line\n");
    EXPECT_GT(view->contentSize().height, oneLine + 8 * 17);
    EXPECT_GT(view->contentOffset().y, 0);  // the caret stays in sight
    EXPECT_LE(view->contentOffset().y, view->contentSize().height - 100);

    setInputLanguage("zh-Hans");
    compose("ma");
    EXPECT_EQ(*view->markedTextRange(), NSMakeRange(view->text().size() - 2, 2));
    commitComposition("吗");
    EXPECT_EQ(view->text().substr(view->text().size() - 3), "吗");
    EXPECT_FALSE(view->markedTextRange());
}

TEST_F(TextInputTest, TextViewKeepsTheCallersAttributesAcrossEdits) {
    auto view = fnd::make<UITextView>();
    view->initWithFrame(CGRectMake(100, 100, 300, 100));
    window()->addSubview(view.get());
    auto styled = fnd::make<NSAttributedString>();
    styled->initWithString("red");
    styled->addAttributeValueRange(NSForegroundColorAttributeName, fnd::Value(UIColor::redColor()),
                                   NSMakeRange(0, 3));
    view->setAttributedText(styled.get());
    tap(view.get());
    typeText("dy");
    EXPECT_EQ(view->text(), "reddy");
    const NSAttributes first = view->attributedText()->attributesAtIndexEffectiveRange(0, nullptr);
    ASSERT_TRUE(first.count(NSForegroundColorAttributeName));
    EXPECT_TRUE(first.at(NSForegroundColorAttributeName)
                    .object<UIColor>()
                    ->isEqual(UIColor::redColor().get()));
    EXPECT_TRUE(view->attributedText()
                    ->attributesAtIndexEffectiveRange(0, nullptr)
                    .count(NSFontAttributeName));  // the view's font under the caller's colour
}

TEST_F(TextInputTest, FieldsAndTextViewDrawTheirStates) {
    auto panel = fnd::make<UIView>();
    panel->initWithFrame(CGRectMake(0, 0, 520, 300));
    panel->setBackgroundColor(UIColor::whiteColor());
    window()->addSubview(panel.get());
    auto add = [&](CGRect frame) {
        auto f = fnd::make<UITextField>();
        f->initWithFrame(frame);
        f->setBorderStyle(UITextBorderStyleRoundedRect);
        panel->addSubview(f.get());
        return f;
    };
    add(CGRectMake(10, 10, 240, 36))->setPlaceholder("Placeholder");
    auto secure = add(CGRectMake(10, 56, 240, 36));
    secure->setSecureTextEntry(true);
    secure->setText("secret");
    auto composing = add(CGRectMake(10, 102, 240, 36));
    auto editing = add(CGRectMake(10, 148, 240, 36));
    editing->setClearButtonMode(UITextFieldViewModeAlways);
    auto notes = fnd::make<UITextView>();
    notes->initWithFrame(CGRectMake(270, 10, 240, 174));
    notes->setFont(UIFont::systemFontOfSize(15));
    notes->setText("Several lines of notes that wrap inside the text view's width.");
    panel->addSubview(notes.get());
    runUntilIdle();
    typeInto(editing.get(), "Typed");
    typeInto(composing.get(), "ab");
    compose("ni");  // underlined while marked, caret after it
    expectSnapshot("text-inputs", panel.get());
}

}  // namespace
