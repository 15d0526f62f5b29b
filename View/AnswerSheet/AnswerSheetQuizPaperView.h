// The quiz paper: the sheet's page images one under the other in a zooming scroll view, with a
// question marker at each question's place. Tapping a marker opens the answer control of the
// question's kind; the paper never stores an answer itself: it announces taps and edits by
// notification, the answer list stores and sends them and tells the paper to refresh the
// marker. Only the pages near the visible one hold decoded images. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/AnswerSheet.h"
#include "Library/LibOcCustom/BaseViews.h"
#include "Platform/Foundation/Timer.h"
#include "View/AnswerSheet/ASListDelegate.h"
#include "View/AnswerSheet/QuizPaperAlertChoice.h"
#include "View/AnswerSheet/QuizPaperAlertTrueFalse.h"
#include "View/AnswerSheet/QuizPaperPopupCompletion.h"
#include "View/AnswerSheet/QuizPaperPopupDelegate.h"
#include "View/AnswerSheet/QuizPaperPopupEssay.h"

class AnswerSheetQuizPaperView : public BaseView,
                                 public UIScrollViewDelegate,
                                 public QuizPaperPopupDelegate,
                                 public CPopupViewDelegate {
public:
    static constexpr CGFloat kPageGap = 30, kMinZoom = 0.6, kMaxZoom = 2.0;
    static constexpr double kAlertSeconds = 10;

    ~AnswerSheetQuizPaperView() override;
    UIView* initWithFrame(CGRect frame) override;
    template <class T>
    void setAsListDelegate(T* d) {
        asListDelegate = fnd::WeakProtocol<ASListDelegate>(d);
    }
    void setAnswerSheet(CAnswerSheet* sheet);
    void setImagesAndQuestions(const std::vector<std::string>& images,
                               const std::vector<AQuestion*>& questions);
    void dismiss();
    void changeButtonViewWith(int32_t position);
    void closeAlertWindows();
    UIButton* getButtonWithTag(int32_t position) const;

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

    // Read by tests.
    UIScrollView* scrollView() const { return m_ScrollView.get(); }
    UIView* content() const { return m_Content.get(); }
    const std::vector<fnd::Ref<UIImageView>>& pages() const { return mPages; }
    const std::vector<fnd::Ref<UIButton>>& questionButtons() const { return mQuesButtons; }
    QuizPaperAlertChoice* choiceAlert() const { return alertChoice.get(); }
    QuizPaperAlertTrueFalse* trueFalseAlert() const { return alertTrueFalse.get(); }
    QuizPaperPopupEssay* essayPopup() const { return m_PopupEssay.get(); }
    QuizPaperPopupCompletion* completionPopup() const { return m_PopupCompletion.get(); }
    int32_t currentPosition() const { return mCurrentPosition; }
    CGFloat pageReduction() const { return m_reduction; }

private:
    void initData();
    void initEvent();
    void setPages();
    void setContentFrame();
    void initQuestionView();
    void reloadPagesAt(int32_t page);
    void zoomToFitView();
    void reCalculateSizeData();
    void fingerTap(UIGestureRecognizer*);
    void doubleTap(UIGestureRecognizer*);
    void createTimer();
    void releaseTimer();
    void myTimerOut(NSTimer*);
    void onViewClicked(NSObject* sender);
    void showAlertViewWithIndexAtpoint(int32_t position, CGPoint p);
    void showChoiceAlert(int32_t position, const AQuestion& q, CGPoint at);
    void showTrueFalseAlert(int32_t position, const AQuestion& q, CGPoint at);
    void showCompletionPopup(int32_t position, const AQuestion& q);
    void showEssayPopup(int32_t position, const AQuestion& q);
    void QuizListAnswerChanged(NSNotification* n);
    void QuizListQuesFocusChanged(NSNotification* n);
    AQuestion* questionAt(int32_t position) const;
    static int32_t indexOf(NSNotification* n);

    fnd::Ref<UIScrollView> m_ScrollView;
    fnd::Ref<UIView> m_Content;
    std::vector<std::string> m_Images;
    std::vector<AQuestion*> m_Questions;
    std::vector<fnd::Ref<UIImageView>> mPages;
    std::vector<fnd::Ref<UIButton>> mQuesButtons;
    double mPageWidth = 0, mPageHeight = 0, mPageOrignX = 0, mPageOrignY = 0;
    double mPageWidth_save = 0, mPageHeight_save = 0;
    CGFloat m_reduction = 1;  // of the first page; marker positions are scaled by it
    fnd::Ref<QuizPaperAlertChoice> alertChoice;
    fnd::Ref<QuizPaperAlertTrueFalse> alertTrueFalse;
    fnd::Ref<QuizPaperPopupEssay> m_PopupEssay;
    fnd::Ref<QuizPaperPopupCompletion> m_PopupCompletion;
    int32_t mCurrentPosition = 0;
    int32_t mQuesClickedIndex = -1;
    fnd::Ref<NSTimer> m_Timer;
    fnd::WeakProtocol<ASListDelegate> asListDelegate;
};
