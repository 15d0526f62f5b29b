// The box screens' input dialog on the UI harness: card and row sizes for one to three
// fields, hints and placeholders, keystrokes checked by the delegate and the lone line feed
// the dialog refuses itself, read-only fields and the delayed focus, the return key, confirm
// and cancel, and masked fields whose text shows nowhere.
#include <string>
#include <vector>

#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Cloud/QZInputView.h"
#include "tests/Cloud/CloudWidgetTestCase.h"

namespace {

// Refuses digits in field 1 and records every check it was asked for.
class DigitGuard : public NSObject, public QZInputViewProtocol {
public:
    std::optional<bool> isTextValidTextField(int64_t, UITextField*) override {
        ++plainChecks;
        return true;
    }
    std::optional<bool> isTextValidTextFieldReplacementString(int64_t index, UITextField*,
                                                              const std::string& text) override {
        asked.push_back({index, text});
        return index != 1 || text.find_first_of("0123456789") == std::string::npos;
    }
    std::vector<std::pair<int64_t, std::string>> asked;
    int plainChecks = 0;
};

void expectNear(CGRect shown, CGRect expected) {
    for (auto [a, b] : {std::pair{shown.origin.x, expected.origin.x},
                        {shown.origin.y, expected.origin.y},
                        {shown.size.width, expected.size.width},
                        {shown.size.height, expected.size.height}})
        EXPECT_NEAR(a, b, 1e-6);
}

class CloudInputDialog : public CloudWidgetTestCase {
protected:
    // As the owners do: made, titled, filled, then pinned over the whole view.
    fnd::Ref<QZInputView> show(int64_t count, const QZInputView::IndexList& noCopy = {},
                               const QZInputView::IndexList& asc = {},
                               const QZInputView::IndexList& secure = {},
                               QZInputView::Handle handle = nullptr) {
        auto dialog = fnd::make<QZInputView>();
        dialog->initWithCountNoCopyIndexsAscKeyboardIndexSecureIndexsHandle(count, noCopy, asc,
                                                                            secure, handle);
        dialog->setTitle(std::string("Change the password"));
        std::vector<std::string> hints, placeholders;
        for (int64_t i = 0; i < count; ++i) {
            hints.push_back("Hint " + std::to_string(i));
            placeholders.push_back("Placeholder " + std::to_string(i));
        }
        dialog->setHintArrPlaceholder(hints, placeholders);
        UIView* host = m_root->view();
        host->addSubview(dialog.get());
        uik::makeConstraints(dialog.get(),
                             [host](uik::ConstraintMaker& make) { make.edges().equalTo(host); });
        runUntilIdle();
        return dialog;
    }
    UITextField* field(QZInputView* d, size_t i) { return d->tfArr().at(i).get(); }
};

TEST_F(CloudInputDialog, CardAndRowsAreSizedByTheNumberOfFields) {
    struct Case {
        int64_t count;
        CGFloat cardHeight;
    };
    for (const Case& c : {Case{1, 0.4 * 768}, Case{2, 0.4 * 768}, Case{3, 0.5 * 768}}) {
        SCOPED_TRACE(c.count);
        auto dialog = show(c.count);
        const CGRect card = frameInWindow(dialog->cardView());
        expectNear(card, CGRectMake(256, (768 - c.cardHeight) / 2, 512, c.cardHeight));
        const CGFloat blockTop = CGRectGetMidY(card) - 30 * static_cast<CGFloat>(c.count);
        for (int64_t i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            const CGRect hint = frameInWindow(dialog->hintLblArr()[i].get());
            expectNear(hint,
                       CGRectMake(256, blockTop + 60 * static_cast<CGFloat>(i), 512 * 0.3, 60));
            const CGRect box = frameInWindow(field(dialog.get(), i));
            expectNear(box, CGRectMake(CGRectGetMaxX(hint) + 10, CGRectGetMidY(hint) - 21,
                                       CGRectGetMaxX(card) - 40 - CGRectGetMaxX(hint) - 10, 42));
            EXPECT_EQ(field(dialog.get(), i)->returnKeyType(),
                      i + 1 < c.count ? UIReturnKeyNext : UIReturnKeyDefault);
            EXPECT_EQ(field(dialog.get(), i)->keyboardType(), UIKeyboardTypeDefault);
        }
        const CGRect title = frameInWindow(dialog->titleLbl());
        expectNear(title, CGRectMake(256, card.origin.y + 10, 512, blockTop - card.origin.y - 10));
        const CGFloat barHeight = 0.2 * c.cardHeight;
        const CGFloat barTop = CGRectGetMaxY(card) - barHeight;
        expectNear(frameInWindow(dialog->okBtn()), CGRectMake(512, barTop, 256, barHeight));
        expectNear(frameInWindow(dialog->cancelBtn()), CGRectMake(256, barTop, 256, barHeight));
        dialog->removeFromSuperview();
        runUntilIdle();
    }
}

TEST_F(CloudInputDialog, HintsAndTextsGoInOnlyWhenEveryFieldHasOne) {
    auto dialog = show(3, {}, {"0", "2", "7"});
    dialog->setHintArrPlaceholder({"A", "B"}, {"a", "b"});
    dialog->setHintArrTexts({"A", "B", "C"}, {"x", "y"});
    dialog->setTitle(std::nullopt);
    EXPECT_EQ(dialog->titleLbl()->text(), "Change the password");
    EXPECT_EQ(dialog->hintLblArr()[1]->text(), "Hint 1");
    EXPECT_EQ(field(dialog.get(), 1)->placeholder(), "Placeholder 1");
    EXPECT_EQ(field(dialog.get(), 1)->text(), "");
    dialog->setHintArrTexts({"A", "B", "C"}, {"x", "y", "z"});
    EXPECT_EQ(dialog->hintLblArr()[2]->text(), "C");
    EXPECT_EQ(field(dialog.get(), 2)->text(), "z");
    const std::vector<UIKeyboardType> keyboards{UIKeyboardTypeASCIICapable, UIKeyboardTypeDefault,
                                                UIKeyboardTypeASCIICapable};
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(field(dialog.get(), i)->keyboardType(), keyboards[i]);
}

TEST_F(CloudInputDialog, TheDelegateChecksEachKeystrokeButALoneLineFeedNeverGetsIn) {
    auto dialog = show(2);
    typeInto(field(dialog.get(), 1), "ab1c");
    EXPECT_EQ(field(dialog.get(), 1)->text(), "ab1c") << "no delegate: every change goes in";
    auto guard = fnd::make<DigitGuard>();
    dialog->setDelegate(guard.get());
    typeText("2d");
    EXPECT_EQ(field(dialog.get(), 1)->text(), "ab1cd");
    field(dialog.get(), 1)->insertText("\n");
    EXPECT_EQ(field(dialog.get(), 1)->text(), "ab1cd");
    typeInto(field(dialog.get(), 0), "9");
    EXPECT_EQ(field(dialog.get(), 0)->text(), "9");
    EXPECT_EQ(guard->asked,
              (std::vector<std::pair<int64_t, std::string>>{{1, "2"}, {1, "d"}, {0, "9"}}));

    // The dialog's own rule refuses exactly one line feed; anything else is the delegate's.
    dialog->setDelegate<DigitGuard>(nullptr);
    for (auto [text, accepted] :
         {std::pair{"\n", false}, {"a\nb", true}, {"\n\n", true}, {"", true}})
        EXPECT_EQ(dialog->textFieldShouldChangeCharactersInRangeReplacementString(
                      field(dialog.get(), 0), {0, 0}, text),
                  accepted)
            << text;
    EXPECT_EQ(guard->plainChecks, 0) << "the dialog never asks the plain check";
}

TEST_F(CloudInputDialog, ReadOnlyFieldsAreSkippedByTheDelayedFocusButTheirTextIsHandedOver) {
    std::vector<std::vector<std::string>> handed;
    auto dialog = show(3, {}, {}, {}, [&handed](const std::vector<std::string>& texts) {
        handed.push_back(texts);
    });
    dialog->setHintArrTexts({"Account", "Password", "Nickname"}, {"pupil01", "", ""});
    dialog->setTextFieldDisableWithIndex({0, 5, -1});
    UITextField* account = field(dialog.get(), 0);
    EXPECT_FALSE(account->isEnabled());
    EXPECT_EQ(account->borderStyle(), UITextBorderStyleNone);
    EXPECT_EQ(account->layer()->borderWidth(), 0);
    EXPECT_TRUE(field(dialog.get(), 2)->isEnabled()) << "indexes outside the dialog are ignored";

    dialog->setFirstResponder();
    advance(0.005);
    EXPECT_FALSE(field(dialog.get(), 1)->isFirstResponder()) << "not yet";
    advance(0.01);
    EXPECT_TRUE(field(dialog.get(), 1)->isFirstResponder());
    typeText("pw");
    pressReturn();
    EXPECT_TRUE(field(dialog.get(), 2)->isFirstResponder()) << "return moves to the next field";
    typeText("Ann");
    pressReturn();
    EXPECT_TRUE(field(dialog.get(), 2)->isFirstResponder()) << "the last field keeps the focus";

    tap(dialog->okBtn());
    tap(dialog->okBtn());
    EXPECT_EQ(handed, (std::vector<std::vector<std::string>>(2, {"pupil01", "pw", "Ann"})));
    EXPECT_EQ(dialog->superview(), m_root->view()) << "confirm leaves closing to the owner";
    tap(dialog->cancelBtn());
    EXPECT_EQ(dialog->superview(), nullptr);
    EXPECT_EQ(handed.size(), 2u);
}

TEST_F(CloudInputDialog, ConfirmWithoutABlockDoesNothingAndAllReadOnlyTakesNoFocus) {
    auto dialog = show(1);
    dialog->setTextFieldDisableWithIndex({0});
    dialog->setFirstResponder();
    advance(0.1);
    EXPECT_FALSE(field(dialog.get(), 0)->isFirstResponder());
    tap(dialog->okBtn());
    EXPECT_EQ(dialog->superview(), m_root->view());
}

TEST_F(CloudInputDialog, SecureFieldsAreMaskedAndNoCopyFieldsRefuseTheClipboard) {
    auto dialog = show(2, {"0"}, {"0", "1"}, {"1"});
    dialog->setHintArrPlaceholder({"Old", "New"}, {"Old password", "New password"});
    typeInto(field(dialog.get(), 0), "plain");
    typeInto(field(dialog.get(), 1), "s3cret");
    EXPECT_EQ(field(dialog.get(), 1)->text(), "s3cret");
    EXPECT_FALSE(field(dialog.get(), 0)->isSecureTextEntry()) << "no-copy alone does not mask";
    EXPECT_TRUE(field(dialog.get(), 1)->isSecureTextEntry());
    const std::string tree = dumpTree();
    EXPECT_EQ(tree.find("s3cret"), std::string::npos) << tree;
    EXPECT_NE(tree.find("plain"), std::string::npos);
    for (size_t i : {0u, 1u}) {
        for (const char* action : {"copy:", "paste:", "select:", "selectAll:"})
            EXPECT_FALSE(field(dialog.get(), i)->canPerformActionWithSender(action, nullptr))
                << i << action;
    }
    paste("pasted");
    EXPECT_EQ(field(dialog.get(), 1)->text(), "s3cret");
    dialog->endEditing(true);
    runUntilIdle();
    expectSnapshot("cloud-input-dialog-masked");
}

}  // namespace
