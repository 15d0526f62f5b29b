// The website dialog on the UI harness: its card, the focus on the URL field, what confirm
// hands over or refuses with which tip, filling for an edit, the 256-byte limit when typing
// and pasting, the return key and cancel.
#include <string>
#include <vector>

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/WebsiteAddView.h"
#include "View/Cloud/WebsiteInputRules.h"
#include "tests/Cloud/CloudWidgetTestCase.h"

namespace {

std::string dialogText(const std::string& key) { return CommonUtils::cirraneText(key); }

// Each call as one line: "add name|url" or "edit name|origin|url".
class DialogRecorder : public NSObject, public WebsiteAddViewProtocol {
public:
    void addWebsiteNameUrl(const std::string& name, const std::string& url) override {
        calls.push_back("add " + name + "|" + url);
    }
    void editWebsiteNameOriginUrlUrl(const std::string& name,
                                     const std::optional<std::string>& origin,
                                     const std::string& url) override {
        calls.push_back("edit " + name + "|" + origin.value_or("<none>") + "|" + url);
    }
    std::vector<std::string> calls;
};

class WebsiteDialog : public CloudWidgetTestCase {
protected:
    // Tips stay for their seconds on the virtual clock.
    void SetUp() override {
        CloudWidgetTestCase::SetUp();
        uik::setAnimationMode(uik::AnimationMode::Timed);
    }
    // As the list manager does: made, delegated, pinned over the whole view.
    WebsiteAddView* open() {
        dialog = fnd::make<WebsiteAddView>();
        dialog->init();
        dialog->setDelegate(recorder.get());
        UIView* host = m_root->view();
        host->addSubview(dialog.get());
        uik::makeConstraints(dialog.get(),
                             [host](uik::ConstraintMaker& make) { make.edges().equalTo(host); });
        runUntilIdle();
        advance(WebsiteAddView::kFocusDelay);
        runUntilIdle();
        return dialog.get();
    }
    void TearDown() override {
        dialog = nullptr;
        CloudWidgetTestCase::TearDown();
    }
    // The tip shown, if any; then lets it go so the next one stands alone.
    bool tipShown(const std::string& key) {
        const bool shown = findByText(dialogText(key)) != nullptr;
        advance(CommonUtilsUI::kToastShowSeconds + CommonUtilsUI::kToastFadeSeconds + 0.1);
        runUntilIdle();
        return shown;
    }

    fnd::Ref<DialogRecorder> recorder = fnd::make<DialogRecorder>();
    fnd::Ref<WebsiteAddView> dialog;
};

TEST_F(WebsiteDialog, ACardOverTheDimmedViewWithTheFocusOnTheUrl) {
    open();
    const CGRect card = frameInWindow(dialog->contentView());
    EXPECT_EQ(card.size.width, 1024 * WebsiteAddView::kCardWidthShare);
    EXPECT_NEAR(card.size.height, 768 * WebsiteAddView::kCardHeightShare, 0.5);
    EXPECT_NEAR(card.origin.x + card.size.width / 2, 512, 0.5);
    EXPECT_EQ(dialog->titleLbl()->text(), dialogText("addNewWebsite"));
    EXPECT_EQ(dialog->websiteUrlTF()->placeholder(), dialogText("plsInputUrl"));
    EXPECT_EQ(dialog->websiteNameTF()->placeholder(), dialogText("plsInputName"));
    EXPECT_TRUE(dialog->websiteUrlTF()->isFirstResponder());
    EXPECT_FALSE(dialog->bEdit());
    EXPECT_TRUE(dialog->bVerify());
    // The URL row sits above the card's middle, the name row below it.
    const CGFloat middle = card.origin.y + card.size.height / 2;
    EXPECT_NEAR(frameInWindow(dialog->urlHintLbl()).origin.y +
                    frameInWindow(dialog->urlHintLbl()).size.height,
                middle, 0.5);
    EXPECT_NEAR(frameInWindow(dialog->nameHintLbl()).origin.y, middle, 0.5);
    expectSnapshot("cloud-website-dialog-add");
}

TEST_F(WebsiteDialog, ConfirmHandsOverAValidUrlAndRefusesTheRest) {
    struct Case {
        const char* name;
        const char* url;
        const char* site;
        bool verify;
        bool edit;
        const char* tip;   // the tip shown, or nullptr
        const char* call;  // what the delegate heard, or nullptr
    } cases[] = {
        {"empty URL", "", "Empty", true, false, "urlIsEmpty", nullptr},
        {"empty URL unchecked", "", "Empty", false, false, "urlIsEmpty", nullptr},
        {"invalid URL", "HTTP://example.com", "Caps", true, false, "urlInvalid", nullptr},
        {"valid add", "www.example.com", "Example", true, false, nullptr,
         "add Example|www.example.com"},
        {"empty name, untrimmed", "example.org/ ", "", false, false, nullptr, "add |example.org/ "},
        {"unchecked anything", "not a url", " spaced ", false, false, nullptr,
         "add  spaced |not a url"},
        {"valid edit", "https://example.com:8080/a?b=c", "Edited", true, true, nullptr,
         "edit Edited|<none>|https://example.com:8080/a?b=c"},
    };
    for (const Case& c : cases) {
        open();
        dialog->setBVerify(c.verify);
        dialog->setBEdit(c.edit);
        dialog->websiteUrlTF()->setText(c.url);
        dialog->websiteNameTF()->setText(c.site);
        recorder->calls.clear();
        tap(dialog->okBtn());
        if (c.tip) EXPECT_TRUE(tipShown(c.tip)) << c.name;
        EXPECT_EQ(recorder->calls,
                  c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{})
            << c.name;
        EXPECT_TRUE(dialog->superview()) << c.name << ": the dialog stays open";
        dialog->removeFromSuperview();
    }
}

TEST_F(WebsiteDialog, FillingForAnEditTakesOnlyPresentTexts) {
    open();
    dialog->setOldWebsiteNameUrl(std::string(), std::string("www.kept.com"));
    EXPECT_EQ(dialog->websiteNameTF()->text(), "");
    EXPECT_EQ(dialog->websiteUrlTF()->text(), "www.kept.com");
    EXPECT_EQ(dialog->oriUrl(), "www.kept.com");
    EXPECT_EQ(dialog->titleLbl()->text(), dialogText("edit"));
    dialog->removeFromSuperview();

    open();
    dialog->setOldWebsiteNameUrl(std::string("Named"), std::string());
    EXPECT_EQ(dialog->websiteNameTF()->text(), "Named");
    EXPECT_FALSE(dialog->oriUrl());
    EXPECT_EQ(dialog->titleLbl()->text(), dialogText("edit"));
    dialog->removeFromSuperview();

    open();
    dialog->setBEdit(true);
    dialog->setOldWebsiteNameUrl(std::string("School library"), std::string("lib.school.edu"));
    dialog->websiteUrlTF()->setText("library.school.edu");
    recorder->calls.clear();
    tap(dialog->okBtn());
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"edit School library|lib.school.edu|library.school.edu"}));
    expectSnapshot("cloud-website-dialog-edit");
}

TEST_F(WebsiteDialog, BothFieldsTakeOnlyDeletionsFrom256Bytes) {
    open();
    for (UITextField* field : {dialog->websiteUrlTF(), dialog->websiteNameTF()}) {
        tap(field);
        runUntilIdle();
        ASSERT_TRUE(field->isFirstResponder());
        // 255 bytes take one more character of any size.
        field->setText(std::string(website_input::kFieldByteLimit - 1, 'x'));
        typeText("\xc3\xa9");
        EXPECT_EQ(field->text().size(), website_input::kFieldByteLimit + 1);
        typeText("y");
        EXPECT_EQ(field->text().size(), website_input::kFieldByteLimit + 1) << "typing refused";
        paste("more");
        EXPECT_EQ(field->text().size(), website_input::kFieldByteLimit + 1) << "pasting refused";
        pressBackspace(2);
        EXPECT_EQ(field->text().size(), website_input::kFieldByteLimit - 2) << "deleting passes";
        // Below the limit one paste may go past it; nothing is cut.
        paste(std::string(40, 'p'));
        EXPECT_EQ(field->text().size(), website_input::kFieldByteLimit + 38);
    }
}

TEST_F(WebsiteDialog, ReturnMovesFromTheUrlToTheNameAndStaysThere) {
    open();
    ASSERT_TRUE(dialog->websiteUrlTF()->isFirstResponder());
    pressReturn();
    runUntilIdle();
    EXPECT_TRUE(dialog->websiteNameTF()->isFirstResponder());
    pressReturn();
    runUntilIdle();
    EXPECT_TRUE(dialog->websiteNameTF()->isFirstResponder());
    EXPECT_TRUE(recorder->calls.empty()) << "return does not confirm";
}

TEST_F(WebsiteDialog, CancelClosesWithoutAWord) {
    open();
    dialog->websiteUrlTF()->setText("www.example.com");
    tap(dialog->cancelBtn());
    EXPECT_FALSE(dialog->superview());
    EXPECT_TRUE(recorder->calls.empty());
}

}  // namespace
