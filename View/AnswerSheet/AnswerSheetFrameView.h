// AnswerSheetFrameView: the student's quiz screen from the paper's arrival to the graded
// result. It owns the answer-sheet folders, listens for the answer-sheet work's notifications,
// keeps the quiz state and on every change rebuilds what the shell shows: the status prompt,
// the answer list alone or beside the quiz paper, the handwriting view, or the result (the
// result list, or the paper in result mode). Received results are stored and announced with
// "ASResultSaved"; "ASResultOpen" shows a stored one. A host places the frame view; its shell
// goes into the host's view on the first change of state. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Library/LibAnswerSheetDataStruct/AnswerSheet.h"
#include "Library/LibAnswerSheetDataStruct/AnswerSheetTestInfo.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/Timer.h"
#include "View/AnswerSheet/ASListDelegate.h"
#include "View/AnswerSheet/ASResultListDelegate.h"
#include "View/AnswerSheet/AnswerSheetQuizPaperView.h"
#include "View/AnswerSheet/AnswersheetListView.h"
#include "View/AnswerSheet/AnswersheetPromptView.h"
#include "View/AnswerSheet/AnswersheetResultListView.h"
#include "View/AnswerSheet/AnswersheetView.h"
#include "View/AnswerSheet/QuizClock.h"
#include "View/AnswerSheet/UIHandWrittingDrawView.h"

class AnswerSheetFrameView : public UIView,
                             public AnswerSheetTopBarButtonDelegate,
                             public ASListDelegate,
                             public ASResultListDelegate,
                             public UIHandWrittingDrawViewDelegate {
public:
    enum QuizState : int32_t {
        kReady = 0,
        kAnswering = 1,
        kSubmitting = 2,
        kSubmitted = 3,
        kResult = 4,
        kClosed = 5,
        kWaitingResult = 6,
    };
    static constexpr const char* kResultSaved = "ASResultSaved";
    static constexpr const char* kResultOpen = "ASResultOpen";

    UIView* initWithFrame(CGRect frame) override;
    ~AnswerSheetFrameView() override;

    // Relative to the documents folder.
    std::string getFullPath(const std::string& relative) const;
    void quizStateChange();
    void clearViews();
    uint32_t getCostTime() const;
    void setCostTime(uint32_t milliseconds);

    // Notifications.
    void startQuiz(NSNotification*);
    void stopQuiz(NSNotification*);
    void answersheetArrived(NSNotification*);
    void answersheetQuizPaperArrived(NSNotification* n);
    void answersheetQuizPaperExist(NSNotification*);
    void answersheetResultStart(NSNotification*);
    void answersheetResultArrived(NSNotification* n);
    void answersheetStopResultArrived(NSNotification*);
    void answersheetSubmited(NSNotification*);
    void answersheetSubmitCMDArrived(NSNotification*);
    void answersheetRefreshAnswer(NSNotification*);
    void answersheetSetId(NSNotification* n);
    void answersheetQuizTime(NSNotification* n);
    void onQuizResultOpend(NSNotification* n);

    // Delegates.
    void onSubmitClick() override;
    void onCloseClick() override;
    void onHandWrittingDone() override;
    void onHandWrittingCancel() override;
    void onCameraDone() override;
    void onCameraCancel() override;
    void showHandWrittingViewAtAndAnswer(int32_t row, const std::string& path) override;
    void updateResultTitleScoreWith(int32_t score) override;
    void onEditHandWrittingFinishAndAnswer(int32_t index, const std::string& path) override;
    void onEditHandWrittingCancel() override {}
    void onShowCamera() override;

    // Read by the host and tests.
    int32_t showState() const { return mShowState; }
    AnswersheetView* shell() const { return m_answerSheetView.get(); }
    AnswersheetPromptView* promptView() const { return m_answerSheetPromptView.get(); }
    AnswersheetListView* listView() const { return m_answerListView.get(); }
    AnswerSheetQuizPaperView* quizPaperView() const { return m_quizPaperView.get(); }
    AnswersheetResultListView* resultListView() const { return m_answerResultListView.get(); }
    UIHandWrittingDrawView* handwritingView() const { return drawView.get(); }
    const CAnswerSheet& answerSheet() const { return m_AnswerSheet; }
    const CAnswerSheetTestResult& testResult() const { return m_AnswerSheetResult; }
    const tagCLIENTID& clientID() const { return m_ID; }
    int32_t testTime() const { return m_quizClock.limit(); }
    const std::string& paperCacheFile() const { return gPaperCacheFile; }
    const std::string& quizAnswersFile() const { return gQuizAnswersFile; }
    std::string testResultFolder() const { return getFullPath(gTestResult); }

private:
    void addStudentObserver();
    void createAnswerSheetFolders();
    void setState(int32_t state);
    void delPaperCache();
    void delAnswersFile();
    // Every file in the temporary image folder that the current sheet does not show.
    void deleteImagesOutsideSheet();
    void showAppNotification(const std::string& text);
    void showPrompt(const std::string& key);
    void showAnswering();
    void showResult();
    void showResultFailed();
    void closeQuiz();
    // Closes whatever the student has open on the paper being left: the typing in the list,
    // the paper's popups and the drawing, none of them sent.
    void closeOpenAnswers();
    void takeSheet(const CAnswerSheet& sheet);
    // The paper the work stored, read whole; false when unreadable or refused.
    bool readArrivedPaper(CAnswerSheet& paper);
    void refusePaper();
    // The received result stored under TestResult and read back; false leaves no copy behind.
    bool storeReceivedResult(std::string& relativePath);
    void updateUIAnswerSheetTitle();
    void startClock();
    void stopClock();
    void showTimeLeft();
    void updateUIAnswerSheetResultTitle();
    CGRect shellFrame() const;
    CGRect contentRect() const;
    CGRect paperRect() const;

    fnd::Ref<AnswersheetView> m_answerSheetView;
    fnd::Ref<AnswersheetPromptView> m_answerSheetPromptView;
    fnd::Ref<AnswersheetListView> m_answerListView;
    fnd::Ref<AnswersheetResultListView> m_answerResultListView;
    fnd::Ref<AnswerSheetQuizPaperView> m_quizPaperView;
    int32_t mShowState = kReady;
    std::string gDocPath;
    std::string gAnswerSheetFloder;
    std::string gAnswerSheetTestFloder;
    std::string gQuizPaperImageTempFloder;
    std::string gTmp;
    std::string gTestResult;
    std::string gPaperCacheFile;
    std::string gQuizAnswersFile;
    CAnswerSheet m_AnswerSheet;
    CAnswerSheetTestResult m_AnswerSheetResult;
    tagCLIENTID m_ID;
    QuizClock m_quizClock;      // the teacher's limit on the paper being answered
    fnd::Ref<NSTimer> m_clock;  // while answering under a limit
    // "Submitted" carries no paper: the answers still owed to submits of papers left for a
    // newer one arrive first, in order, and confirm nothing.
    int m_owedSubmitAnswers = 0;
    fnd::Ref<UIHandWrittingDrawView> drawView;
    bool m_haveSubview = false;
};
