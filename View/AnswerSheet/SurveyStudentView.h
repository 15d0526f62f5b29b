// SurveyStudentView: the student's survey screen, one per process (shareInstance); a host
// screen places it and gives it its size. It listens for the survey work's "surveyProcessStart"
// and "surveyProcessStop": a start shows the question, its picture and its choices (or true and
// false) with the countdown in the top bar; the student selects and submits after a
// confirmation; a stop sends the answer when none went yet, locks the choices and, unless the
// survey is a vote, shows whether the answer was right and marks the correct choices. Answers
// go only through the survey work's JNIJTC operations. A start whose record was not whole or
// that counts more than eight choices is ignored, and a stop with no survey on screen does
// nothing. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcNetworkDataModel/StudentCommandParams.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/Timer.h"
#include "View/AnswerSheet/ChoiceItemView.h"
#include "View/AnswerSheet/CustomScrollView.h"

class SurveyStudentView : public BaseView,
                          public CustomScrollViewDelegate,
                          public UIScrollViewDelegate,
                          public UIAlertViewDelegate {
public:
    static constexpr uint32_t kMaxChoices = SurveyParams::kChoiceSlots;
    static constexpr uint32_t kTrueFalseType = 2;

    // The one survey view of the process, made on first use.
    static SurveyStudentView* shareInstance();
    // The base initialisation, the screen, then the observers.
    SurveyStudentView* init();
    ~SurveyStudentView() override;

    // Whether a start's parameters can be shown: a whole record with at most eight choices.
    static bool acceptsSurvey(const SurveyParams& params);
    // "mm:ss" below an hour, "hh:mm:ss" from an hour on.
    static std::string formatTime(int64_t seconds);

    // Back to the idle screen: the top bar's title only. The countdown is left as it is.
    void resetUI();

    void surveyProcessStart(NSNotification* notification);
    void surveyProcessStop(NSNotification* notification);
    void choiceItemClicked(ChoiceItemView* item);
    void submitButtonClicked();
    void alertViewClickedButtonAtIndex(UIAlertView* alert, NSInteger index) override;
    // byTeacher: the teacher ended the survey; otherwise the student submitted.
    void processStop(bool byTeacher);
    // The answer value of the current selection, encoded as the survey work sends it.
    int32_t getAnswerData() const;
    void timerTask();

    void scrollviewTouchesWithEventWithPhase(const UITouchList& touches, UIEvent* event,
                                             int phase) override;
    void scrollViewWillBeginDragging(UIScrollView* scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(UIScrollView* scrollView, bool decelerate) override;

    // What the screen shows, for the host and the tests.
    SurveyParams* surveyData() const { return m_surveyData.get(); }
    const std::vector<fnd::Ref<ChoiceItemView>>& choiceItems() const { return m_arrChoiceItemView; }
    CustomScrollView* scrollView() const { return m_scrollView.get(); }
    UIView* scrollViewContainer() const { return m_scrollViewContainer.get(); }
    BaseButton* submitButton() const { return m_submitButton.get(); }
    BaseLabel* timeLeftLabel() const { return m_timeLeftLabel.get(); }
    BaseImageView* clockIcon() const { return m_clockIcon.get(); }
    BaseLabel* titleLabel() const { return m_titleLabel.get(); }
    BaseImageView* questionImageView() const { return m_questionImageView.get(); }
    BaseImageView* resultIcon() const { return m_resultIcon.get(); }
    bool showsResultIcon() const { return m_bShowResultIcon; }
    int32_t answerData() const { return m_nAnswerData; }
    NSTimer* timer() const { return m_timer.get(); }

    void layoutSubviews() override;

private:
    void initUI();
    fnd::Ref<BaseView> createToolbarView();
    void enableToolBar(bool enable);
    void setupStrings();
    void setContentView(fnd::Ref<UIImage> picture, uint32_t count);
    void removeContent();
    void placeQuestion(bool withPicture);
    void placeChoiceItems(uint32_t count);
    void fillChoiceItems();
    void showResult();
    void stopTimer();
    void addObserver();
    void removeObserver();
    // Heights that follow the texts, and the scrollable height that follows the choices.
    void layoutView();

    fnd::Ref<CustomScrollView> m_scrollView;
    fnd::Ref<BaseButton> m_submitButton;
    fnd::Ref<BaseLabel> m_timeLeftLabel;
    fnd::Ref<BaseImageView> m_clockIcon;
    fnd::Ref<BaseLabel> m_titleLabel;
    fnd::Ref<BaseImageView> m_titleImageView;
    fnd::Ref<BaseImageView> m_questionImageView;
    fnd::Ref<BaseView> m_lineView;
    std::vector<fnd::Ref<ChoiceItemView>> m_arrChoiceItemView;
    fnd::Ref<UIView> m_scrollViewContainer;
    fnd::Ref<BaseImageView> m_resultIcon;
    std::vector<std::string> m_arrObserverNames;
    std::string m_strTrue, m_strFalse;
    std::vector<std::string> m_arrStrABC;
    bool m_bSingleChoice = false;
    int32_t m_nAnswerData = 0;
    int32_t m_nTestPastTime = 0;
    int32_t m_nTestDuration = 0;
    bool m_bShowResultIcon = false;
    fnd::Ref<NSTimer> m_timer;
    fnd::Ref<SurveyParams> m_surveyData;
    ChoiceItemView* m_currentChoiceItem = nullptr;  // one of m_arrChoiceItemView

    // The constraints whose constants follow the laid-out width.
    fnd::Ref<NSLayoutConstraint> m_containerHeight;
    fnd::Ref<NSLayoutConstraint> m_questionHeight;
    std::vector<fnd::Ref<NSLayoutConstraint>> m_itemHeights;
    bool m_withPicture = false;
};
