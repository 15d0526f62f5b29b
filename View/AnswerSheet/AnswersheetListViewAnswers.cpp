// The answer list's edits: choices, true/false, texts and handwriting stored in the shared
// questions, sent to the teacher and written to the answers file; and the quiz paper's
// notifications carried out as if made in the list's own rows.
#include "Library/LibAnswerSheet/AnswerSheetEntryPoints.h"
#include "Library/LibAnswerSheetDataStruct/AnswerSheetFileHelper.h"
#include "Library/LibAnswerSheetDataStruct/AnswerSheetStream.h"
#include "Library/LibAnswerSheetDataStruct/ByteBuffer.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Library/LibComm/Log.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"
#include "View/AnswerSheet/AnswersheetListView.h"

using answersheet::rowPath;

int32_t AnswersheetListView::userInfoInt(const fnd::Dictionary& info, const char* key) {
    const auto it = info.find(key);
    return it == info.end() ? -1 : static_cast<int32_t>(it->second.toInt());
}

void AnswersheetListView::replaceAnswer(AQuestion& question, std::unique_ptr<AAnswer> answer) {
    question.SetAnswer(std::move(answer));  // the old answer is deleted
}

// --- Choice and true/false -------------------------------------------------------------

void AnswersheetListView::onChoiceCellBtnAnswerClickWithIndex(int32_t row, int32_t choice) {
    AQuestion* q = mAnswerSheet.GetQuestion(row);
    if (!q || q->GetType() != QUESTION_TYPE_CHOICE) return;
    focusOnCurrentRow(row);
    std::unique_ptr<AAnswer> clone = q->GetAnswer()->Clone();
    CChoiceAnswer* answer = clone->ToChoiceAnswer();
    std::vector<int32_t> chosen = answer->GetChoiceIndex();
    CChoiceAnswer::changeIndexSelectedState(chosen, choice);
    answer->SetChoiceIndex(chosen);
    replaceAnswer(*q, std::move(clone));
    tableView()->beginUpdates();
    if (auto* cell = dynamic_cast<UIQuizEditChoiceCell*>(visibleCell(row)))
        cell->setChoiceAnswer(q->GetAnswer()->ToChoiceAnswer()->GetChoiceIndex());
    tableView()->endUpdates();
    submitByTypeAtIndex(QUESTION_TYPE_CHOICE, row);
}

void AnswersheetListView::onTrueFalseCellBtnTrueClick(int32_t row) {
    toggleTrueFalse(row, CTrueFalseAnswer::AV_CORRECT);
}

void AnswersheetListView::onTrueFalseCellBtnFalseClick(int32_t row) {
    toggleTrueFalse(row, CTrueFalseAnswer::AV_WRONG);
}

// Pressing the button of the stored value clears the answer.
void AnswersheetListView::toggleTrueFalse(int32_t row, CTrueFalseAnswer::ANSWER_VALUE pressed) {
    AQuestion* q = mAnswerSheet.GetQuestion(row);
    if (!q || q->GetType() != QUESTION_TYPE_TRUE_FALSE) return;
    focusOnCurrentRow(row);
    const auto stored = q->GetAnswer()->ToTrueFalseAnswer()->GetAnswer();
    auto answer = std::make_unique<CTrueFalseAnswer>();
    answer->SetAnswer(stored == pressed ? CTrueFalseAnswer::AV_NULL : pressed);
    replaceAnswer(*q, std::move(answer));
    tableView()->reloadRowsAtIndexPathsWithRowAnimation({rowPath(row)},
                                                        UITableViewRowAnimationNone);
    tableView()->selectRowAtIndexPathAnimatedScrollPosition(rowPath(row), true,
                                                            UITableViewScrollPositionNone);
    submitByTypeAtIndex(QUESTION_TYPE_TRUE_FALSE, row);
}

// --- Texts --------------------------------------------------------------------------------

void AnswersheetListView::onCompletionBlankGetFocusAtCellAndEditTop(int32_t row, double top) {
    m_editingTextTop = top;
    if (row != m_currentRow) focusOnCurrentRow(row);
}

void AnswersheetListView::onCompletionAnswerChangedIndexAndAns(
    int32_t row, const std::vector<std::string>& texts) {
    CompletionAnswers = texts;
    submitSingleAnswerAt(row);
}

void AnswersheetListView::onCompletionAnswerChanged(const std::vector<std::string>& texts) {
    onCompletionAnswerChangedIndexAndAns(m_currentRow, texts);
}

void AnswersheetListView::onEssayBlankGetFocusAtCell(int32_t row) {
    m_editingTextTop = 10;
    if (row != m_currentRow) focusOnCurrentRow(row);
}

void AnswersheetListView::onEssayAnswerChangedAtIndex(const std::string& text, int32_t row) {
    EssayAnswer = text;
    submitSingleAnswerAt(row);
}

// A text is stored, sent and written only when it really changed.
void AnswersheetListView::submitSingleAnswerAt(int32_t row) {
    AQuestion* q = mAnswerSheet.GetQuestion(row);
    if (!q) return;
    if (q->GetType() == QUESTION_TYPE_ESSAY) {
        const std::string text = EssayAnswer.value_or(std::string());
        if (!EssayAnswer || text == q->GetAnswer()->ToEssayAnswer()->GetAnswer()) return;
        auto answer = std::make_unique<CEssayAnswer>();
        answer->SetAnswer(text);
        replaceAnswer(*q, std::move(answer));
        submitByTypeAtIndex(QUESTION_TYPE_ESSAY, row);
    } else if (q->GetType() == QUESTION_TYPE_COMPLETION) {
        if (CompletionAnswers.empty()) return;
        const std::string text = CCompletionAnswer::AnswerItemToAnswerString(CompletionAnswers);
        if (text == q->GetAnswer()->ToCompletionAnswer()->GetAnswer()) return;
        auto answer = std::make_unique<CCompletionAnswer>();
        answer->SetAnswer(text);
        replaceAnswer(*q, std::move(answer));
        submitByTypeAtIndex(QUESTION_TYPE_COMPLETION, row);
    }
}

// --- Handwriting -------------------------------------------------------------------------

void AnswersheetListView::onHandWrittingImageClickedAtWithAns(int32_t row,
                                                              const std::string& path) {
    if (auto* d = asListDelegate()) {
        const fnd::Ref<NSObject> keep = m_asListDelegate.lockObject();
        d->showHandWrittingViewAtAndAnswer(row, path);
    }
    focusOnCurrentRow(row);
}

void AnswersheetListView::updateHandWrittingCellAtWithAns(int32_t row, const std::string& path) {
    AQuestion* q = mAnswerSheet.GetQuestion(row);
    if (!q || q->GetType() != QUESTION_TYPE_HANDWRITING) return;
    auto answer = std::make_unique<CHandWritingAnswer>();
    answer->SetAnswer(path);
    replaceAnswer(*q, std::move(answer));
    submitByTypeAtIndex(QUESTION_TYPE_HANDWRITING, row);
    tableView()->reloadRowsAtIndexPathsWithRowAnimation({rowPath(row)},
                                                        UITableViewRowAnimationNone);
}

// --- Sending -----------------------------------------------------------------------------

void AnswersheetListView::submitByTypeAtIndex(QUESTION_TYPE kind, int32_t row) {
    const AQuestion* q = mAnswerSheet.GetQuestion(row);
    if (!q) return;
    switch (kind) {
        case QUESTION_TYPE_CHOICE:
        case QUESTION_TYPE_TRUE_FALSE:
        case QUESTION_TYPE_COMPLETION:
        case QUESTION_TYPE_ESSAY:
        case QUESTION_TYPE_HANDWRITING:
            if (q->GetType() == kind) sendAnswer(*q, row);
            if (kind == QUESTION_TYPE_COMPLETION) CompletionAnswers.clear();
            if (kind == QUESTION_TYPE_ESSAY) EssayAnswer.reset();
            break;
        default:
            break;
    }
    if (!CAnswerSheetFileHelper::WriteQuizAnswers(mAnswerSheet, gQuizAnswersFile))
        ORV_LOG(2, 0, "answers not written to %s\n", gQuizAnswersFile.c_str());
    setNoAnswerCount();
    if (mAnswerSheet.GetImageCount() >= 1)
        NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
            "QuesListAnswerChanged", this, {{"index", row}});
}

// An answer that cannot be encoded (a handwriting image that cannot be read) would go out
// empty and never reach the teacher: the student is told instead.
void AnswersheetListView::sendAnswer(const AQuestion& question, int32_t row) {
    CByteBuffer buffer;
    if (!CAnswerSheetStream::ToStream_AnswerNetSend(buffer, question.GetIndex(),
                                                    question.GetAnswer()) ||
        buffer.IsEmpty()) {
        ORV_LOG(2, 0, "answer %d not encoded\n", question.GetIndex());
        EventMessageView::shareInstance()->showMessageWithType(
            oc::localizedFormat("IDS_ANSWERSHEET_SEND_FAILED", row + 1), EventMessageCentredToast);
        return;
    }
    // SetAnswer copies what it keeps.
    SetAnswer(static_cast<unsigned>(question.GetIndex()), buffer.GetLength(),
              const_cast<uint8_t*>(buffer.GetData()));
}

// --- The quiz paper's notifications ------------------------------------------------------

void AnswersheetListView::quesViewClicked(NSNotification* n) {
    m_flagShowAlert = true;
    focusOnCurrentRow(userInfoInt(n->userInfo(), "index"));
}

void AnswersheetListView::alertChoiceClicked(NSNotification* n) {
    onChoiceCellBtnAnswerClickWithIndex(userInfoInt(n->userInfo(), "index"),
                                        userInfoInt(n->userInfo(), "ans"));
}

void AnswersheetListView::alertTrueFalseClicked(NSNotification* n) {
    const auto it = n->userInfo().find("bool");
    if (it == n->userInfo().end()) return;
    const int32_t row = userInfoInt(n->userInfo(), "index");
    if (it->second.toBool())
        onTrueFalseCellBtnTrueClick(row);
    else
        onTrueFalseCellBtnFalseClick(row);
}

// The row's cell always shows the new text, an emptied one too, so it never shows an essay
// the stored answer no longer holds.
void AnswersheetListView::alertEssayEdit(NSNotification* n) {
    const int32_t row = userInfoInt(n->userInfo(), "index");
    const auto it = n->userInfo().find("text");
    const std::string text = it == n->userInfo().end() ? std::string() : it->second.toString();
    if (auto* cell = dynamic_cast<UIQuizEditEssayCell*>(visibleCell(row))) cell->setContent(text);
    EssayAnswer = text;
    submitSingleAnswerAt(row);
}

void AnswersheetListView::alertCompletionEdit(NSNotification* n) {
    const int32_t row = userInfoInt(n->userInfo(), "index");
    std::vector<std::string> texts;
    const auto it = n->userInfo().find("text");
    if (it != n->userInfo().end() && it->second.isArray())
        for (const fnd::Value& v : it->second.toArray()) texts.push_back(v.toString());
    if (auto* cell = dynamic_cast<UIQuizEditCompletionCell*>(visibleCell(row)))
        cell->setContent(texts);
    CompletionAnswers = texts;
    submitSingleAnswerAt(row);
}
