// SurveyStudentView: a survey's start and stop, the selection, the submit with its
// confirmation, the countdown and the result icon while the content is touched.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "Library/LibAnswerSheet/SurveyMainWork.h"
#include "Library/LibComm/Log.h"
#include "Library/LibOcNetworkDataModel/NotificationNames.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Image.h"
#include "View/AnswerSheet/SurveyStudentView.h"

namespace {

constexpr unsigned kLogLevel = 3, kLogModule = 10;
constexpr double kTimerSeconds = 1.0;
constexpr uint32_t kSingleChoiceType = 0;
constexpr uint32_t kMultipleChoiceType = 1;
constexpr int32_t kTrueAnswer = 0, kFalseAnswer = 1, kNoTrueFalseAnswer = 2;

}  // namespace

bool SurveyStudentView::acceptsSurvey(const SurveyParams& params) {
    return params.wholeRecord() && params.wChoiceCount() <= kMaxChoices;
}

std::string SurveyStudentView::formatTime(int64_t seconds) {
    char text[64];
    if (seconds >= 3600) {
        std::snprintf(
            text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
            static_cast<long long>(seconds % 3600 / 60), static_cast<long long>(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%02lld:%02lld",
                      static_cast<long long>(seconds % 3600 / 60),
                      static_cast<long long>(seconds % 60));
    }
    return text;
}

void SurveyStudentView::addObserver() {
    struct Row {
        const char* name;
        void (SurveyStudentView::*method)(NSNotification*);
    };
    const Row rows[] = {
        {notification_name::kSurveyProcessStart, &SurveyStudentView::surveyProcessStart},
        {notification_name::kSurveyProcessStop, &SurveyStudentView::surveyProcessStop},
    };
    m_arrObserverNames.clear();
    auto& centre = NSNotificationCenter::defaultCenter();
    for (const Row& row : rows) {
        m_arrObserverNames.emplace_back(row.name);
        centre.addObserverSelectorNameObject(this, row.method, row.name);
    }
}

void SurveyStudentView::removeObserver() {
    auto& centre = NSNotificationCenter::defaultCenter();
    for (const std::string& name : m_arrObserverNames) centre.removeObserverNameObject(this, name);
    m_arrObserverNames.clear();
}

void SurveyStudentView::surveyProcessStart(NSNotification* notification) {
    const auto found = notification->userInfo().find("SurveyParams");
    SurveyParams* params =
        found == notification->userInfo().end() ? nullptr : found->second.object<SurveyParams>();
    SurveyMainWork* work = SurveyMainWork::GetSurveyMainWorkInstance();
    if (!params || !work) return;
    if (!acceptsSurvey(*params)) {
        ORV_LOG(kLogLevel, kLogModule, "survey ignored: %s record, %u choices",
                params->wholeRecord() ? "whole" : "short", params->wChoiceCount());
        return;
    }
    m_surveyData = params;
    enableToolBar(true);
    const bool trueFalse = params->wType() == kTrueFalseType;
    setContentView(params->image(), trueFalse ? 2 : params->wChoiceCount());
    m_titleLabel->setText(params->strName());
    fillChoiceItems();

    m_nTestPastTime = 0;
    m_nTestDuration = static_cast<int32_t>(
        std::min<uint32_t>(work->JNIJTCGetDuration(), std::numeric_limits<int32_t>::max()));
    stopTimer();
    timerTask();
    fnd::Weak<SurveyStudentView> weak(this);
    m_timer = NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(kTimerSeconds, true,
                                                                  [weak](NSTimer* timer) {
                                                                      if (auto self = weak.lock()) {
                                                                          self->timerTask();
                                                                      } else {
                                                                          timer->invalidate();
                                                                      }
                                                                  });
}

void SurveyStudentView::fillChoiceItems() {
    if (m_surveyData->wType() == kTrueFalseType) {
        m_arrChoiceItemView[0]->setTitle(m_strTrue);
        m_arrChoiceItemView[1]->setTitle(m_strFalse);
        m_bSingleChoice = true;
        m_nAnswerData = kNoTrueFalseAnswer;
        return;
    }
    const std::vector<std::string>& texts = m_surveyData->choiceArray();
    for (size_t i = 0; i < m_arrChoiceItemView.size(); ++i) {
        const std::string text = i < texts.size() ? texts[i] : std::string();
        m_arrChoiceItemView[i]->setTitle(m_arrStrABC[i] + ". " + text);
    }
    m_bSingleChoice = m_surveyData->wType() == kSingleChoiceType;
    m_nAnswerData = 0;
}

void SurveyStudentView::surveyProcessStop(NSNotification*) { processStop(true); }

void SurveyStudentView::timerTask() {
    if (m_nTestDuration < 1 || m_nTestPastTime >= m_nTestDuration) return;
    m_timeLeftLabel->setText(formatTime(m_nTestDuration - m_nTestPastTime));
    ++m_nTestPastTime;
}

void SurveyStudentView::stopTimer() {
    if (m_timer && m_timer->isValid()) m_timer->invalidate();
    m_timer = nullptr;
}

void SurveyStudentView::choiceItemClicked(ChoiceItemView* item) {
    if (m_bSingleChoice) {
        // One answer is always chosen once one was: a tap on it keeps it, as a radio does.
        if (m_currentChoiceItem == item) return;
        if (m_currentChoiceItem) m_currentChoiceItem->setSelected(false);
        m_currentChoiceItem = item;
        item->setSelected(true);
    } else {
        item->setSelected(!item->selected());
    }
    m_nAnswerData = getAnswerData();
}

int32_t SurveyStudentView::getAnswerData() const {
    if (!m_surveyData) return 0;
    const auto selected = [this](size_t i) {
        return i < m_arrChoiceItemView.size() && m_arrChoiceItemView[i]->selected();
    };
    const uint32_t type = m_surveyData->wType();
    if (type == kTrueFalseType) {
        if (selected(0)) return kTrueAnswer;
        return selected(1) ? kFalseAnswer : kNoTrueFalseAnswer;
    }
    if (type != kSingleChoiceType && type != kMultipleChoiceType) return 0;
    const uint32_t count = std::min(m_surveyData->wChoiceCount(), kMaxChoices);
    int32_t answer = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!selected(i)) continue;
        answer |= int32_t{1} << i;
        if (type == kSingleChoiceType) break;
    }
    return answer;
}

void SurveyStudentView::submitButtonClicked() {
    auto alert = fnd::make<BaseAlertView>();
    alert->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        oc::localizedText("dlg_confirm_submit_title"),
        oc::localizedText("dlg_confirm_submit_finished"), this, oc::localizedText("btn_cancel"),
        {oc::localizedText("btn_submit")});
    alert->show();
}

void SurveyStudentView::alertViewClickedButtonAtIndex(UIAlertView*, NSInteger index) {
    if (index == 1) processStop(false);
}

void SurveyStudentView::processStop(bool byTeacher) {
    SurveyMainWork* work = SurveyMainWork::GetSurveyMainWorkInstance();
    // Without a survey on screen there is no answer of the student's to send.
    if (!work || !m_surveyData || !m_scrollViewContainer) return;
    if (work->JNIJTCGetState() == SurveyMainWork::SURVEY_STATE_ANSWERING)
        work->JNIJTCSendAnswer(getAnswerData());
    m_submitButton->setHidden(true);
    for (const auto& item : m_arrChoiceItemView) item->setItemEnabled(false);
    if (!byTeacher) return;

    stopTimer();
    m_clockIcon->setHidden(true);
    m_timeLeftLabel->setHidden(true);
    if (work->JNIJTCIsVote() != 0) return;
    showResult();
}

void SurveyStudentView::showResult() {
    const auto correct = static_cast<int32_t>(m_surveyData->dwAnswer());
    const bool right = getAnswerData() == correct;
    m_resultIcon->setImage(UIImage::imageNamed(right ? "survey_correct.png" : "survey_wrong.png"));
    m_resultIcon->setHidden(false);
    m_bShowResultIcon = true;
    if (right) return;
    if (m_surveyData->wType() == kTrueFalseType) {
        m_arrChoiceItemView[correct != 0 ? 1 : 0]->showCorrectView(true);
        return;
    }
    const uint32_t count = std::min<uint32_t>(m_surveyData->wChoiceCount(),
                                              static_cast<uint32_t>(m_arrChoiceItemView.size()));
    for (uint32_t i = 0; i < count; ++i) {
        if ((m_surveyData->dwAnswer() >> i) & 1u) m_arrChoiceItemView[i]->showCorrectView(true);
    }
}

void SurveyStudentView::scrollviewTouchesWithEventWithPhase(const UITouchList&, UIEvent*,
                                                            int phase) {
    if (!m_bShowResultIcon) return;
    if (phase == UITouchPhaseBegan) m_resultIcon->setHidden(true);
    if (phase == UITouchPhaseEnded) m_resultIcon->setHidden(false);
}

void SurveyStudentView::scrollViewWillBeginDragging(UIScrollView*) {
    if (m_bShowResultIcon) m_resultIcon->setHidden(true);
}

void SurveyStudentView::scrollViewDidEndDraggingWillDecelerate(UIScrollView*, bool) {
    if (m_bShowResultIcon) m_resultIcon->setHidden(false);
}
