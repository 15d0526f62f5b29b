// The quiz paper's answer controls: a tapped marker opens the alert or popup of its kind under
// it, confirmed popups are announced for the answer list to store, and the list's changes
// refresh the markers and close the alerts.
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Platform/Foundation/Notification.h"
#include "View/AnswerSheet/AnswerSheetQuizPaperView.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"

void AnswerSheetQuizPaperView::markerTapped(int32_t position) {
    if (position < 0 || static_cast<size_t>(position) >= m_markerFrames.size()) return;
    mQuesClickedIndex = position;
    if (!bIsResult)
        NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
            "quesViewClicked", this, {{"index", mQuesClickedIndex}});
    showAlertViewWithIndexAtpoint(position, m_markerFrames[static_cast<size_t>(position)].origin);
}

// Alerts are children of the paper view, just under the marker: they neither zoom nor scroll.
void AnswerSheetQuizPaperView::showAlertViewWithIndexAtpoint(int32_t position, CGPoint p) {
    const AQuestion* q = questionAt(position);
    if (!q) return;
    const CGFloat zoom = m_ScrollView->zoomScale();
    const CGPoint offset = m_ScrollView->contentOffset();
    const CGFloat width = bounds().size.width;
    const CGFloat d = mPageWidth < width ? (width - mPageWidth) / 2 : 0;
    const CGPoint at{d + p.x * zoom - offset.x, (p.y + 30) * zoom - offset.y};
    closeAlertWindows();
    switch (q->GetType()) {
        case QUESTION_TYPE_CHOICE:
            bIsResult ? showChoiceResult(position, *q, at)
                      : showChoiceAlert(position, *q, at, getChoiceAnsAt(position));
            break;
        case QUESTION_TYPE_TRUE_FALSE:
            bIsResult ? showTrueFalseResult(position, *q, at)
                      : showTrueFalseAlert(position, at, getTrueFalseAnsAt(position));
            break;
        case QUESTION_TYPE_COMPLETION:
            bIsResult ? showCompletionResult(position, *q, at) : showCompletionPopup(position, *q);
            break;
        case QUESTION_TYPE_ESSAY:
            bIsResult ? showEssayResult(position, *q, at) : showEssayPopup(position, *q);
            break;
        case QUESTION_TYPE_HANDWRITING:
            bIsResult ? showHandwritingResult(position) : showHandwriting(position);
            break;
        default:
            break;
    }
}

void AnswerSheetQuizPaperView::showHandwriting(int32_t position) {
    if (auto* d = asListDelegate.get())
        d->showHandWrittingViewAtAndAnswer(position, getHandwrittingAnsAt(position));
}

// The letters shown are the student's when answering, the correct ones in result mode.
void AnswerSheetQuizPaperView::showChoiceAlert(int32_t position, const AQuestion& q, CGPoint at,
                                               const std::vector<int32_t>& chosen) {
    createTimer();
    const int32_t count = static_cast<const CChoiceQuestion&>(q).GetChoiceCount();
    alertChoice = fnd::make<QuizPaperAlertChoice>();
    alertChoice->initWithFrame({at, {QuizPaperAlertChoice::widthFor(count), 72}});
    alertChoice->setIsTeaResult(bIsResult);
    alertChoice->setIndexAndCount(position, count);
    alertChoice->setChoiceAnswer(chosen);
    addSubview(alertChoice.get());
}

void AnswerSheetQuizPaperView::showTrueFalseAlert(int32_t position, CGPoint at, int32_t value) {
    createTimer();
    alertTrueFalse = fnd::make<QuizPaperAlertTrueFalse>();
    alertTrueFalse->initWithFrame(
        {at, {QuizPaperAlertTrueFalse::kWidth, QuizPaperAlertTrueFalse::kHeight}});
    alertTrueFalse->setIsTeaResult(bIsResult);
    alertTrueFalse->setIndex(position);
    if (value == CTrueFalseAnswer::AV_CORRECT)
        alertTrueFalse->setAnswerCorrect();
    else if (value == CTrueFalseAnswer::AV_WRONG)
        alertTrueFalse->setAnswerWrong();
    else
        alertTrueFalse->setAnswerNull();
    addSubview(alertTrueFalse.get());
}

void AnswerSheetQuizPaperView::showCompletionPopup(int32_t position, const AQuestion& q) {
    const int32_t blanks = static_cast<const CCompletionQuestion&>(q).GetBlankCount();
    const CGFloat width = answersheet::isPad() ? 600 : 400;
    m_PopupCompletion = fnd::make<QuizPaperPopupCompletion>();
    m_PopupCompletion->initWithFrame({{0, 0}, {width, 48.0 * std::min(blanks, 4) + 108}});
    m_PopupCompletion->setBlankCount(blanks);
    if (const auto items = getCompletionAnsAt(position); !items.empty())
        m_PopupCompletion->setAnswer(items);
    m_PopupCompletion->setBDismissWhenTouch(true);
    m_PopupCompletion->setPaperDelegate(this);
    m_PopupCompletion->setDelegate(this);
    m_PopupCompletion->show();
    m_PopupCompletion->setFocus();
}

void AnswerSheetQuizPaperView::showEssayPopup(int32_t position, const AQuestion&) {
    m_PopupEssay = fnd::make<QuizPaperPopupEssay>();
    m_PopupEssay->initWithFrame({{0, 0}, {600, 300}});
    if (const std::string text = getEssayAnsAt(position); !text.empty())
        m_PopupEssay->contentText()->setText(text);
    m_PopupEssay->setBDismissWhenTouch(true);
    m_PopupEssay->setPaperDelegate(this);
    m_PopupEssay->setDelegate(this);
    m_PopupEssay->show();
    m_PopupEssay->contentText()->becomeFirstResponder();
}

// Only OK sends the text; Cancel forgets the popup, so nothing the student cancelled is ever
// stored.
void AnswerSheetQuizPaperView::clickedEssayPopupButtonWith(int32_t index) {
    const fnd::Ref<QuizPaperPopupEssay> popup = m_PopupEssay;
    m_PopupEssay = nullptr;
    if (index != 1 || !popup) return;
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        "alertEssayEdit", this,
        {{"text", popup->contentText()->text()}, {"index", mQuesClickedIndex}});
    popup->dismiss();
}

void AnswerSheetQuizPaperView::clickedCompletionPopupButtonWith(int32_t index) {
    const fnd::Ref<QuizPaperPopupCompletion> popup = m_PopupCompletion;
    m_PopupCompletion = nullptr;
    if (index != 1 || !popup) return;
    fnd::Array texts;
    for (const std::string& t : popup->getAnswer()) texts.emplace_back(t);
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        "alertCompletionEdit", this, {{"text", texts}, {"index", mQuesClickedIndex}});
    popup->dismiss();
}

// A touch outside is a cancel.
void AnswerSheetQuizPaperView::dismissByTouch(CPopupView* popup) {
    if (popup == m_PopupEssay.get()) m_PopupEssay = nullptr;
    if (popup == m_PopupCompletion.get()) m_PopupCompletion = nullptr;
}

void AnswerSheetQuizPaperView::closeAlertWindows() {
    for (UIView* alert :
         {static_cast<UIView*>(alertChoice.get()), static_cast<UIView*>(alertTrueFalse.get()),
          static_cast<UIView*>(alertCompletionResult.get()),
          static_cast<UIView*>(alertEssayResult.get())})
        if (alert) alert->removeFromSuperview();
    alertChoice = nullptr;
    alertTrueFalse = nullptr;
    alertCompletionResult = nullptr;
    alertEssayResult = nullptr;
}

bool AnswerSheetQuizPaperView::accessibilityPerformEscape() {
    if (!alertChoice && !alertTrueFalse && !alertCompletionResult && !alertEssayResult)
        return false;
    releaseTimer();
    closeAlertWindows();
    return true;
}

void AnswerSheetQuizPaperView::discardPopups() {
    const fnd::Ref<QuizPaperPopupEssay> essay = m_PopupEssay;
    const fnd::Ref<QuizPaperPopupCompletion> completion = m_PopupCompletion;
    m_PopupEssay = nullptr;
    m_PopupCompletion = nullptr;
    if (essay) essay->dismiss();
    if (completion) completion->dismiss();
}

// A popup still open is committed as if OK were pressed; a cancelled one is already forgotten.
void AnswerSheetQuizPaperView::dismiss() {
    endEditing(true);
    if (m_PopupEssay && m_PopupEssay->superview()) clickedEssayPopupButtonWith(1);
    if (m_PopupCompletion && m_PopupCompletion->superview()) clickedCompletionPopupButtonWith(1);
    m_PopupEssay = nullptr;
    m_PopupCompletion = nullptr;
    bIsResult = false;
    releaseTimer();
    closeAlertWindows();
    ++m_pageGeneration;  // a decode still running is dropped when it comes
    const auto children = m_ScrollView->subviews();
    for (const auto& child : children) child->removeFromSuperview();
    removeFromSuperview();
}

void AnswerSheetQuizPaperView::createTimer() {
    releaseTimer();
    m_Timer = NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        kAlertSeconds, this, &AnswerSheetQuizPaperView::myTimerOut, fnd::Value(), false);
}

void AnswerSheetQuizPaperView::releaseTimer() {
    if (m_Timer && m_Timer->isValid()) m_Timer->invalidate();
    m_Timer = nullptr;
}

void AnswerSheetQuizPaperView::myTimerOut(NSTimer*) { closeAlertWindows(); }

int32_t AnswerSheetQuizPaperView::indexOf(NSNotification* n) {
    const auto it = n->userInfo().find("index");
    return it == n->userInfo().end() ? -1 : static_cast<int32_t>(it->second.toInt());
}

// A choice alert stays open while the student toggles several letters; any other closes.
void AnswerSheetQuizPaperView::QuizListAnswerChanged(NSNotification* n) {
    const int32_t index = indexOf(n);
    changeButtonViewWith(index);
    if (alertChoice && mQuesClickedIndex == index)
        createTimer();
    else
        closeAlertWindows();
}

void AnswerSheetQuizPaperView::QuizListQuesFocusChanged(NSNotification* n) {
    const int32_t position = indexOf(n);
    if (position >= 0 && static_cast<size_t>(position) < m_markerFrames.size()) {
        const CGFloat zoom = m_ScrollView->zoomScale();
        const CGRect f = m_markerFrames[static_cast<size_t>(position)];
        const CGFloat y = f.origin.y * zoom - m_ScrollView->contentOffset().y;
        if (y < 0 || y > 665)
            m_ScrollView->scrollRectToVisibleAnimated(
                {{f.origin.x, f.origin.y * zoom}, {f.size.width, 695}}, true);
    }
    closeAlertWindows();
}
