// The quiz paper's answer readers and its result mode: the student's answers taken from the
// test result, the total score, and the bubbles that show the correct answer where the
// student's differs from it.
#include <algorithm>
#include <cmath>

#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Library/LibOcCustom/StringSize.h"
#include "View/AnswerSheet/AnswerSheetQuizPaperView.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"
#include "View/AnswerSheet/StudentResultAnswers.h"

namespace {

constexpr CGFloat kResultFontSize = 16;
constexpr CGFloat kCompletionResultWidth = 200;
constexpr CGFloat kEssayTextWidth = 300, kEssayMaxHeight = 600;

CGSize measured(const std::string& text) {
    return StringSize::sizeForStringWithFontFontSize(
        text, UIFont::systemFontOfSize(kResultFontSize), kResultFontSize);
}

using Readers = StudentResultAnswers;

}  // namespace

void AnswerSheetQuizPaperView::setTestResultAndClientID(const CAnswerSheetTestResult* result,
                                                        tagCLIENTID clientID) {
    mClientID = {};
    if (!result) return;
    m_TestResult = *result;
    m_AnswerSheet = m_TestResult.getAnswerSheet();
    bIsResult = true;
    mClientID = clientID;
    getAnswers();
    setScore(Readers::points(getScore()));
    std::vector<AQuestion*> questions;
    for (size_t i = 0; i < m_AnswerSheet.GetQuestionCount(); ++i)
        questions.push_back(m_AnswerSheet.GetQuestion(static_cast<int>(i)));
    setImagesAndQuestions(m_AnswerSheet.GetPapers(), questions);
}

void AnswerSheetQuizPaperView::getAnswers() { m_Answers.collect(m_TestResult, mClientID); }

float AnswerSheetQuizPaperView::getScore() const { return m_Answers.totalScore(); }

void AnswerSheetQuizPaperView::setScore(int32_t score) {
    if (auto* d = asResultListDelegate.get()) d->updateResultTitleScoreWith(score);
}

const CStudentAnswer* AnswerSheetQuizPaperView::getAnswerAtIndex(int32_t questionIndex) const {
    return m_Answers.answerTo(questionIndex);
}

const AAnswer* AnswerSheetQuizPaperView::currentAnswerAt(int32_t position) const {
    const AQuestion* q = questionAt(position);
    if (!q) return nullptr;
    return bIsResult ? m_Answers.answerOfKind(*q) : Readers::correctAnswer(*q);
}

std::vector<int32_t> AnswerSheetQuizPaperView::getChoiceAnsAt(int32_t position) const {
    return Readers::choiceOf(currentAnswerAt(position));
}

int32_t AnswerSheetQuizPaperView::getTrueFalseAnsAt(int32_t position) const {
    return Readers::trueFalseOf(currentAnswerAt(position));
}

std::vector<std::string> AnswerSheetQuizPaperView::getCompletionAnsAt(int32_t position) const {
    const AQuestion* q = questionAt(position);
    return q ? Readers::completionOf(*q, currentAnswerAt(position)) : std::vector<std::string>{};
}

std::string AnswerSheetQuizPaperView::getEssayAnsAt(int32_t position) const {
    return Readers::textOf(currentAnswerAt(position));
}

std::string AnswerSheetQuizPaperView::getHandwrittingAnsAt(int32_t position) const {
    return Readers::textOf(currentAnswerAt(position));
}

// --- Result bubbles: shown only where the student's answer differs from the correct one ----

void AnswerSheetQuizPaperView::showChoiceResult(int32_t position, const AQuestion& q, CGPoint at) {
    const std::vector<int32_t> student = getChoiceAnsAt(position);
    const std::vector<int32_t> right = Readers::choiceOf(Readers::correctAnswer(q));
    if (!right.empty() && right != student) showChoiceAlert(position, q, at, right);
}

void AnswerSheetQuizPaperView::showTrueFalseResult(int32_t position, const AQuestion& q,
                                                   CGPoint at) {
    const int32_t right = Readers::trueFalseOf(Readers::correctAnswer(q));
    if (right != CTrueFalseAnswer::AV_NULL && right != getTrueFalseAnsAt(position))
        showTrueFalseAlert(position, at, right);
}

// Each row is as high as the longer of its two texts wraps in 80-point columns.
void AnswerSheetQuizPaperView::showCompletionResult(int32_t position, const AQuestion& q,
                                                    CGPoint at) {
    const int32_t blanks = Readers::blankCountOf(q);
    const std::vector<std::string> student = getCompletionAnsAt(position);
    const std::vector<std::string> right = Readers::completionOf(q, Readers::correctAnswer(q));
    if (right.empty() || right == student) return;
    alertCompletionResult = fnd::make<QuizPaperAlertCompletionResult>();
    alertCompletionResult->initWithFrame({at, {kCompletionResultWidth, 34.0 * blanks + 4}});
    alertCompletionResult->setBlankCount(blanks);
    alertCompletionResult->setTeaContent(right);
    alertCompletionResult->setStuContent(student);
    addSubview(alertCompletionResult.get());
    CGFloat height = 10;
    for (size_t i = 0; i < static_cast<size_t>(blanks); ++i) {
        const std::string shown = i < student.size() && !student[i].empty()
                                      ? student[i]
                                      : QuizPaperAlertCompletionResult::kMissing;
        const CGSize mine = measured(shown);
        const CGFloat width = std::max(mine.width, measured(right[i]).width);
        const CGFloat lines = width < 80 ? 1 : std::trunc(width / 80 + 2);
        height += mine.height * lines + 10;
    }
    CGRect frame = alertCompletionResult->frame();
    frame.size.height = height;
    alertCompletionResult->setFrame(frame);
}

// The bubble stays inside the paper view: moved up or left when it would pass an edge.
void AnswerSheetQuizPaperView::showEssayResult(int32_t position, const AQuestion& q, CGPoint at) {
    const AAnswer* own = Readers::correctAnswer(q);
    if (!own) return;
    const std::string student = getEssayAnsAt(position);
    std::string right = Readers::textOf(own);
    if (right.empty()) right = "  ";
    if (right == student) return;
    const CGSize s = measured(student), t = measured(right);
    const CGFloat widest = std::max(s.width, t.width);
    CGFloat textWidth = widest, height = s.height + 4;
    if (widest >= kEssayTextWidth) {
        textWidth = kEssayTextWidth;
        height = s.height * std::trunc(widest / kEssayTextWidth + 2);
    }
    height = std::min(height, kEssayMaxHeight);
    const CGFloat width = 2 * textWidth + 12;
    const CGSize paper = bounds().size;
    const CGPoint origin{std::min(at.x, paper.width - width),
                         std::min(at.y, paper.height - height)};
    alertEssayResult = fnd::make<QuizPaperAlertEssayResult>();
    alertEssayResult->initWithFrame({origin, {width, height}});
    alertEssayResult->setAnswerWithTeacherAnsAndStudentAns(right, student);
    addSubview(alertEssayResult.get());
}

void AnswerSheetQuizPaperView::showHandwritingResult(int32_t position) {
    const std::string student = getHandwrittingAnsAt(position);
    const AQuestion* q = questionAt(position);
    const std::string right = q ? Readers::textOf(Readers::correctAnswer(*q)) : std::string();
    if (student.empty() && right.empty()) return;
    const CGSize size = answersheet::isPad() ? CGSize{900, 700} : CGSize{400, 300};
    m_PopupHandwritting = fnd::make<QuizPaperPopupHandwritting>();
    m_PopupHandwritting->initWithFrame({{0, 0}, size});
    m_PopupHandwritting->setImagesStuAndTea(student, right);
    m_PopupHandwritting->setBDismissWhenTouch(true);
    m_PopupHandwritting->show();
}
