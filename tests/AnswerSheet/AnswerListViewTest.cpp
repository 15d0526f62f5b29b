// The answer list over the teacher's side of a quiz: row heights by kind; edits stored in the
// shared questions, sent as one-answer streams through the work's transaction on the virtual
// network and written to the answers file; only real text changes going out; the unanswered
// count; previous and next; the quiz paper's notifications; answers that cannot be encoded.
#include <gtest/gtest.h>

#include <filesystem>

#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"
#include "tests/AnswerSheet/AnswerBuilders.h"
#include "tests/AnswerSheet/AnswerListTestSupport.h"

namespace answerlist_test {
namespace {

class RecordingListDelegate : public NSObject, public ASListDelegate {
public:
    std::vector<std::pair<int32_t, std::string>> heard;
    void showHandWrittingViewAtAndAnswer(int32_t row, const std::string& path) override {
        heard.emplace_back(row, path);
    }
};

using answertest::Chosen;
using answertest::Text;
using answertest::TrueFalse;

std::unique_ptr<AAnswer> ValidAnswerFor(QUESTION_TYPE type) {
    switch (type) {
        case QUESTION_TYPE_CHOICE:
            return Chosen({0});
        case QUESTION_TYPE_TRUE_FALSE:
            return TrueFalse(CTrueFalseAnswer::AV_WRONG);
        case QUESTION_TYPE_COMPLETION:
            return Text<CCompletionAnswer>("a");
        case QUESTION_TYPE_ESSAY:
            return Text<CEssayAnswer>("b");
        default:
            return Text<CHandWritingAnswer>("/c.png");
    }
}

// A piece as the teacher reads it: the question, the declared length and the bytes.
struct Sent {
    uint32_t question;
    uint32_t length;
    std::vector<uint8_t> bytes;
    bool operator==(const Sent&) const = default;
};
void PrintTo(const Sent& s, std::ostream* os) {
    *os << "{question " << s.question << ", length " << s.length << ", " << s.bytes.size()
        << " bytes}";
}
std::vector<Sent> AsSent(const std::vector<AnswerPiece>& pieces) {
    std::vector<Sent> out;
    for (const AnswerPiece& p : pieces)
        out.push_back({p.question, p.answerLength, {p.piece.begin(), p.piece.end()}});
    return out;
}
Sent Whole(int32_t row, const AAnswer& answer) {
    const std::vector<uint8_t> bytes = Encoded(kIndexBase + row, answer);
    return {static_cast<uint32_t>(kIndexBase + row), static_cast<uint32_t>(bytes.size()), bytes};
}

class AnswerList : public AnswerListTest {};

TEST_F(AnswerList, RowsTakeTheHeightAndEditorOfTheirKind) {
    UITableView* table = list->tableView();
    const CGFloat heights[] = {70, 70, 74 * kBlanks + 4, 140, 112};
    for (int32_t row = 0; row < 5; ++row)
        EXPECT_EQ(
            table->rectForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(row, 0)).size.height,
            heights[row])
            << row;
    EXPECT_NE(CellAt<UIQuizEditChoiceCell>(kChoiceRow), nullptr);
    EXPECT_NE(CellAt<UIQuizEditTrueFalseCell>(kTrueFalseRow), nullptr);
    ASSERT_NE(CellAt<UIQuizEditCompletionCell>(kCompletionRow), nullptr);
    EXPECT_EQ(CellAt<UIQuizEditCompletionCell>(kCompletionRow)->blankCount(), kBlanks);
    EXPECT_NE(CellAt<UIQuizEditEssayCell>(kEssayRow), nullptr);
    EXPECT_NE(CellAt<UIQuizEditHandWrittingCell>(kHandwritingRow), nullptr);
    EXPECT_EQ(CellAt<UIQuizEditChoiceCell>(kChoiceRow)->numberLabel()->text(), "1.");
}

TEST_F(AnswerList, ChoiceAndTrueFalseTapsAreStoredSentAndWritten) {
    UIQuizEditChoiceCell* choice = CellAt<UIQuizEditChoiceCell>(kChoiceRow);
    tap(choice->choiceButton(2));
    tap(choice->choiceButton(0));
    EXPECT_EQ(Question(kChoiceRow)->GetAnswer()->ToChoiceAnswer()->GetChoiceIndex(),
              (std::vector<int32_t>{0, 2}))
        << "several letters at once, in index order";
    EXPECT_TRUE(CellAt<UIQuizEditChoiceCell>(kChoiceRow)->choiceButton(0)->isSelected());
    EXPECT_FALSE(CellAt<UIQuizEditChoiceCell>(kChoiceRow)->choiceButton(1)->isSelected());
    EXPECT_TRUE(CellAt<UIQuizEditChoiceCell>(kChoiceRow)->choiceButton(2)->isSelected());

    UIQuizEditTrueFalseCell* tf = CellAt<UIQuizEditTrueFalseCell>(kTrueFalseRow);
    tap(tf->trueButton());
    tap(CellAt<UIQuizEditTrueFalseCell>(kTrueFalseRow)->trueButton());  // clears the answer
    EXPECT_EQ(Question(kTrueFalseRow)->GetAnswer()->ToTrueFalseAnswer()->GetAnswer(),
              CTrueFalseAnswer::AV_NULL);
    EXPECT_FALSE(CellAt<UIQuizEditTrueFalseCell>(kTrueFalseRow)->trueButton()->isSelected());
    tap(CellAt<UIQuizEditTrueFalseCell>(kTrueFalseRow)->falseButton());
    EXPECT_TRUE(CellAt<UIQuizEditTrueFalseCell>(kTrueFalseRow)->falseButton()->isSelected());
    EXPECT_EQ(list->currentRow(), kTrueFalseRow);

    EXPECT_EQ(
        AsSent(TakeSentAnswers()),
        (std::vector<Sent>{Whole(kChoiceRow, *Chosen({2})), Whole(kChoiceRow, *Chosen({0, 2})),
                           Whole(kTrueFalseRow, *TrueFalse(CTrueFalseAnswer::AV_CORRECT)),
                           Whole(kTrueFalseRow, *TrueFalse(CTrueFalseAnswer::AV_NULL)),
                           Whole(kTrueFalseRow, *TrueFalse(CTrueFalseAnswer::AV_WRONG))}))
        << "a cleared answer goes out as the question's index alone";

    std::vector<QuestionPtr> expected = FiveKinds();
    expected[kChoiceRow]->SetAnswer(Chosen({0, 2}));
    expected[kTrueFalseRow]->SetAnswer(TrueFalse(CTrueFalseAnswer::AV_WRONG));
    EXPECT_EQ(AnswersFile(), ExpectedAnswersFile(expected));
}

TEST_F(AnswerList, TypedTextsGoOutOnlyWhenTheyChange) {
    UIQuizEditCompletionCell* completion = CellAt<UIQuizEditCompletionCell>(kCompletionRow);
    typeInto(completion->field(1), "x");
    pressReturn();  // the last blank: editing ends and reports the same texts again
    EXPECT_EQ(Question(kCompletionRow)->GetAnswer()->ToCompletionAnswer()->GetAnswer(),
              CCompletionAnswer::AnswerItemToAnswerString({"", "x"}));
    tap(CellAt<UIQuizEditEssayCell>(kEssayRow)->textView());
    typeText("Hi");
    EXPECT_EQ(Question(kEssayRow)->GetAnswer()->ToEssayAnswer()->GetAnswer(), "Hi");
    EXPECT_EQ(
        AsSent(TakeSentAnswers()),
        (std::vector<Sent>{
            Whole(kCompletionRow,
                  *Text<CCompletionAnswer>(CCompletionAnswer::AnswerItemToAnswerString({"", "x"}))),
            Whole(kEssayRow, *Text<CEssayAnswer>("H")),
            Whole(kEssayRow, *Text<CEssayAnswer>("Hi"))}));

    // The same text again from the paper sends nothing and leaves the file alone.
    std::filesystem::remove(answersPath);
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        "alertEssayEdit", nullptr, {{"text", "Hi"}, {"index", kEssayRow}});
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        "alertCompletionEdit", nullptr, {{"text", fnd::Array{"", "x"}}, {"index", kCompletionRow}});
    EXPECT_TRUE(TakeSentAnswers().empty());
    EXPECT_FALSE(std::filesystem::exists(answersPath));

    // Typing kept the keyboard though the count's new text laid the list out again; a new
    // size of the list closes it.
    tap(CellAt<UIQuizEditEssayCell>(kEssayRow)->textView());
    ASSERT_TRUE(CellAt<UIQuizEditEssayCell>(kEssayRow)->textView()->isFirstResponder());
    list->setFrame({{0, 0}, {800, 700}});
    runUntilIdle();
    EXPECT_FALSE(CellAt<UIQuizEditEssayCell>(kEssayRow)->textView()->isFirstResponder());
}

TEST_F(AnswerList, LongAnswersGoOutByTheirFirstPieceAndDeclaredLength) {
    const std::string essay(700, 'e');  // 1,400 bytes of UTF-16
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        "alertEssayEdit", nullptr, {{"text", essay}, {"index", kEssayRow}});
    const std::string image =
        WriteHandwritingImage(tempRoot() + "/Documents/Quiz/AnswerSheet/hand.png");
    list->updateHandWrittingCellAtWithAns(kHandwritingRow, image);
    runUntilIdle();
    EXPECT_NE(CellAt<UIQuizEditHandWrittingCell>(kHandwritingRow)->imageView()->image(), nullptr);

    const std::vector<AnswerPiece> pieces = TakeSentAnswers();
    ASSERT_EQ(pieces.size(), 2u);
    const std::pair<int32_t, std::unique_ptr<AAnswer>> answers[] = {
        {kEssayRow, Text<CEssayAnswer>(essay)}, {kHandwritingRow, Text<CHandWritingAnswer>(image)}};
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::vector<uint8_t> whole =
            Encoded(kIndexBase + answers[i].first, *answers[i].second);
        ASSERT_GT(whole.size(), 1024u);
        EXPECT_EQ(pieces[i].question, static_cast<uint32_t>(kIndexBase + answers[i].first));
        EXPECT_EQ(pieces[i].answerLength, whole.size());
        EXPECT_EQ(std::vector<uint8_t>(pieces[i].piece.begin(), pieces[i].piece.end()),
                  std::vector<uint8_t>(whole.begin(), whole.begin() + 1024));
    }
    std::vector<QuestionPtr> expected = FiveKinds();
    expected[kEssayRow]->SetAnswer(Text<CEssayAnswer>(essay));
    expected[kHandwritingRow]->SetAnswer(Text<CHandWritingAnswer>(image));
    EXPECT_EQ(AnswersFile(), ExpectedAnswersFile(expected));
}

TEST_F(AnswerList, AnAnswerThatCannotBeEncodedIsReportedInsteadOfSentEmpty) {
    const std::string missing = tempRoot() + "/Documents/no-such-drawing.png";
    list->updateHandWrittingCellAtWithAns(kHandwritingRow, missing);
    runUntilIdle();
    EXPECT_TRUE(TakeSentAnswers().empty());
    EXPECT_NE(findByText(oc::localizedFormat("IDS_ANSWERSHEET_SEND_FAILED", kHandwritingRow + 1)),
              nullptr)
        << dumpTree();
    EXPECT_EQ(CellAt<UIQuizEditHandWrittingCell>(kHandwritingRow)->imagePath(), missing);
    advance(EventMessageView::kShownSeconds + EventMessageView::kSlideSeconds + 1);
}

TEST_F(AnswerList, AnEssayEmptiedOnThePaperIsEmptiedInItsCellToo) {
    tap(CellAt<UIQuizEditEssayCell>(kEssayRow)->textView());
    typeText("old");
    list->endEditing(true);
    TakeSentAnswers();
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        "alertEssayEdit", nullptr, {{"text", ""}, {"index", kEssayRow}});
    runUntilIdle();
    EXPECT_EQ(Question(kEssayRow)->GetAnswer()->ToEssayAnswer()->GetAnswer(), "");
    EXPECT_EQ(CellAt<UIQuizEditEssayCell>(kEssayRow)->textView()->text(), "");
    EXPECT_EQ(AsSent(TakeSentAnswers()),
              (std::vector<Sent>{Whole(kEssayRow, *Text<CEssayAnswer>(""))}));
}

// The row being answered is highlighted, and the list scrolled, for its paper only: the next
// paper set on the same list starts at the top with no row selected.
TEST_F(AnswerList, ANewSheetStartsAtTheTopWithNoRowSelected) {
    tap(CellAt<UIQuizEditEssayCell>(kEssayRow)->textView());
    ASSERT_EQ(list->tableView()->indexPathForSelectedRow(), answersheet::rowPath(kEssayRow));
    list->endEditing(true);
    list->tableView()->setContentOffset({0, 40});
    CAnswerSheet next;
    next.SetQuestions(FiveKinds());
    list->setAnswerSheetAndAnswerPath(&next, answersPath);
    runUntilIdle();
    EXPECT_EQ(list->tableView()->indexPathForSelectedRow(), std::nullopt);
    EXPECT_EQ(list->tableView()->contentOffset(), (CGPoint{0, 0}));
    EXPECT_EQ(list->currentRow(), -1);
}

TEST_F(AnswerList, TheUnansweredCountDrivesTheBarButtons) {
    const auto countText = [](int n) { return oc::localizedFormat("IDS_ANSWER_NOANSWERCOUNT", n); };
    EXPECT_EQ(list->noAnswerCountLabel()->text(), countText(5));
    EXPECT_TRUE(list->nextButton()->isEnabled());
    tap(CellAt<UIQuizEditChoiceCell>(kChoiceRow)->choiceButton(1));
    EXPECT_EQ(list->noAnswerCountLabel()->text(), countText(4));

    std::vector<QuestionPtr> answered = FiveKinds();
    for (const QuestionPtr& q : answered) q->SetAnswer(ValidAnswerFor(q->GetType()));
    ShowSheet(answered);
    EXPECT_EQ(list->noAnswerCountLabel()->text(), countText(0));
    EXPECT_FALSE(list->prevButton()->isEnabled());
    EXPECT_FALSE(list->nextButton()->isEnabled());
    ShowSheet({});
    EXPECT_FALSE(list->nextButton()->isEnabled()) << "an empty sheet has nothing to go to";

    for (CGFloat width : {200.0, 201.0}) {
        list->setFrame({{0, 0}, {width, 600}});
        runUntilIdle();
        EXPECT_EQ(list->nextButton()->isHidden(), width <= 200) << width;
        EXPECT_EQ(list->prevButton()->isHidden(), width <= 200) << width;
    }
}

TEST_F(AnswerList, PreviousAndNextGoToUnansweredRowsAndScrollToThem) {
    ShowSheet(FiveKinds(10));  // 15 rows, taller than the table
    const int32_t last = 14;
    const auto selected = [&] {
        auto ip = list->tableView()->indexPathForSelectedRow();
        return ip ? static_cast<int32_t>(ip->row()) : -1;
    };
    tap(list->nextButton());
    EXPECT_EQ(selected(), 0) << "next with no focused row starts at the first";
    tap(list->prevButton());
    EXPECT_EQ(selected(), last) << "previous from the first row wraps to the last";
    EXPECT_GT(list->tableView()->contentOffset().y, 0) << "scrolled to the last row";
    EXPECT_NE(
        list->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(last, 0)),
        nullptr);
    tap(list->nextButton());
    EXPECT_EQ(selected(), 0) << "next from the last row wraps to the first";

    for (int32_t row = 1; row <= last; ++row)  // all but the focused row answered
        Question(row)->SetAnswer(ValidAnswerFor(Question(row)->GetType()));
    tap(list->nextButton());
    EXPECT_EQ(selected(), 0) << "the only unanswered row is the focused one";
    tap(list->prevButton());
    EXPECT_EQ(selected(), 0);
}

TEST_F(AnswerList, TheKeyboardBringsTheEditedBlankOrEssayToTheTop) {
    ShowSheet(FiveKinds(10));
    UITableView* table = list->tableView();
    const auto rowTop = [&](int32_t row) {
        return table->rectForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(row, 0)).origin.y;
    };
    tap(CellAt<UIQuizEditCompletionCell>(kCompletionRow)->field(1));
    advance(1);  // the keyboard slides in, then says it is shown
    EXPECT_EQ(table->contentOffset().y, rowTop(kCompletionRow) + (4 + 74 + 15) - 10)
        << "the second blank 10 points below the table's top";
    list->endEditing(true);
    advance(1);
    tap(CellAt<UIQuizEditEssayCell>(kEssayRow)->textView());
    advance(1);
    EXPECT_EQ(table->contentOffset().y, rowTop(kEssayRow)) << "the essay row at the top";
    list->endEditing(true);
    advance(1);
}

TEST_F(AnswerList, ThePapersNotificationsActAsTheRowsOwnEdits) {
    std::vector<int64_t> focus, answered;
    fnd::ObserverToken focusToken =
        NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            "QuesListQuesFocusChanged", nullptr, nullptr,
            [&](NSNotification* n) { focus.push_back(n->userInfo().at("index").toInt()); });
    fnd::ObserverToken answerToken =
        NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            "QuesListAnswerChanged", nullptr, nullptr,
            [&](NSNotification* n) { answered.push_back(n->userInfo().at("index").toInt()); });
    auto& centre = NSNotificationCenter::defaultCenter();
    centre.postNotificationNameObjectUserInfo("alertChoiceClicked", nullptr,
                                              {{"index", kChoiceRow}, {"ans", 3}});
    centre.postNotificationNameObjectUserInfo("alertChoiceClicked", nullptr,
                                              {{"index", kChoiceRow}, {"ans", 1}});
    centre.postNotificationNameObjectUserInfo("alertTrueFalseClicked", nullptr,
                                              {{"index", kTrueFalseRow}, {"bool", false}});
    centre.postNotificationNameObjectUserInfo(
        "alertCompletionEdit", nullptr,
        {{"text", fnd::Array{"p", "q"}}, {"index", kCompletionRow}});
    centre.postNotificationNameObjectUserInfo("alertCompletionEdit", nullptr,
                                              {{"text", fnd::Array{}}, {"index", kCompletionRow}});
    runUntilIdle();
    EXPECT_EQ(Question(kChoiceRow)->GetAnswer()->ToChoiceAnswer()->GetChoiceIndex(),
              (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(Question(kTrueFalseRow)->GetAnswer()->ToTrueFalseAnswer()->GetAnswer(),
              CTrueFalseAnswer::AV_WRONG);
    EXPECT_EQ(CellAt<UIQuizEditCompletionCell>(kCompletionRow)->field(1)->text(), "q");
    EXPECT_EQ(TakeSentAnswers().size(), 4u) << "an empty completion change sends nothing";
    EXPECT_EQ(focus, (std::vector<int64_t>{kChoiceRow, kTrueFalseRow}))
        << "posted on the first focus and on each change of row only";
    EXPECT_TRUE(answered.empty()) << "a sheet without paper images keeps the paper out of it";

    ShowSheet(FiveKinds(), {tempRoot() + "/page1.png"});
    focus.clear();
    centre.postNotificationNameObjectUserInfo("alertTrueFalseClicked", nullptr,
                                              {{"index", kTrueFalseRow}, {"bool", true}});
    EXPECT_EQ(answered, (std::vector<int64_t>{kTrueFalseRow}));

    // A click on the paper focuses the row and leaves the open editor alone once.
    tap(CellAt<UIQuizEditEssayCell>(kEssayRow)->textView());
    ASSERT_TRUE(CellAt<UIQuizEditEssayCell>(kEssayRow)->textView()->isFirstResponder());
    centre.postNotificationNameObjectUserInfo("quesViewClicked", nullptr, {{"index", kChoiceRow}});
    EXPECT_EQ(list->currentRow(), kChoiceRow);
    EXPECT_TRUE(CellAt<UIQuizEditEssayCell>(kEssayRow)->textView()->isFirstResponder());
    centre.postNotificationNameObjectUserInfo("alertChoiceClicked", nullptr,
                                              {{"index", kChoiceRow}, {"ans", 0}});
    EXPECT_FALSE(CellAt<UIQuizEditEssayCell>(kEssayRow)->textView()->isFirstResponder())
        << "the mark is spent: a choice row ends editing again";
    EXPECT_EQ(focus, (std::vector<int64_t>{kTrueFalseRow, kEssayRow, kChoiceRow}));

    list->dismiss();
    centre.postNotificationNameObjectUserInfo("alertChoiceClicked", nullptr,
                                              {{"index", kChoiceRow}, {"ans", 2}});
    EXPECT_EQ(Question(kChoiceRow)->GetAnswer()->ToChoiceAnswer()->GetChoiceIndex(),
              (std::vector<int32_t>{0}))
        << "a dismissed list hears nothing";
}

TEST_F(AnswerList, TheHandwritingThumbnailOpensTheEditor) {
    auto delegate = fnd::make<RecordingListDelegate>();
    list->setAsListDelegate(delegate.get());
    const std::string image =
        WriteHandwritingImage(tempRoot() + "/Documents/Quiz/AnswerSheet/hand.png");
    list->updateHandWrittingCellAtWithAns(kHandwritingRow, image);
    runUntilIdle();
    tap(CellAt<UIQuizEditHandWrittingCell>(kHandwritingRow)->imageView());
    EXPECT_EQ(delegate->heard,
              (std::vector<std::pair<int32_t, std::string>>{{kHandwritingRow, image}}));
    EXPECT_EQ(list->currentRow(), kHandwritingRow);
}

TEST_F(AnswerList, SnapshotWithEveryKindOfCell) {
    Question(kChoiceRow)->SetAnswer(Chosen({1, 3}));
    Question(kTrueFalseRow)->SetAnswer(TrueFalse(CTrueFalseAnswer::AV_CORRECT));
    Question(kCompletionRow)
        ->SetAnswer(
            Text<CCompletionAnswer>(CCompletionAnswer::AnswerItemToAnswerString({"3/4", "0.75"})));
    Question(kEssayRow)->SetAnswer(Text<CEssayAnswer>("Halving both parts keeps the ratio."));
    Question(kHandwritingRow)
        ->SetAnswer(Text<CHandWritingAnswer>(
            WriteHandwritingImage(tempRoot() + "/Documents/Quiz/AnswerSheet/hand.png")));
    ShowSheet(sheet.GetQuestion());
    tap(CellAt<UIQuizEditTrueFalseCell>(kTrueFalseRow)->falseButton());
    runUntilIdle();
    expectSnapshot("answersheet-list", list.get());
}

}  // namespace
}  // namespace answerlist_test
