// AnswerSheetFrameView: creation, the observers, the quiz states and what each one shows, and
// the delegates' calls from the shell, the lists and the handwriting view.
#include "View/AnswerSheet/AnswerSheetFrameView.h"

#include <algorithm>
#include <climits>

#include "Library/LibAnswerSheet/AnswerSheetEntryPoints.h"
#include "Library/LibOcCustom/LocalNotice.h"
#include "Library/LibOcNetworkDataModel/NotificationNames.h"
#include "Library/LibOcNetworkDataModel/StudentFileParams.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"
#include "View/AnswerSheet/DataHelper.h"

namespace {

constexpr CGFloat kStatusBar = 20;  // the status bar above the shell
constexpr CGFloat kPadWidth = 1024, kPadHeight = 748, kPadContentHeight = 694;
constexpr CGFloat kPadBar = 54, kPhoneBar = 40, kPadPaperWidth = 650;
constexpr CGFloat kPhonePaperShare = 0.634765625;

}  // namespace

UIView* AnswerSheetFrameView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    mShowState = kReady;
    createAnswerSheetFolders();
    m_haveSubview = false;
    addStudentObserver();
    return this;
}

AnswerSheetFrameView::~AnswerSheetFrameView() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
    stopClock();
    clearViews();
}

void AnswerSheetFrameView::addStudentObserver() {
    namespace name = notification_name;
    struct Row {
        const char* name;
        void (AnswerSheetFrameView::*method)(NSNotification*);
    };
    const Row rows[] = {
        {name::kAnswersheetStart, &AnswerSheetFrameView::startQuiz},
        {name::kAnswersheetStop, &AnswerSheetFrameView::stopQuiz},
        {name::kAnswersheetArrived, &AnswerSheetFrameView::answersheetArrived},
        {name::kAnswersheetQuizPaperArrived, &AnswerSheetFrameView::answersheetQuizPaperArrived},
        {name::kAnswersheetQuizPaperExist, &AnswerSheetFrameView::answersheetQuizPaperExist},
        {name::kAnswersheetResultStart, &AnswerSheetFrameView::answersheetResultStart},
        {name::kAnswersheetResultArrived, &AnswerSheetFrameView::answersheetResultArrived},
        {name::kAnswersheetStopResultArrived, &AnswerSheetFrameView::answersheetStopResultArrived},
        {name::kAnswersheetSubmited, &AnswerSheetFrameView::answersheetSubmited},
        {name::kAnswersheetSubmitCMDArrived, &AnswerSheetFrameView::answersheetSubmitCMDArrived},
        {name::kAnswersheetRefreshAnswer, &AnswerSheetFrameView::answersheetRefreshAnswer},
        {name::kAnswersheetSetId, &AnswerSheetFrameView::answersheetSetId},
        {name::kAnswersheetQuizTime, &AnswerSheetFrameView::answersheetQuizTime},
        {kResultOpen, &AnswerSheetFrameView::onQuizResultOpend},
    };
    auto& centre = NSNotificationCenter::defaultCenter();
    for (const Row& row : rows) centre.addObserverSelectorNameObject(this, row.method, row.name);
}

void AnswerSheetFrameView::setState(int32_t state) {
    if (state == kReady || state == kAnswering || state == kClosed) closeOpenAnswers();
    // A paper opened again, or a newer one, while a submit waits: that submit's answer is owed.
    if (mShowState == kSubmitting && state == kAnswering) ++m_owedSubmitAnswers;
    stopClock();
    mShowState = state;
    quizStateChange();
}

// The typing in the list was stored keystroke by keystroke, so ending it while the list still
// holds the paper on screen adds nothing; a popup or drawing is dropped unsent.
void AnswerSheetFrameView::closeOpenAnswers() {
    if (m_answerListView) m_answerListView->endEditing(true);
    if (m_quizPaperView) m_quizPaperView->discardPopups();
    if (drawView) drawView->dismissAllDlg();
    if (drawView && drawView->superview() && m_answerSheetView) {
        m_answerSheetView->removeHandwrittingView();
    }
    drawView = nullptr;
}

CGRect AnswerSheetFrameView::shellFrame() const {
    const CGSize screen = UIScreen::mainScreen()->bounds().size;
    // The tablet's size, or less in a smaller window: the top bar's Submit stays inside it.
    if (answersheet::isPad())
        return {{0, kStatusBar},
                {std::min(kPadWidth, screen.width),
                 std::min(kPadHeight, std::max<CGFloat>(0, screen.height - kStatusBar))}};
    return {{0, kStatusBar}, {screen.width, screen.height - kStatusBar}};
}

CGRect AnswerSheetFrameView::contentRect() const {
    const CGSize screen = UIScreen::mainScreen()->bounds().size;
    if (answersheet::isPad())
        return {{0, kPadBar + kStatusBar},
                {std::min(kPadWidth, screen.width),
                 std::min(kPadContentHeight,
                          std::max<CGFloat>(0, screen.height - kStatusBar - kPadBar))}};
    return {{0, kPhoneBar + kStatusBar}, {screen.width, screen.height - kStatusBar - kPhoneBar}};
}

CGRect AnswerSheetFrameView::paperRect() const {
    CGRect r = contentRect();
    r.size.width = answersheet::isPad() ? kPadPaperWidth : r.size.width * kPhonePaperShare;
    return r;
}

void AnswerSheetFrameView::quizStateChange() {
    if (!m_answerSheetView) {
        m_answerSheetView = fnd::make<AnswersheetView>();
        m_answerSheetView->initWithFrame(shellFrame());
        m_answerSheetView->setAsTopBarButtonDelegate(this);
    }
    if (!m_answerSheetPromptView) {
        m_answerSheetPromptView = fnd::make<AnswersheetPromptView>();
        m_answerSheetPromptView->initWithFrame(contentRect());
    }
    if (!m_haveSubview) {
        if (UIView* host = superview()) host->addSubview(m_answerSheetView.get());
        m_haveSubview = true;
    }
    switch (mShowState) {
        case kReady:
            showPrompt("IDS_ANSWERSHEET_VIEW_STUDENT_STATE_READY");
            break;
        case kAnswering:
            showAnswering();
            break;
        case kSubmitting:
            if (drawView) drawView->dismissAllDlg();
            showPrompt("IDS_ANSWERSHEET_VIEW_STUDENT_STATE_SUMBITING");
            break;
        case kSubmitted:
            m_answerSheetPromptView->setStatusText(
                oc::localizedText("IDS_ANSWERSHEET_VIEW_STUDENT_STATE_SUMBITED"));
            break;
        case kResult:
            showResult();
            break;
        case kClosed:
            closeQuiz();
            break;
        case kWaitingResult:
            showPrompt("IDS_ANSWERSHEET_VIEW_STUDENT_WAITTING_RESULT");
            AnswerSheet_RecvResult();
            break;
        default:
            break;
    }
}

void AnswerSheetFrameView::showPrompt(const std::string& key) {
    m_answerSheetPromptView->setStatusText(oc::localizedText(key));
    m_answerSheetView->setTopBarNormal();
    m_answerSheetView->removeContentView();
    m_answerSheetView->addContentView(m_answerSheetPromptView.get());
    m_answerSheetView->setTitleWith(oc::localizedText("frm_answer_sheet"));
}

void AnswerSheetFrameView::showAnswering() {
    showAppNotification(oc::localizedText("quiz_started_notification"));
    if (!m_answerListView) {
        m_answerListView = fnd::make<AnswersheetListView>();
        m_answerListView->initWithFrame(contentRect());
        m_answerListView->setAsListDelegate(this);
    }
    if (m_quizPaperView) m_quizPaperView->dismiss();
    updateUIAnswerSheetTitle();
    if (m_AnswerSheet.GetImageCount() < 1) {
        m_answerListView->setAnswerSheetAndAnswerPath(&m_AnswerSheet, gQuizAnswersFile);
        m_answerSheetView->removeContentView();
        m_answerSheetView->addContentView(m_answerListView.get());
    } else {
        m_quizPaperView = fnd::make<AnswerSheetQuizPaperView>();
        m_quizPaperView->initWithFrame(paperRect());
        m_quizPaperView->setAsListDelegate(this);
        m_quizPaperView->setAnswerSheet(&m_AnswerSheet);
        m_answerListView->setAnswerSheetAndAnswerPath(&m_AnswerSheet, gQuizAnswersFile);
        m_answerSheetView->removeContentView();
        m_answerSheetView->addContentViewsAndThe(m_quizPaperView.get(), m_answerListView.get());
    }
    m_answerSheetView->setTopBarTesting();
}

void AnswerSheetFrameView::showResult() {
    const CAnswerSheet sheet = m_AnswerSheetResult.getAnswerSheet();
    UIView* shown = nullptr;
    if (sheet.GetImageCount() < 1) {
        if (m_answerResultListView) m_answerResultListView->removeFromSuperview();
        m_answerResultListView = fnd::make<AnswersheetResultListView>();
        m_answerResultListView->initWithFrame(contentRect());
        m_answerResultListView->setAsResultListDelegate(this);
        m_answerResultListView->setTestResultAndClientID(&m_AnswerSheetResult, m_ID);
        shown = m_answerResultListView.get();
    } else {
        if (m_quizPaperView) m_quizPaperView->dismiss();
        m_quizPaperView = fnd::make<AnswerSheetQuizPaperView>();
        m_quizPaperView->initWithFrame(contentRect());
        m_quizPaperView->setAsResultListDelegate(this);
        m_quizPaperView->setTestResultAndClientID(&m_AnswerSheetResult, m_ID);
        shown = m_quizPaperView.get();
    }
    m_answerSheetView->removeContentView();
    m_answerSheetView->addContentView(shown);
    updateUIAnswerSheetResultTitle();
    m_answerSheetView->setTopBarResult();
}

void AnswerSheetFrameView::showResultFailed() {
    showPrompt("IDS_ANSWERSHEET_VIEW_STUDENT_RESULT_FAILED");
}

void AnswerSheetFrameView::closeQuiz() {
    m_answerSheetView->removeContentView();
    clearViews();
    m_haveSubview = false;
    deleteImagesOutsideSheet();
}

void AnswerSheetFrameView::clearViews() {
    if (m_answerSheetPromptView) m_answerSheetPromptView->removeFromSuperview();
    m_answerSheetPromptView = nullptr;
    if (m_answerListView) {
        m_answerListView->dismiss();
        m_answerListView->removeFromSuperview();
    }
    m_answerListView = nullptr;
    if (m_answerResultListView) m_answerResultListView->removeFromSuperview();
    m_answerResultListView = nullptr;
    if (m_quizPaperView) m_quizPaperView->removeFromSuperview();
    m_quizPaperView = nullptr;
    drawView = nullptr;
    if (m_answerSheetView) {
        m_answerSheetView->dismiss();
        m_answerSheetView->removeFromSuperview();
    }
    m_answerSheetView = nullptr;
    m_AnswerSheet.DeleteAllQuestion();
    m_quizClock.clear();
    m_ID = {};
}

void AnswerSheetFrameView::showAppNotification(const std::string& text) {
    oc::scheduleLocalNotice(text);
}

void AnswerSheetFrameView::updateUIAnswerSheetTitle() {
    m_answerSheetView->setTitleWith(m_AnswerSheet.GetName());
    startClock();
}

// The time left of the teacher's limit on this paper, counted from its first showing, down to
// zero; without a limit the clock stays at zero.
void AnswerSheetFrameView::startClock() {
    stopClock();
    m_quizClock.keepCounting();
    showTimeLeft();
    if (m_quizClock.secondsLeft() <= 0) return;
    fnd::Weak<AnswerSheetFrameView> weak(this);
    m_clock = NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(1, true, [weak](NSTimer* t) {
        auto self = weak.lock();
        if (!self) {
            t->invalidate();
            return;
        }
        self->showTimeLeft();
        if (self->m_quizClock.secondsLeft() <= 0) t->invalidate();
    });
}

void AnswerSheetFrameView::stopClock() {
    if (m_clock) m_clock->invalidate();
    m_clock = nullptr;
}

void AnswerSheetFrameView::showTimeLeft() {
    if (m_answerSheetView) {
        m_answerSheetView->setTimeWith(DataHelper::formatTime(m_quizClock.secondsLeft()));
    }
}

void AnswerSheetFrameView::updateUIAnswerSheetResultTitle() {
    m_answerSheetView->setTitleWith(m_AnswerSheetResult.getAnswerSheet().GetName());
    setCostTime(getCostTime());
}

uint32_t AnswerSheetFrameView::getCostTime() const {
    const CAnswerSheetTestInfo info = m_AnswerSheetResult.getTestInfo();
    for (const auto& student : info.GetStudentInfo()) {
        if (student.m_clientID == m_ID) return student.m_dwStudentCostTime;
    }
    return 0;
}

void AnswerSheetFrameView::setCostTime(uint32_t milliseconds) {
    const uint32_t seconds = milliseconds == 0 ? 0 : (milliseconds - 1) / 1000 + 1;
    if (m_answerSheetView) {
        m_answerSheetView->setTimeWith(DataHelper::formatTime(static_cast<int32_t>(seconds)));
    }
}

// A new quiz: no submit of an earlier one is waited for any longer.
void AnswerSheetFrameView::startQuiz(NSNotification*) {
    m_owedSubmitAnswers = 0;
    setState(kReady);
}
void AnswerSheetFrameView::stopQuiz(NSNotification*) { setState(kClosed); }
void AnswerSheetFrameView::answersheetArrived(NSNotification*) { setState(kAnswering); }
void AnswerSheetFrameView::answersheetResultStart(NSNotification*) { setState(kWaitingResult); }
void AnswerSheetFrameView::answersheetStopResultArrived(NSNotification*) { setState(kClosed); }
// Only the submit under way is answered: a paper that came after it goes on being answered,
// and the answers owed to the submits of papers left before come first.
void AnswerSheetFrameView::answersheetSubmited(NSNotification*) {
    if (m_owedSubmitAnswers > 0) {
        --m_owedSubmitAnswers;
        return;
    }
    if (mShowState == kSubmitting) setState(kSubmitted);
}
void AnswerSheetFrameView::answersheetRefreshAnswer(NSNotification*) {}

void AnswerSheetFrameView::answersheetSubmitCMDArrived(NSNotification*) {
    if (m_quizPaperView) m_quizPaperView->dismiss();
    // Only a drawing still on screen is the student's; a cancelled one stays on the hidden
    // canvas and must not be sent.
    if (drawView && drawView->superview()) onHandWrittingDone();
    if (m_answerListView) m_answerListView->submitAllAnswer();
    setState(kSubmitting);
    AnswerSheet_Submit();
}

void AnswerSheetFrameView::answersheetSetId(NSNotification* n) {
    const auto found = n->userInfo().find("AnswerSheetSetID");
    const AnswerSheetSetID* id =
        found == n->userInfo().end() ? nullptr : found->second.object<AnswerSheetSetID>();
    if (!id || !id->clientID() || id->clientIDSize() < m_ID.abMac.size()) return;
    std::copy_n(id->clientID(), m_ID.abMac.size(), m_ID.abMac.begin());
}

void AnswerSheetFrameView::answersheetQuizTime(NSNotification* n) {
    const auto found = n->userInfo().find("AnswerSheetTime");
    const AnswerSheetTime* time =
        found == n->userInfo().end() ? nullptr : found->second.object<AnswerSheetTime>();
    if (!time) return;
    m_quizClock.setLimit(static_cast<int32_t>(std::min<uint32_t>(time->time(), INT32_MAX)));
    if (mShowState == kAnswering) {
        startClock();  // the limit, still counted from the paper's first showing
    } else {
        showTimeLeft();
    }
}

void AnswerSheetFrameView::onSubmitClick() {
    if (m_answerListView) {
        m_answerListView->submitAllAnswer();
        m_answerListView->dismiss();
    }
    setState(kSubmitting);
    AnswerSheet_Submit();
}

void AnswerSheetFrameView::onCloseClick() {
    setState(kClosed);
    AnswerSheet_SetResultShow(false);
}

void AnswerSheetFrameView::onHandWrittingDone() {
    if (drawView) drawView->onDoneClicked();
    if (!m_answerSheetView) return;
    m_answerSheetView->setTopBarTesting();
    m_answerSheetView->removeHandwrittingView();
}

void AnswerSheetFrameView::onHandWrittingCancel() {
    if (drawView) drawView->onCancelClicked();
    if (!m_answerSheetView) return;
    m_answerSheetView->setTopBarTesting();
    m_answerSheetView->removeHandwrittingView();
}

void AnswerSheetFrameView::onCameraDone() {
    if (drawView) drawView->onCameraDoneClicked();
    if (m_answerSheetView) m_answerSheetView->setTopBarHandwritting();
}

void AnswerSheetFrameView::onCameraCancel() {
    if (drawView) drawView->onCameraCancelClicked();
    if (m_answerSheetView) m_answerSheetView->setTopBarHandwritting();
}

void AnswerSheetFrameView::onShowCamera() {
    if (m_answerSheetView) m_answerSheetView->setTopBarCamera();
}

void AnswerSheetFrameView::showHandWrittingViewAtAndAnswer(int32_t row, const std::string& path) {
    if (!m_answerSheetView) return;
    m_answerSheetView->setTopBarHandwritting();
    if (drawView) {
        drawView->clearCanvas();
    } else {
        drawView = fnd::make<UIHandWrittingDrawView>();
        drawView->initWithFrame(CGRectZero);
    }
    drawView->setDelegate(this);
    drawView->setQsIndexAndAnswer(row, path);
    if (m_answerListView) m_answerListView->endEditing(true);
    m_answerSheetView->addHandWrittingView(drawView.get());
}

void AnswerSheetFrameView::onEditHandWrittingFinishAndAnswer(int32_t index,
                                                             const std::string& path) {
    if (m_answerListView) m_answerListView->updateHandWrittingCellAtWithAns(index, path);
}

void AnswerSheetFrameView::updateResultTitleScoreWith(int32_t score) {
    if (m_answerSheetView) m_answerSheetView->setScoreWith(score);
}
