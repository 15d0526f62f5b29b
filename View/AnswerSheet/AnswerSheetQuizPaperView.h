// The quiz paper: the sheet's page images one under the other in a zooming scroll view, with a
// question marker at each question's place. Tapping a marker opens the answer control of the
// question's kind; the paper never stores an answer itself: it announces taps and edits by
// notification, the answer list stores and sends them and tells the paper to refresh the
// marker. In result mode the markers carry the student's scores and a tap shows the correct
// answer where the student's differs. Only the pages near the visible one hold decoded images.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/AnswerSheet.h"
#include "Library/LibAnswerSheetDataStruct/AnswerSheetTestInfo.h"
#include "Library/LibAnswerSheetDataStruct/StudentAnswer.h"
#include "Library/LibOcCustom/BaseViews.h"
#include "Platform/Foundation/Timer.h"
#include "View/AnswerSheet/ASListDelegate.h"
#include "View/AnswerSheet/ASResultListDelegate.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"
#include "View/AnswerSheet/QuizPaperAlertChoice.h"
#include "View/AnswerSheet/QuizPaperAlertCompletionResult.h"
#include "View/AnswerSheet/QuizPaperAlertEssayResult.h"
#include "View/AnswerSheet/QuizPaperAlertTrueFalse.h"
#include "View/AnswerSheet/QuizPaperMarkerLayer.h"
#include "View/AnswerSheet/QuizPaperPages.h"
#include "View/AnswerSheet/QuizPaperPopupCompletion.h"
#include "View/AnswerSheet/QuizPaperPopupDelegate.h"
#include "View/AnswerSheet/QuizPaperPopupEssay.h"
#include "View/AnswerSheet/QuizPaperPopupHandwritting.h"
#include "View/AnswerSheet/StudentResultAnswers.h"

class AnswerSheetQuizPaperView : public BaseView,
                                 public UIScrollViewDelegate,
                                 public QuizPaperPopupDelegate,
                                 public CPopupViewDelegate,
                                 public UIGestureRecognizerDelegate {
public:
    static constexpr CGFloat kPageGap = 30, kMinZoom = 0.6, kMaxZoom = 2.0;
    static constexpr double kAlertSeconds = 10;

    ~AnswerSheetQuizPaperView() override;
    UIView* initWithFrame(CGRect frame) override;
    template <class T>
    void setAsListDelegate(T* d) {
        asListDelegate = fnd::WeakProtocol<ASListDelegate>(d);
    }
    template <class T>
    void setAsResultListDelegate(T* d) {
        asResultListDelegate = fnd::WeakProtocol<ASResultListDelegate>(d);
    }
    ASListDelegate* getAsListDelegate() const { return asListDelegate.get(); }
    ASResultListDelegate* getAsResultListDelegate() const { return asResultListDelegate.get(); }
    void setAnswerSheet(CAnswerSheet* sheet);
    // Result mode; without a result only the client id is cleared.
    void setTestResultAndClientID(const CAnswerSheetTestResult* result, tagCLIENTID clientID);
    void setImagesAndQuestions(const std::vector<std::string>& images,
                               const std::vector<AQuestion*>& questions);
    void show() { answersheet::addToKeyRoot(this); }
    void dismiss();
    // Closes the essay and completion popups without sending what they hold: their question
    // belongs to a paper that is being replaced.
    void discardPopups();
    void changeButtonViewWith(int32_t position);
    // Escape closes a marker's pop-up when one shows.
    bool accessibilityPerformEscape() override;
    void closeAlertWindows();

    // The question's current answer: its own when answering, the student's in result mode
    // (with none, the empty answer of the kind).
    std::vector<int32_t> getChoiceAnsAt(int32_t position) const;
    int32_t getTrueFalseAnsAt(int32_t position) const;
    std::vector<std::string> getCompletionAnsAt(int32_t position) const;
    std::string getEssayAnsAt(int32_t position) const;
    std::string getHandwrittingAnsAt(int32_t position) const;
    const CStudentAnswer* getAnswerAtIndex(int32_t questionIndex) const;
    void getAnswers();
    float getScore() const;
    void setScore(int32_t score);

    void clickedEssayPopupButtonWith(int32_t index) override;
    void clickedCompletionPopupButtonWith(int32_t index) override;
    void dismissByTouch(CPopupView* popup) override;

    void scrollViewDidScroll(UIScrollView*) override;
    UIView* viewForZoomingInScrollView(UIScrollView*) override { return m_Content.get(); }
    void scrollViewDidZoom(UIScrollView*) override;
    void scrollViewDidEndZoomingWithViewAtScale(UIScrollView*, UIView*, CGFloat) override {
        reCalculateSizeData();
    }
    void layoutSubviews() override;
    // Taps on a marker or an alert's button belong to the button, not to the paper's taps.
    std::optional<bool> gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*,
                                                            UITouch* touch) override;

    // Read by tests.
    UIScrollView* scrollView() const { return m_ScrollView.get(); }
    UIView* content() const { return m_Content.get(); }
    const std::vector<fnd::Ref<UIImageView>>& pages() const { return mPages; }
    // The one view that draws and taps every marker; null before a paper with pages is set.
    QuizPaperMarkerLayer* markers() const { return m_markerLayer.get(); }
    QuizPaperAlertChoice* choiceAlert() const { return alertChoice.get(); }
    QuizPaperAlertTrueFalse* trueFalseAlert() const { return alertTrueFalse.get(); }
    QuizPaperPopupEssay* essayPopup() const { return m_PopupEssay.get(); }
    QuizPaperPopupCompletion* completionPopup() const { return m_PopupCompletion.get(); }
    QuizPaperAlertCompletionResult* completionResult() const { return alertCompletionResult.get(); }
    QuizPaperAlertEssayResult* essayResult() const { return alertEssayResult.get(); }
    QuizPaperPopupHandwritting* handwritingViewer() const { return m_PopupHandwritting.get(); }
    bool isResult() const { return bIsResult; }
    int32_t currentPosition() const { return mCurrentPosition; }
    CGFloat pageReduction() const { return m_reduction; }

private:
    void initData();
    void initEvent();
    void setPages();
    void setContentFrame();
    // Every question's marker at once, in the one marker layer over the pages.
    void initQuestionView();
    void requestPage(size_t page);
    // Once a paper: a page that cannot be shown (unreadable, or larger than any paper's).
    void tellPageNotShown(size_t page);
    void reloadPagesAt(int32_t page);
    void zoomToFitView();
    void reCalculateSizeData();
    void fingerTap(UIGestureRecognizer*);
    void doubleTap(UIGestureRecognizer*);
    void createTimer();
    void releaseTimer();
    void myTimerOut(NSTimer*);
    void markerTapped(int32_t position);
    void showAlertViewWithIndexAtpoint(int32_t position, CGPoint p);
    void showChoiceAlert(int32_t position, const AQuestion& q, CGPoint at,
                         const std::vector<int32_t>& chosen);
    void showTrueFalseAlert(int32_t position, CGPoint at, int32_t value);
    void showCompletionPopup(int32_t position, const AQuestion& q);
    void showEssayPopup(int32_t position, const AQuestion& q);
    void showHandwriting(int32_t position);
    void showChoiceResult(int32_t position, const AQuestion& q, CGPoint at);
    void showTrueFalseResult(int32_t position, const AQuestion& q, CGPoint at);
    void showCompletionResult(int32_t position, const AQuestion& q, CGPoint at);
    void showEssayResult(int32_t position, const AQuestion& q, CGPoint at);
    void showHandwritingResult(int32_t position);
    // The answer the readers take: the question's own, or the student's in result mode.
    const AAnswer* currentAnswerAt(int32_t position) const;
    void QuizListAnswerChanged(NSNotification* n);
    void QuizListQuesFocusChanged(NSNotification* n);
    AQuestion* questionAt(int32_t position) const;
    static int32_t indexOf(NSNotification* n);

    fnd::Ref<UIScrollView> m_ScrollView;
    fnd::Ref<UIView> m_Content;
    tagCLIENTID mClientID;
    CAnswerSheet m_AnswerSheet;
    CAnswerSheetTestResult m_TestResult;
    std::vector<std::string> m_Images;
    std::vector<AQuestion*> m_Questions;
    StudentResultAnswers m_Answers;
    std::vector<fnd::Ref<UIImageView>> mPages;
    fnd::Ref<QuizPaperMarkerLayer> m_markerLayer;
    std::vector<CGRect> m_markerFrames;                // question part of every position
    std::vector<bool> m_pageWanted;                    // pages whose decoded image may be shown
    uint64_t m_pageGeneration = 0;                     // a decode of an older set is dropped
    std::shared_ptr<quizpaper::PageFile> m_firstPage;  // opened for the size, until decoded
    bool m_pageProblemTold = false;
    double mPageWidth = 0, mPageHeight = 0, mPageOrignX = 0, mPageOrignY = 0;
    double mPageWidth_save = 0, mPageHeight_save = 0;
    CGFloat m_reduction = 1;  // of the first page; marker positions are scaled by it
    fnd::Ref<QuizPaperAlertChoice> alertChoice;
    fnd::Ref<QuizPaperAlertTrueFalse> alertTrueFalse;
    fnd::Ref<QuizPaperAlertCompletionResult> alertCompletionResult;
    fnd::Ref<QuizPaperAlertEssayResult> alertEssayResult;
    fnd::Ref<QuizPaperPopupEssay> m_PopupEssay;
    fnd::Ref<QuizPaperPopupCompletion> m_PopupCompletion;
    fnd::Ref<QuizPaperPopupHandwritting> m_PopupHandwritting;
    bool bIsResult = false;
    int32_t mCurrentPosition = 0;
    int32_t mQuesClickedIndex = -1;
    fnd::Ref<NSTimer> m_Timer;
    fnd::WeakProtocol<ASListDelegate> asListDelegate;
    fnd::WeakProtocol<ASResultListDelegate> asResultListDelegate;
};
