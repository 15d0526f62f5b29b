// The answer sheet's shell: the top bar's five modes, its buttons by tag, the submit
// confirmation, the content area (one view, two views, the handwriting view); the status
// prompt and the time format.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/AnswerSheet/AnswersheetListView.h"
#include "View/AnswerSheet/AnswersheetPromptView.h"
#include "View/AnswerSheet/AnswersheetView.h"
#include "View/AnswerSheet/DataHelper.h"

namespace {

class RecordingTopBar : public NSObject, public AnswerSheetTopBarButtonDelegate {
public:
    std::vector<std::string> heard;
    void onSubmitClick() override { heard.push_back("submit"); }
    void onCloseClick() override { heard.push_back("close"); }
    void onHandWrittingDone() override { heard.push_back("hwDone"); }
    void onHandWrittingCancel() override { heard.push_back("hwCancel"); }
    void onCameraDone() override { heard.push_back("cameraDone"); }
    void onCameraCancel() override { heard.push_back("cameraCancel"); }
};

fnd::Ref<UIView> coloured(fnd::Ref<UIColor> colour) {
    auto view = fnd::make<UIView>();
    view->initWithFrame(CGRectZero);
    view->setBackgroundColor(std::move(colour));
    return view;
}

class AnswerSheetShell : public uik::test::UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        shell = fnd::make<AnswersheetView>();
        shell->initWithFrame(window()->bounds());
        shell->setAsTopBarButtonDelegate(delegate.get());
        window()->addSubview(shell.get());
        runUntilIdle();
    }
    void TearDown() override {
        shell->dismiss();
        UITestCase::TearDown();
    }
    // What the top bar shows, in the order of the mode table.
    std::vector<bool> shown() {
        std::vector<bool> out;
        for (NSInteger tag :
             {AnswersheetView::kSubmitTag, AnswersheetView::kHandWrittingDoneTag,
              AnswersheetView::kHandWrittingCancelTag, AnswersheetView::kCameraDoneTag,
              AnswersheetView::kCameraCancelTag, AnswersheetView::kCloseTag})
            out.push_back(!shell->button(tag)->isHidden());
        for (UIView* v :
             {static_cast<UIView*>(shell->timeLabel()), static_cast<UIView*>(shell->clockImage()),
              static_cast<UIView*>(shell->titleLabel()), static_cast<UIView*>(shell->scoreLabel())})
            out.push_back(!v->isHidden());
        return out;
    }

    fnd::Ref<RecordingTopBar> delegate = fnd::make<RecordingTopBar>();
    fnd::Ref<AnswersheetView> shell;
};

TEST_F(AnswerSheetShell, EachModeShowsItsControls) {
    EXPECT_EQ(shown(), std::vector<bool>(10, true)) << "all visible right after creation";
    struct Mode {
        const char* name;
        void (AnswersheetView::*set)();
        // submit, hw done, hw cancel, camera done, camera cancel, close, time, clock, title, score
        std::vector<bool> shown;
    } modes[] = {
        {"normal", &AnswersheetView::setTopBarNormal, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"testing", &AnswersheetView::setTopBarTesting, {1, 0, 0, 0, 0, 0, 1, 1, 1, 0}},
        {"handwriting", &AnswersheetView::setTopBarHandwritting, {0, 1, 1, 0, 0, 0, 1, 1, 1, 0}},
        {"camera", &AnswersheetView::setTopBarCamera, {0, 0, 0, 1, 1, 0, 1, 1, 1, 0}},
        {"result", &AnswersheetView::setTopBarResult, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        (shell.get()->*mode.set)();
        EXPECT_EQ(shown(), mode.shown);
    }
}

TEST_F(AnswerSheetShell, ButtonsReachTheDelegateByTagAndSubmitAsksFirst) {
    struct Press {
        void (AnswersheetView::*mode)();
        NSInteger tag;
        const char* heard;
    } presses[] = {
        {&AnswersheetView::setTopBarHandwritting, AnswersheetView::kHandWrittingDoneTag, "hwDone"},
        {&AnswersheetView::setTopBarHandwritting, AnswersheetView::kHandWrittingCancelTag,
         "hwCancel"},
        {&AnswersheetView::setTopBarCamera, AnswersheetView::kCameraDoneTag, "cameraDone"},
        {&AnswersheetView::setTopBarCamera, AnswersheetView::kCameraCancelTag, "cameraCancel"},
        {&AnswersheetView::setTopBarResult, AnswersheetView::kCloseTag, "close"},
    };
    for (const Press& press : presses) {
        (shell.get()->*press.mode)();
        runUntilIdle();
        delegate->heard.clear();
        tap(shell->button(press.tag));
        EXPECT_EQ(delegate->heard, std::vector<std::string>{press.heard}) << press.tag;
    }

    shell->setTopBarTesting();
    runUntilIdle();
    delegate->heard.clear();
    tap(shell->button(AnswersheetView::kSubmitTag));
    ASSERT_EQ(currentAlertView(), shell->alertView()) << "submit opens the confirmation";
    EXPECT_TRUE(delegate->heard.empty()) << "the submit button never submits by itself";
    tapAlertButton(oc::localizedText("btn_cancel"));
    advance(1);  // the alert's way out
    EXPECT_TRUE(delegate->heard.empty());
    tap(shell->button(AnswersheetView::kSubmitTag));
    ASSERT_EQ(currentAlertView(), shell->alertView()) << dumpTree();
    tapAlertButton(oc::localizedText("btn_submit"));
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"submit"});

    shell->setAsTopBarButtonDelegate<RecordingTopBar>(nullptr);
    shell->setTopBarResult();
    runUntilIdle();
    tap(shell->button(AnswersheetView::kCloseTag));  // no delegate: nothing to call
}

TEST_F(AnswerSheetShell, RemovingTheContentClosesAnOpenConfirmationWithoutSubmitting) {
    auto list = coloured(UIColor::whiteColor());
    shell->addContentView(list.get());
    shell->setTopBarTesting();
    runUntilIdle();
    tap(shell->button(AnswersheetView::kSubmitTag));
    ASSERT_TRUE(shell->alertView()->isVisible());
    shell->removeContentView();
    runUntilIdle();
    EXPECT_FALSE(shell->alertView()->isVisible());
    EXPECT_TRUE(delegate->heard.empty());
    EXPECT_EQ(list->superview(), nullptr);
}

TEST_F(AnswerSheetShell, ContentIsOneViewTwoViewsOrTheHandwritingView) {
    auto first = coloured(UIColor::redColor());
    auto second = coloured(UIColor::greenColor());
    shell->addContentView(first.get());
    shell->addContentView(second.get());  // replaces the right pane
    runUntilIdle();
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(second->superview(), shell->splitView());
    EXPECT_EQ(frameInWindow(second.get()), (CGRect{{0, AnswersheetView::topBarHeight()},
                                                   {1024, 768 - AnswersheetView::topBarHeight()}}));

    auto quiz = coloured(UIColor::blueColor());
    shell->addContentViewsAndThe(quiz.get(), first.get());
    runUntilIdle();
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(frameInWindow(quiz.get()).size.width, SplitView::kInitialPosition);
    EXPECT_EQ(frameInWindow(first.get()).origin.x,
              SplitView::kInitialPosition + SplitView::kSplitWidth);

    auto drawing = coloured(UIColor::yellowColor());
    shell->addHandWrittingView(drawing.get());
    runUntilIdle();
    EXPECT_TRUE(shell->splitView()->isHidden());
    EXPECT_FALSE(shell->contentView()->isHidden());
    EXPECT_EQ(frameInWindow(drawing.get()), frameInWindow(shell->contentView()));
    shell->removeHandwrittingView();
    runUntilIdle();
    EXPECT_EQ(drawing->superview(), nullptr);
    EXPECT_FALSE(shell->splitView()->isHidden());
    EXPECT_TRUE(shell->contentView()->isHidden());
}

TEST_F(AnswerSheetShell, ScoreAndTimeTexts) {
    shell->setTopBarResult();
    EXPECT_EQ(shell->scoreLabel()->text(), oc::localizedFormat("IDS_ANSWERSHEET_STUDENT_SCORE", 0));
    shell->setScoreWith(87);
    shell->setTimeWith(DataHelper::formatTime(3661));
    shell->setTitleWith("Fractions");
    EXPECT_EQ(shell->scoreLabel()->text(),
              oc::localizedFormat("IDS_ANSWERSHEET_STUDENT_SCORE", 87));
    EXPECT_EQ(shell->timeLabel()->text(), "01:01:01");
    EXPECT_EQ(shell->titleLabel()->text(), "Fractions");
}

TEST_F(AnswerSheetShell, ThePromptCentresTheReadyText) {
    auto prompt = fnd::make<AnswersheetPromptView>();
    prompt->initWithFrame({{0, 0}, {600, 400}});
    window()->addSubview(prompt.get());
    runUntilIdle();
    EXPECT_EQ(prompt->statusLabel()->text(),
              oc::localizedText("IDS_ANSWERSHEET_VIEW_STUDENT_STATE_READY"));
    const CGRect label = prompt->statusLabel()->frame();
    EXPECT_NEAR(label.origin.x + label.size.width / 2, 300, 1);
    EXPECT_NEAR(label.origin.y + label.size.height / 2, 200, 1);
    prompt->setStatusText("Waiting");
    EXPECT_EQ(prompt->statusLabel()->text(), "Waiting");
    prompt->removeFromSuperview();
}

TEST_F(AnswerSheetShell, SnapshotInSplitMode) {
    CAnswerSheet sheet;
    sheet.SetQuestions(
        {std::make_shared<CChoiceQuestion>(std::make_unique<CChoiceAnswer>(), 0, 4),
         std::make_shared<CTrueFalseQuestion>(std::make_unique<CTrueFalseAnswer>(), 1),
         std::make_shared<CEssayQuestion>(std::make_unique<CEssayAnswer>(), 2)});
    auto paper = fnd::make<AnswersheetPromptView>();
    paper->initWithFrame(CGRectZero);
    auto list = fnd::make<AnswersheetListView>();
    list->initWithFrame(CGRectZero);
    shell->setTopBarTesting();
    shell->setTitleWith("Fractions");
    shell->setTimeWith(DataHelper::formatTime(25 * 60));
    shell->addContentViewsAndThe(paper.get(), list.get());
    list->setAnswerSheetAndAnswerPath(&sheet, tempRoot() + "/answers");
    runUntilIdle();
    EXPECT_EQ(frameInWindow(list.get()).origin.x,
              SplitView::kInitialPosition + SplitView::kSplitWidth);
    expectSnapshot("answersheet-shell-split", shell.get());
    list->dismiss();
}

TEST(DataHelperFormatTime, SecondsAsHoursMinutesAndSeconds) {
    struct Case {
        int32_t seconds;
        const char* text;
    } cases[] = {
        {std::numeric_limits<int32_t>::min(), "00:00:00"},
        {-5, "00:00:00"},
        {0, "00:00:00"},
        {1, "00:00:01"},
        {59, "00:00:59"},
        {60, "00:01:00"},
        {3661, "01:01:01"},
        {86399, "23:59:59"},
        {86400, "00:00:00"},  // hours wrap at a day
        {90061, "01:01:01"},
        {2147483, "20:31:23"},  // the last value that fits 32 bits as milliseconds
        {2147484, "20:31:24"},  // beyond it, 64-bit arithmetic keeps counting
        {10000000, "17:46:40"},
        {std::numeric_limits<int32_t>::max(), "03:14:07"},
    };
    for (const Case& c : cases) EXPECT_EQ(DataHelper::formatTime(c.seconds), c.text) << c.seconds;
}

}  // namespace
