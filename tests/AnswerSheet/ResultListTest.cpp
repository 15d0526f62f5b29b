// The result list and its cells: the rows of each kind filled from one student's answers,
// the correct side hidden only where the student's answer agrees with it, the points of each
// row and the total told to the delegate, reused cells that show only their own row, and a
// short correct list for a completion padded with empty lines.
#include <gtest/gtest.h>

#include <filesystem>

#include "Library/LibOcUtils/LocalizedText.h"
#include "View/AnswerSheet/AnswersheetResultListView.h"
#include "View/AnswerSheet/UIQuizResultChoiceCell.h"
#include "View/AnswerSheet/UIQuizResultCompletionCell.h"
#include "View/AnswerSheet/UIQuizResultEssayCell.h"
#include "View/AnswerSheet/UIQuizResultHandWrittingCell.h"
#include "View/AnswerSheet/UIQuizResultTrueFalseCell.h"
#include "tests/AnswerSheet/AnswerBuilders.h"
#include "tests/AnswerSheet/QuizPaperTestSupport.h"

namespace result_list_test {

constexpr tagCLIENTID kStudent{{2, 4, 6, 8, 10, 12}};
constexpr tagCLIENTID kOther{{2, 4, 6, 8, 10, 13}};
constexpr int32_t kIndexBase = 20;  // question index = kIndexBase + row

enum Row : int32_t {
    kChoiceWrong,
    kChoiceOrder,
    kTrueFalseRight,
    kOneBlankRight,
    kThreeBlanks,
    kEssayWrong,
    kHandwriting,
    kTrueFalseUnset,
    kRowCount
};

class RecordingScores : public NSObject, public ASResultListDelegate {
public:
    std::vector<int32_t> scores;
    void updateResultTitleScoreWith(int32_t score) override { scores.push_back(score); }
};

using answertest::Blanks;
using answertest::Chosen;
using answertest::Text;
using answertest::TrueFalse;

class ResultList : public quizpaper_test::ResultImagesTest {
protected:
    void TearDown() override {
        if (list) list->removeFromSuperview();
        list = nullptr;
        ResultImagesTest::TearDown();
    }

    // A sheet of every kind; the correct answers are the questions' own.
    void AddQuestions() {
        auto add = [&](QuestionPtr q) { questions.push_back(std::move(q)); };
        int32_t i = kIndexBase;
        add(std::make_shared<CChoiceQuestion>(Chosen({1}), i++, 4));
        add(std::make_shared<CChoiceQuestion>(Chosen({0, 2}), i++, 4));
        add(std::make_shared<CTrueFalseQuestion>(TrueFalse(CTrueFalseAnswer::AV_CORRECT), i++));
        add(std::make_shared<CCompletionQuestion>(Text<CCompletionAnswer>("x"), i++, 1));
        // The teacher's list has fewer items than the blanks.
        add(std::make_shared<CCompletionQuestion>(Text<CCompletionAnswer>(Blanks({"a", "b"})), i++,
                                                  3));
        add(std::make_shared<CEssayQuestion>(Text<CEssayAnswer>("Halves"), i++));
        add(std::make_shared<CHandWritingQuestion>(Text<CHandWritingAnswer>(teacherImage), i++));
        add(std::make_shared<CTrueFalseQuestion>(TrueFalse(CTrueFalseAnswer::AV_NULL), i++));
    }
    void Answer(const tagCLIENTID& who, int32_t row, std::unique_ptr<AAnswer> a, float score) {
        auto s = std::make_shared<CStudentAnswer>();
        s->SetStudentInfo("Ada", who);
        s->SetQuestionIndex(kIndexBase + row);
        s->SetAnswer(std::move(a));
        s->SetScore(score);
        answers.push_back(s);
    }
    void AddAnswers() {
        Answer(kOther, kChoiceWrong, Chosen({1}), 100);  // another student's: not shown
        Answer(kStudent, kChoiceWrong, Chosen({2}), 0);
        Answer(kStudent, kChoiceOrder, Chosen({2, 0}), 2.5f);
        Answer(kStudent, kTrueFalseRight, TrueFalse(CTrueFalseAnswer::AV_CORRECT), 2.5f);
        Answer(kStudent, kOneBlankRight, Text<CCompletionAnswer>("x"), -1);
        Answer(kStudent, kThreeBlanks, Text<CCompletionAnswer>(Blanks({"a", "c", "d"})), 1);
        Answer(kStudent, kEssayWrong, Text<CEssayAnswer>("Half"), 0);
        Answer(kStudent, kEssayWrong, Text<CEssayAnswer>("Second"), 1);  // shown: the first
        Answer(kStudent, kHandwriting, Text<CHandWritingAnswer>(studentImage), 3);
    }
    void Show(CGRect frame = {{0, 0}, {1024, 694}}) {
        CAnswerSheet sheet;
        sheet.SetName("Fractions");
        sheet.SetQuestions(questions);
        result.setAnswerSheet(sheet);
        result.setStudentAnswers(answers);
        list = fnd::make<AnswersheetResultListView>();
        list->initWithFrame(frame);
        list->setAsResultListDelegate(scores.get());
        root->view()->addSubview(list.get());
        list->setTestResultAndClientID(&result, kStudent);
        window()->layoutIfNeeded();
        runUntilIdle();
    }
    // The row's cell as the table makes it.
    template <class Cell>
    Cell* RowCell(int32_t row) {
        made = list->tableViewCellForRowAtIndexPath(list->tableView(),
                                                    NSIndexPath::indexPathForRowInSection(row, 0));
        return dynamic_cast<Cell*>(made.get());
    }
    CGFloat Height(int32_t row) {
        return list
            ->tableViewHeightForRowAtIndexPath(list->tableView(),
                                               NSIndexPath::indexPathForRowInSection(row, 0))
            .value_or(-1);
    }
    static std::string Score(int32_t points) {
        return oc::localizedFormat("IDS_ANSWERSHEET_STUDENT_SCORE", points);
    }

    std::vector<QuestionPtr> questions;
    std::vector<StudentAnswerPtr> answers;
    CAnswerSheetTestResult result;
    fnd::Ref<RecordingScores> scores = fnd::make<RecordingScores>();
    fnd::Ref<AnswersheetResultListView> list;
    fnd::Ref<UITableViewCell> made;
};

TEST_F(ResultList, RowsOfEveryKindShowTheStudentsAnswerAndTheCorrectOneWhereTheyDiffer) {
    AddQuestions();
    AddAnswers();
    Show();
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), kRowCount);
    EXPECT_EQ(scores->scores, (std::vector<int32_t>{10})) << "2.5 + 2.5 + 1 + 1 + 3";

    auto* choice = RowCell<UIQuizResultChoiceCell>(kChoiceWrong);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->numberLabel()->text(), "1.");
    EXPECT_TRUE(choice->studentButton(2)->isSelected());
    EXPECT_FALSE(choice->studentButton(1)->isSelected()) << "another student's answer";
    EXPECT_TRUE(choice->correctButton(1)->isSelected());
    EXPECT_FALSE(choice->correctButton(1)->isHidden());
    EXPECT_TRUE(choice->correctButton(4)->isHidden()) << "four choices";
    EXPECT_EQ(choice->scoreLabel()->text(), Score(0));

    choice = RowCell<UIQuizResultChoiceCell>(kChoiceOrder);
    ASSERT_NE(choice, nullptr);
    EXPECT_FALSE(choice->correctButton(0)->isHidden()) << "compared in stored order";
    EXPECT_EQ(choice->scoreLabel()->text(), Score(2)) << "2.5 truncated";

    auto* trueFalse = RowCell<UIQuizResultTrueFalseCell>(kTrueFalseRight);
    ASSERT_NE(trueFalse, nullptr);
    EXPECT_TRUE(trueFalse->studentTrue()->isSelected());
    EXPECT_FALSE(trueFalse->studentFalse()->isSelected());
    EXPECT_TRUE(trueFalse->correctTrue()->isHidden()) << "answered right";
    EXPECT_TRUE(trueFalse->correctFalse()->isHidden());

    auto* oneBlank = RowCell<UIQuizResultCompletionCell>(kOneBlankRight);
    ASSERT_NE(oneBlank, nullptr);
    EXPECT_EQ(oneBlank->studentLine(0)->text(), "x");
    EXPECT_TRUE(oneBlank->correctSide()->isHidden());
    EXPECT_EQ(oneBlank->scoreLabel()->text(), Score(0)) << "a negative score shows 0";

    auto* three = RowCell<UIQuizResultCompletionCell>(kThreeBlanks);
    ASSERT_NE(three, nullptr);
    ASSERT_EQ(three->blankCount(), 3);
    EXPECT_NE(three, oneBlank) << "no cell shared between blank counts";
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(three->studentLine(i)->text(), std::vector<std::string>({"a", "c", "d"})[i]);
    EXPECT_EQ(three->correctLine(0)->text(), "a");
    EXPECT_EQ(three->correctLine(1)->text(), "b");
    EXPECT_EQ(three->correctLine(2)->text(), "") << "the short correct list padded";
    EXPECT_FALSE(three->correctSide()->isHidden());

    auto* essay = RowCell<UIQuizResultEssayCell>(kEssayWrong);
    ASSERT_NE(essay, nullptr);
    EXPECT_EQ(essay->studentText()->text(), "Half") << "the first of two answers";
    EXPECT_EQ(essay->correctText()->text(), "Halves");
    EXPECT_FALSE(essay->correctText()->isHidden());

    auto* handwriting = RowCell<UIQuizResultHandWrittingCell>(kHandwriting);
    ASSERT_NE(handwriting, nullptr);
    EXPECT_NE(handwriting->imageView()->image(), nullptr);
    EXPECT_EQ(handwriting->correctPath(), teacherImage);
    EXPECT_EQ(handwriting->scoreLabel()->text(), Score(3));

    trueFalse = RowCell<UIQuizResultTrueFalseCell>(kTrueFalseUnset);
    ASSERT_NE(trueFalse, nullptr);
    EXPECT_FALSE(trueFalse->studentTrue()->isSelected());
    EXPECT_FALSE(trueFalse->studentFalse()->isSelected());
    EXPECT_TRUE(trueFalse->correctTrue()->isHidden()) << "a correct value neither true nor false";
    EXPECT_EQ(trueFalse->scoreLabel()->text(), Score(0)) << "no answer";
    EXPECT_EQ(trueFalse->numberLabel()->text(), "8.");

    const struct {
        Row row;
        CGFloat height;
    } heights[] = {{kChoiceWrong, 70},  {kTrueFalseRight, 70}, {kOneBlankRight, 78},
                   {kThreeBlanks, 226}, {kEssayWrong, 140},    {kHandwriting, 112}};
    for (const auto& h : heights) EXPECT_EQ(Height(h.row), h.height) << h.row;
}

TEST_F(ResultList, WithoutThisStudentsAnswersEveryRowShowsTheCorrectSideAndNoPoints) {
    AddQuestions();
    Answer(kOther, kChoiceWrong, Chosen({1}), 4);
    Show();
    EXPECT_EQ(scores->scores, (std::vector<int32_t>{0}));
    auto* choice = RowCell<UIQuizResultChoiceCell>(kChoiceWrong);
    ASSERT_NE(choice, nullptr);
    EXPECT_FALSE(choice->studentButton(1)->isSelected());
    EXPECT_FALSE(choice->correctButton(1)->isHidden());
    auto* blanks = RowCell<UIQuizResultCompletionCell>(kOneBlankRight);
    ASSERT_NE(blanks, nullptr);
    EXPECT_EQ(blanks->studentLine(0)->text(), "");
    EXPECT_FALSE(blanks->correctSide()->isHidden());
    auto* essay = RowCell<UIQuizResultEssayCell>(kEssayWrong);
    ASSERT_NE(essay, nullptr);
    EXPECT_EQ(essay->studentText()->text(), "");
    EXPECT_FALSE(essay->correctText()->isHidden());
    EXPECT_EQ(essay->scoreLabel()->text(), Score(0));
}

TEST_F(ResultList, WithoutAResultOnlyTheClientIsCleared) {
    AddQuestions();
    AddAnswers();
    Show();
    scores->scores.clear();
    list->setTestResultAndClientID(nullptr, kStudent);
    EXPECT_EQ(list->clientID(), tagCLIENTID{});
    EXPECT_TRUE(scores->scores.empty());
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), kRowCount) << "the rows stay";
}

// Even rows answered right (correct side hidden), odd rows wrong: after scrolling to the end
// and back, every visible row shows its own state, not a reused cell's.
TEST_F(ResultList, ReusedCellsShowOnlyTheirOwnRow) {
    constexpr int32_t kRows = 40;
    for (int32_t r = 0; r < kRows; ++r) {
        questions.push_back(std::make_shared<CChoiceQuestion>(Chosen({r % 4}), kIndexBase + r, 4));
        Answer(kStudent, r, Chosen({r % 2 == 0 ? r % 4 : (r + 1) % 4}), r % 2 == 0 ? 1 : 0);
    }
    Show();
    UITableView* table = list->tableView();
    table->scrollToRowAtIndexPathAtScrollPositionAnimated(
        NSIndexPath::indexPathForRowInSection(kRows - 1, 0), UITableViewScrollPositionBottom,
        false);
    window()->layoutIfNeeded();
    table->scrollToRowAtIndexPathAtScrollPositionAnimated(
        NSIndexPath::indexPathForRowInSection(0, 0), UITableViewScrollPositionTop, false);
    window()->layoutIfNeeded();
    const auto visible = table->indexPathsForVisibleRows();
    ASSERT_GT(visible.size(), 5u);
    for (const NSIndexPath& ip : visible) {
        const int32_t r = static_cast<int32_t>(ip.row());
        SCOPED_TRACE(r);
        auto* cell = dynamic_cast<UIQuizResultChoiceCell*>(table->cellForRowAtIndexPath(ip));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->numberLabel()->text(), std::to_string(r + 1) + ".");
        EXPECT_EQ(cell->correctButton(r % 4)->isHidden(), r % 2 == 0);
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t chosen = r % 2 == 0 ? r % 4 : (r + 1) % 4;
            EXPECT_EQ(cell->studentButton(i)->isSelected(), i == chosen) << i;
        }
        EXPECT_EQ(cell->scoreLabel()->text(), Score(r % 2 == 0 ? 1 : 0));
    }
}

TEST_F(ResultList, Snapshot) {
    AddQuestions();
    AddAnswers();
    Show({{0, 0}, {1024, 900}});
    expectSnapshot("answersheet_result_list", list.get());
}

// The cells on their own: the number and score labels, the choice marks within the count,
// the completion lines, the true/false marks, and the picture's viewer.
class ResultCells : public quizpaper_test::PopupHostTest {
protected:
    template <class Cell>
    fnd::Ref<Cell> Make() {
        auto cell = fnd::make<Cell>();
        cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, "cell");
        cell->setFrame({{0, 0}, {1024, 100}});
        return cell;
    }
};

TEST_F(ResultCells, EveryKindNumbersItsRowAndNeverShowsANegativeScore) {
    std::vector<fnd::Ref<UIQuizResultAnswerSheetCell>> cells{
        Make<UIQuizResultChoiceCell>(), Make<UIQuizResultTrueFalseCell>(),
        Make<UIQuizResultEssayCell>(), Make<UIQuizResultHandWrittingCell>()};
    auto blanks = Make<UIQuizResultCompletionCell>();
    blanks->setCurrentBlankCount(2);
    cells.push_back(blanks);
    for (const auto& cell : cells) {
        cell->setIndex(0);
        EXPECT_EQ(cell->numberLabel()->text(), "1.");
        EXPECT_EQ(cell->scoreLabel()->text(),
                  oc::localizedFormat("IDS_ANSWERSHEET_STUDENT_SCORE", 0));
        cell->setScore(-3);
        EXPECT_EQ(cell->score(), 0);
        cell->setScore(7);
        EXPECT_EQ(cell->scoreLabel()->text(),
                  oc::localizedFormat("IDS_ANSWERSHEET_STUDENT_SCORE", 7));
    }
}

TEST_F(ResultCells, ChoiceMarksOnlyWithinItsCount) {
    auto cell = Make<UIQuizResultChoiceCell>();
    cell->setChoiceCount(3);
    cell->setStuChoiceAns({1, 5});
    for (int32_t i = 0; i < UIQuizResultChoiceCell::kMaxChoices; ++i) {
        EXPECT_EQ(cell->studentButton(i)->isSelected(), i == 1) << i;
        EXPECT_EQ(cell->studentButton(i)->isHidden(), i >= 3) << i;
    }
    EXPECT_EQ(cell->studentButton(0)->titleForState(UIControlStateNormal), oc::localizedText("A"));
    cell->setChoiceCount(9);
    cell->setStuChoiceAns({0});
    EXPECT_FALSE(cell->studentButton(0)->isSelected()) << "beyond eight choices nothing marks";
    EXPECT_FALSE(cell->studentButton(7)->isHidden());
    cell->setChoiceCount(4);
    cell->setTeaChoiceAns({});
    for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(cell->correctButton(i)->isHidden()) << i;
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->correctScroll()->frame(), (CGRect{{500, 0}, {356, 70}}));
    EXPECT_EQ(cell->studentScroll()->contentSize(), (CGSize{4 * 70 + 6, 70}));
    EXPECT_EQ(cell->studentButton(2)->frame(), (CGRect{{140, 3}, {64, 64}}));
}

TEST_F(ResultCells, CompletionShowsTheStudentsLinesOnlyWhenOnePerBlank) {
    auto cell = Make<UIQuizResultCompletionCell>();
    cell->setCurrentBlankCount(2);
    EXPECT_EQ(cell->getHeight(), 152);
    cell->setStuContent({"1", "2"});
    EXPECT_EQ(cell->studentLine(0)->text(), "1");
    EXPECT_EQ(cell->studentLine(1)->text(), "2");
    cell->setStuContent({"1", "2", "3"});
    EXPECT_EQ(cell->studentLine(0)->text(), "");
    EXPECT_EQ(cell->studentLine(1)->text(), "");
    cell->setTeaContent({"only"});
    EXPECT_EQ(cell->correctLine(0)->text(), "only");
    EXPECT_EQ(cell->correctLine(1)->text(), "") << "a short correct list leaves the rest empty";
    cell->hideTeaAns();
    EXPECT_TRUE(cell->correctSide()->isHidden());
    cell->prepareForReuse();
    EXPECT_FALSE(cell->correctSide()->isHidden()) << "reused as new";
    EXPECT_EQ(cell->correctLine(0)->text(), "");
}

TEST_F(ResultCells, TrueFalseMarksEachSide) {
    auto cell = Make<UIQuizResultTrueFalseCell>();
    cell->setStuAnsWrong();
    cell->setTeaAnsRight();
    EXPECT_TRUE(cell->studentFalse()->isSelected());
    EXPECT_FALSE(cell->studentTrue()->isSelected());
    EXPECT_TRUE(cell->correctTrue()->isSelected());
    cell->setStuAnsEmpty();
    EXPECT_FALSE(cell->studentFalse()->isSelected());
    EXPECT_FALSE(cell->studentTrue()->isSelected());
}

TEST_F(ResultCells, APictureTapOpensTheViewerWithBothPictures) {
    const std::string picture = (std::filesystem::temp_directory_path() /
                                 ("result-cell-" + std::to_string(::getpid()) + ".png"))
                                    .string();
    quizpaper_test::WritePng(picture, UIImage::imageNamed("rightsymbol").get());
    auto cell = Make<UIQuizResultHandWrittingCell>();
    cell->setStuAns(picture);
    cell->setTeaAns(picture);
    EXPECT_NE(cell->imageView()->image(), nullptr);
    cell->clickImage(nullptr);
    ASSERT_NE(cell->viewer(), nullptr);
    EXPECT_NE(cell->viewer()->studentImage(), nullptr);
    EXPECT_NE(cell->viewer()->teacherImage(), nullptr);
    EXPECT_EQ(cell->viewer()->frame().size, (CGSize{900, 700}));
    cell->setStuAns((std::filesystem::temp_directory_path() / "no-such-picture.png").string());
    EXPECT_EQ(cell->imageView()->image(), nullptr);
    cell->viewer()->removeFromSuperview();
    std::filesystem::remove(picture);
}

}  // namespace result_list_test
