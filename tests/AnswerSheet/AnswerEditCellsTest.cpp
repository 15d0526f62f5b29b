// The edit cells on their own: the number label and selection colour, the choice buttons,
// the true/false pair, the completion blanks (contents, reports, return key, the 1024-unit
// limit), the essay area's 10240-unit limit and the handwriting thumbnail.
#include <gtest/gtest.h>

#include <fstream>

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/String.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/AnswerSheet/UIQuizEditChoiceCell.h"
#include "View/AnswerSheet/UIQuizEditCompletionCell.h"
#include "View/AnswerSheet/UIQuizEditEssayCell.h"
#include "View/AnswerSheet/UIQuizEditHandWrittingCell.h"
#include "View/AnswerSheet/UIQuizEditTrueFalseCell.h"
#include "tests/AnswerSheet/ImagePixels.h"

namespace {

class RecordingCells : public NSObject,
                       public UIQuizEditChoiceCellDelegate,
                       public UIQuizEditTrueFalseCellDelegate,
                       public UIQuizEditCompletionCellDelegate,
                       public UIQuizEditEssayCellDelegate,
                       public UIQuizEditHandWrittingCellDelegate {
public:
    std::vector<std::string> heard;
    std::vector<std::vector<std::string>> completions;
    std::vector<std::string> essays;
    void onChoiceCellBtnAnswerClickWithIndex(int32_t row, int32_t choice) override {
        heard.push_back("choice " + std::to_string(row) + " " + std::to_string(choice));
    }
    void onTrueFalseCellBtnTrueClick(int32_t row) override {
        heard.push_back("true " + std::to_string(row));
    }
    void onTrueFalseCellBtnFalseClick(int32_t row) override {
        heard.push_back("false " + std::to_string(row));
    }
    void onCompletionBlankGetFocusAtCellAndEditTop(int32_t row, double top) override {
        heard.push_back("blank focus " + std::to_string(row) + " " +
                        std::to_string(static_cast<int>(top)));
    }
    void onCompletionAnswerChanged(const std::vector<std::string>& texts) override {
        completions.push_back(texts);
    }
    void onCompletionAnswerChangedIndexAndAns(int32_t,
                                              const std::vector<std::string>& texts) override {
        completions.push_back(texts);
    }
    void onEssayBlankGetFocusAtCell(int32_t row) override {
        heard.push_back("essay focus " + std::to_string(row));
    }
    void onEssayAnswerChangedAtIndex(const std::string& text, int32_t) override {
        essays.push_back(text);
    }
    void onHandWrittingImageClickedAtWithAns(int32_t row, const std::string& path) override {
        heard.push_back("image " + std::to_string(row) + " " + path);
    }
};

class EditCells : public uik::test::UITestCase {
protected:
    template <class Cell>
    fnd::Ref<Cell> Place(fnd::Ref<Cell> cell, int32_t row) {
        cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, "Cell");
        cell->setIndex(row);
        cell->setFrame({{0, 0}, {700, cell->getHeight()}});
        window()->addSubview(cell.get());
        runUntilIdle();
        placed.push_back(cell);
        return cell;
    }
    void TearDown() override {
        for (auto& v : placed) v->removeFromSuperview();
        UITestCase::TearDown();
    }
    std::vector<fnd::Ref<UIView>> placed;
    fnd::Ref<RecordingCells> delegate = fnd::make<RecordingCells>();
};

TEST_F(EditCells, NumberAndSelectionColour) {
    auto cell = Place(fnd::make<UIQuizEditTrueFalseCell>(), 0);
    EXPECT_EQ(cell->numberLabel()->text(), "1.");
    EXPECT_EQ(cell->numberLabel()->frame(), (CGRect{{4, 0}, {35, 70}}));
    cell->setSelectedAnimated(true, false);
    EXPECT_EQ(cell->selectionStyle(), UITableViewCellSelectionStyleNone);
    CGFloat r, g, b, a;
    cell->backgroundColor()->getRedGreenBlueAlpha(&r, &g, &b, &a);
    EXPECT_NEAR(r * 255, 121, 0.5);
    EXPECT_NEAR(g * 255, 216, 0.5);
    EXPECT_NEAR(b * 255, 250, 0.5);
    cell->setSelectedAnimated(false, false);
    EXPECT_TRUE(cell->backgroundColor()->isEqual(UIColor::whiteColor().get()));
}

TEST_F(EditCells, ChoiceButtonsFollowTheCountAndTheListsAnswer) {
    auto cell = Place(fnd::make<UIQuizEditChoiceCell>(), 6);
    EXPECT_EQ(cell->choiceCount(), 4) << "before the list gives a count";
    cell->setQuizEditChoiceCellDelegate(delegate.get());
    cell->setChoiceCount(3);
    runUntilIdle();
    std::vector<std::string> titles;
    for (int32_t i = 0; i < UIQuizEditChoiceCell::kMaxChoices; ++i)
        if (!cell->choiceButton(i)->isHidden())
            titles.push_back(cell->choiceButton(i)->titleForState(UIControlStateNormal));
    EXPECT_EQ(titles, (std::vector<std::string>{oc::localizedText("A"), oc::localizedText("B"),
                                                oc::localizedText("C")}));
    EXPECT_EQ(cell->answerScrollView()->contentSize(), (CGSize{70 * 3 + 6, 64}));
    EXPECT_EQ(cell->choiceButton(2)->frame(), (CGRect{{140, 3}, {64, 64}}));

    cell->setChoiceAnswer({1, 5});
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(cell->choiceButton(i)->isSelected(), i == 1) << i;
    tap(cell->choiceButton(2));
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"choice 6 2"});
    EXPECT_FALSE(cell->choiceButton(2)->isSelected()) << "only the list changes the buttons";

    for (int32_t count : {0, 9}) {
        cell->setChoiceCount(count);
        cell->setChoiceAnswer({0});
        EXPECT_FALSE(cell->choiceButton(0)->isSelected()) << count;
    }
}

TEST_F(EditCells, TrueFalseButtonsShowWhatTheListSays) {
    auto cell = Place(fnd::make<UIQuizEditTrueFalseCell>(), 2);
    cell->setQuizEditTrueFalseCellDelegate(delegate.get());
    tap(cell->trueButton());
    tap(cell->falseButton());
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"true 2", "false 2"}));
    const struct {
        void (UIQuizEditTrueFalseCell::*set)();
        bool trueOn, falseOn;
    } states[] = {{&UIQuizEditTrueFalseCell::setAnswerCorrect, true, false},
                  {&UIQuizEditTrueFalseCell::setAnswerWrong, false, true},
                  {&UIQuizEditTrueFalseCell::setAnswerNull, false, false}};
    for (const auto& s : states) {
        (cell.get()->*s.set)();
        EXPECT_EQ(cell->trueButton()->isSelected(), s.trueOn);
        EXPECT_EQ(cell->falseButton()->isSelected(), s.falseOn);
    }
}

TEST_F(EditCells, CompletionBlanksReportEveryKeystrokeAndMoveOnReturn) {
    auto made = fnd::make<UIQuizEditCompletionCell>();
    made->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, "CellCompletion3");
    made->setCurrentBlankCount(3);
    auto cell = Place(made, 1);
    cell->setQuizEditCompletionCellDelegate(delegate.get());
    EXPECT_EQ(cell->getHeight(), 74 * 3 + 4);
    EXPECT_EQ(frameInWindow(cell->field(1)), (CGRect{{45 + 35, 4 + 74 + 15}, {700 - 51 - 41, 40}}));

    cell->setContent({"a", "b"});  // not one text per blank: ignored
    EXPECT_EQ(cell->field(0)->text(), "");
    cell->setContent({"a", "b", "c"});
    EXPECT_EQ(cell->field(2)->text(), "c");

    typeInto(cell->field(0), "xy");
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"blank focus 1 19"});
    EXPECT_EQ(delegate->completions,
              (std::vector<std::vector<std::string>>{{"ax", "b", "c"}, {"axy", "b", "c"}}));
    delegate->completions.clear();
    pressReturn();
    EXPECT_TRUE(cell->field(1)->isFirstResponder()) << "return moves to the next blank";
    EXPECT_EQ(delegate->completions, (std::vector<std::vector<std::string>>{{"axy", "b", "c"}}))
        << "ending a blank reports the texts once more";
    tap(cell->field(2));
    pressReturn();
    EXPECT_FALSE(cell->field(2)->isFirstResponder()) << "return in the last blank ends editing";
    EXPECT_EQ(cell->field(2)->text(), "c") << "the return key inserts nothing";
}

TEST_F(EditCells, TextLimitsCountUtf16UnitsAndRefuseAPasteWhole) {
    auto made = fnd::make<UIQuizEditCompletionCell>();
    made->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, "CellCompletion1");
    made->setCurrentBlankCount(1);
    auto blank = Place(made, 0);
    // 1,022 units: "é" is one unit, the emoji two.
    blank->setContent({std::string(1018, 'a') + "é" + "\xF0\x9F\x98\x80" + "b"});
    tap(blank->field(0));
    typeText("c");
    EXPECT_EQ(fnd::utf16Length(blank->field(0)->text()), 1023u);
    typeText("d");  // the 1024th unit
    EXPECT_EQ(fnd::utf16Length(blank->field(0)->text()), 1023u);
    blank->field(0)->resignFirstResponder();

    auto essay = Place(fnd::make<UIQuizEditEssayCell>(), 3);
    essay->setQuizEditEssayCellDelegate(delegate.get());
    essay->setContent(std::string(10230, 'e'));
    tap(essay->textView());
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"essay focus 3"});
    paste("0123456789");  // would make 10240
    EXPECT_EQ(essay->textView()->text().size(), 10230u) << "refused whole";
    paste("012345678");
    EXPECT_EQ(essay->textView()->text().size(), 10239u);
    EXPECT_EQ(delegate->essays.back(), essay->textView()->text());
    EXPECT_EQ(essay->textView()->frame(), (CGRect{{45, 4}, {700 - 51, 140 - 10}}));
}

TEST_F(EditCells, AHandwritingThumbnailWithoutAFileIsAnEmptyFrameThatStillReports) {
    auto cell = Place(fnd::make<UIQuizEditHandWrittingCell>(), 4);
    cell->setQuizEditHandWrittingCellDelegate(delegate.get());
    cell->setHandWrittingImage("/no/such/drawing.png");
    EXPECT_EQ(cell->imageView()->image(), nullptr);
    EXPECT_EQ(cell->imageView()->frame(), (CGRect{{45, 6}, {120, 100}}));
    EXPECT_EQ(cell->imageView()->layer()->borderWidth(), 2);
    tap(cell->imageView());
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"image 4 /no/such/drawing.png"});
}

// The thumbnail shows every stroke of the thinnest pen the saved picture has: two-pixel lines
// across an 800×600 answer, wherever they lie, each darkens its row of the 120×90 thumbnail.
TEST_F(EditCells, TheHandwritingThumbnailKeepsThinStrokes) {
    constexpr int kLines[] = {101, 203, 305, 407, 509};
    UIGraphicsBeginImageContextWithOptions({800, 600}, true, 1);
    CGContext* c = UIGraphicsGetCurrentContext();
    c->setFillColorWithColor(UIColor::whiteColor().get());
    c->fillRect({{0, 0}, {800, 600}});
    c->setFillColorWithColor(UIColor::blackColor().get());
    for (int y : kLines) c->fillRect({{0, CGFloat(y)}, {800, 2}});
    const fnd::Ref<UIImage> answer = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    const std::string path = fnd::AppPaths::documents() + "/answer.png";
    const fnd::Data png = UIImagePNGRepresentation(answer.get());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    auto cell = Place(fnd::make<UIQuizEditHandWrittingCell>(), 4);
    cell->setHandWrittingImage(path);
    const fnd::Ref<UIImage> shown =
        UIImage::imageWithContentsOfFile(snapshot("handwriting-thin-strokes", cell->imageView()));
    ASSERT_TRUE(shown);
    const handwriting_test::ImagePixels pixels(shown.get());
    // The picture fills the frame's width, 90 of its 100 points high, centred.
    for (int y : kLines) {
        const int row = 5 + int(y * 0.15);
        int darkest = 255;
        for (int at = row - 2; at <= row + 2; ++at)
            darkest = std::min<int>(darkest, int(pixels.at(60, at) & 0xFF));
        EXPECT_LT(darkest, 200) << "the line at " << y;
    }
}

}  // namespace
