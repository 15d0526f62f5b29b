#include "View/AnswerSheet/AnswersheetResultListView.h"

#include "Library/LibAnswerSheetDataStruct/Answer.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Platform/Foundation/String.h"
#include "View/AnswerSheet/AnswerSheetCells.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"
#include "View/AnswerSheet/UIQuizResultChoiceCell.h"
#include "View/AnswerSheet/UIQuizResultCompletionCell.h"
#include "View/AnswerSheet/UIQuizResultEssayCell.h"
#include "View/AnswerSheet/UIQuizResultHandWrittingCell.h"
#include "View/AnswerSheet/UIQuizResultTrueFalseCell.h"

namespace {

using answersheet::dequeueCell;
using answersheet::kCellChoice;
using answersheet::kCellCompletion;
using answersheet::kCellEssay;
using answersheet::kCellHandWritting;
using answersheet::kCellTrueFalse;
using Readers = StudentResultAnswers;

void setTrueFalse(UIQuizResultTrueFalseCell& cell, int32_t value, bool correct) {
    switch (value) {
        case CTrueFalseAnswer::AV_CORRECT:
            correct ? cell.setTeaAnsRight() : cell.setStuAnsRight();
            break;
        case CTrueFalseAnswer::AV_WRONG:
            correct ? cell.setTeaAnsWrong() : cell.setStuAnsWrong();
            break;
        default:
            correct ? cell.hideTeaAns() : cell.setStuAnsEmpty();
            break;
    }
}

}  // namespace

UIView* AnswersheetResultListView::initWithFrame(CGRect frame) {
    BaseView::initWithFrame(frame);
    m_tableViewController = fnd::make<UITableViewController>();
    m_tableViewController->initWithStyle(UITableViewStylePlain);
    UITableView* _TableView = m_tableViewController->tableView();
    _TableView->setFrame(CGRectZero);
    _TableView->setDelegate(this);
    _TableView->setDataSource(this);
    _TableView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(_TableView);
    answersheet::constrain(this, {"H:|-0-[_TableView]-0-|", "V:|-0-[_TableView]-0-|"},
                           UIK_VIEWS(_TableView));
    return this;
}

void AnswersheetResultListView::setTestResultAndClientID(const CAnswerSheetTestResult* result,
                                                         tagCLIENTID clientID) {
    if (!result) {
        mClientID = {};
        return;
    }
    mTestResult = *result;
    mAnswerSheet = mTestResult.getAnswerSheet();
    mClientID = clientID;
    getQuestions();
    getAnswers();
    setScore(Readers::points(getScore()));
    tableView()->reloadData();
}

void AnswersheetResultListView::getQuestions() {
    mQuestions.clear();
    for (const QuestionPtr& q : mAnswerSheet.GetQuestion())  // the result sheet's copy
        mQuestions.push_back(q.get());
}

void AnswersheetResultListView::getAnswers() { mAnswers.collect(mTestResult, mClientID); }

void AnswersheetResultListView::setScore(int32_t score) {
    if (auto* d = asResultListDelegate.get()) d->updateResultTitleScoreWith(score);
}

void AnswersheetResultListView::show() {
    setFrame({{0, 20}, {1024, 748}});
    answersheet::addToKeyRoot(this);
}

NSInteger AnswersheetResultListView::tableViewNumberOfRowsInSection(UITableView*, NSInteger) {
    return static_cast<NSInteger>(mAnswerSheet.GetQuestionCount());
}

std::optional<CGFloat> AnswersheetResultListView::tableViewHeightForRowAtIndexPath(UITableView*,
                                                                                   NSIndexPath ip) {
    const AQuestion* q = mAnswerSheet.GetQuestion(static_cast<int>(ip.row()));
    if (!q) return 0.0;
    switch (q->GetType()) {
        case QUESTION_TYPE_CHOICE:
            return UIQuizResultChoiceCell::kHeight;
        case QUESTION_TYPE_TRUE_FALSE:
            return UIQuizResultTrueFalseCell::kHeight;
        case QUESTION_TYPE_COMPLETION:
            return UIQuizResultCompletionCell::heightFor(Readers::blankCountOf(*q));
        case QUESTION_TYPE_ESSAY:
            return UIQuizResultEssayCell::kHeight;
        case QUESTION_TYPE_HANDWRITING:
            return UIQuizResultHandWrittingCell::kHeight;
        default:
            return 0.0;
    }
}

// The correct side first, then the student's; the correct side hides where the two agree.
fnd::Ref<UIQuizResultAnswerSheetCell> AnswersheetResultListView::resultCell(UITableView* table,
                                                                            const AQuestion& q) {
    const AAnswer* correct = Readers::correctAnswer(q);
    const AAnswer* student = mAnswers.answerOfKind(q);
    bool made = false;
    switch (q.GetType()) {
        case QUESTION_TYPE_CHOICE: {
            auto cell = dequeueCell<UIQuizResultChoiceCell>(table, kCellChoice, made);
            const auto right = Readers::choiceOf(correct);
            const auto mine = Readers::choiceOf(student);
            cell->setChoiceCount(q.ToChoiceQuestion()->GetChoiceCount());
            cell->setTeaChoiceAns(right);
            cell->setStuChoiceAns(mine);
            if (student && mine == right) cell->hideTeaAns();
            return cell;
        }
        case QUESTION_TYPE_TRUE_FALSE: {
            auto cell = dequeueCell<UIQuizResultTrueFalseCell>(table, kCellTrueFalse, made);
            const int32_t right = Readers::trueFalseOf(correct);
            const int32_t mine = Readers::trueFalseOf(student);
            setTrueFalse(*cell, right, true);
            setTrueFalse(*cell, mine, false);
            if (student && mine == right) cell->hideTeaAns();
            return cell;
        }
        case QUESTION_TYPE_COMPLETION: {
            const int32_t blanks = Readers::blankCountOf(q);
            auto cell = dequeueCell<UIQuizResultCompletionCell>(
                table, fnd::stringWithFormat(kCellCompletion, blanks), made);
            if (made) cell->setCurrentBlankCount(blanks);
            cell->setTeaContent(Readers::completionOf(q, correct));
            // The student's items as split: a count other than the blanks shows no line.
            const std::string& mine =
                student ? student->ToCompletionAnswer()->GetAnswer() : std::string();
            cell->setStuContent(mine.empty()
                                    ? std::vector<std::string>{}
                                    : CCompletionAnswer::AnswerStringToAnswerItem(mine, blanks));
            if (student && correct && mine == correct->ToCompletionAnswer()->GetAnswer())
                cell->hideTeaAns();
            return cell;
        }
        case QUESTION_TYPE_ESSAY: {
            auto cell = dequeueCell<UIQuizResultEssayCell>(table, kCellEssay, made);
            const std::string right = Readers::textOf(correct);
            const std::string mine = Readers::textOf(student);
            cell->setTeaContent(right);
            cell->setStuContent(mine);
            if (student && mine == right) cell->hideTeaAns();
            return cell;
        }
        case QUESTION_TYPE_HANDWRITING: {
            auto cell = dequeueCell<UIQuizResultHandWrittingCell>(table, kCellHandWritting, made);
            cell->setTeaAns(Readers::textOf(correct));
            cell->setStuAns(Readers::textOf(student));
            return cell;
        }
        default:
            return nullptr;
    }
}

fnd::Ref<UITableViewCell> AnswersheetResultListView::tableViewCellForRowAtIndexPath(
    UITableView* table, NSIndexPath ip) {
    const int32_t row = static_cast<int32_t>(ip.row());
    const AQuestion* q = mAnswerSheet.GetQuestion(row);
    fnd::Ref<UIQuizResultAnswerSheetCell> cell = q ? resultCell(table, *q) : nullptr;
    if (!cell) {
        // A kind without a result cell: an empty row of height 0.
        return answersheet::emptyCell(table);
    }
    cell->setIndex(row);
    const CStudentAnswer* answer = getAnswerAtIndex(q->GetIndex());
    cell->setScore(answer ? Readers::points(answer->GetScore()) : 0);
    return cell;
}
