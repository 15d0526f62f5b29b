// The student frame's tools: the popups with their left arrows beside the vertical toolbar,
// what the menu items give the co-draw canvas, the marks, the clear confirmation, the picture
// popup, and the return to the previous tool after a one-shot tool.
#include <gtest/gtest.h>

#include <functional>

#include "tests/Whiteboard/ScopedIdiom.h"
#include "tests/Whiteboard/StudentFrameFixture.h"
#include "tests/Whiteboard/ToolBarProbes.h"

namespace {

using Bar = wbDrawToolBar;
using wbtest::Selected;
using wbtest::StudentFrameTest;

class StudentToolsTest : public StudentFrameTest {
protected:
    void SetUp() override {
        StudentFrameTest::SetUp();
        BecomeOperator(true);
    }
    UIButton* ToolButton(int tag) const { return wbtest::ToolButton(frame->toolBar(), tag); }
    bool Marked(int tag) const { return wbtest::ItemMarked(frame->toolBar(), tag); }
    popMenuView* Open(int tag) {
        ToolButton(tag)->sendActionsForControlEvents(UIControlEventTouchUpInside);
        return frame->popupForTag(tag);
    }
    void Choose(int button, menuContentView* list, int tag) {
        Open(button);
        tap(list->findItemByTag(tag));
    }
    std::array<int, 4> Widths() const { return wbtest::Widths(frame->widthList()); }
};

TEST_F(StudentToolsTest, PopupsOpenBesideTheirButtonsWithLeftArrows) {
    for (int tag : {Bar::kDraw, Bar::kShape, Bar::kWidth, Bar::kColor, Bar::kErase, Bar::kInsert,
                    Bar::kMore}) {
        SCOPED_TRACE(tag);
        popMenuView* popup = Open(tag);
        ASSERT_NE(popup->superview(), nullptr);
        EXPECT_EQ(popup->arrowDirection(), popMenuView::kLeft);
        EXPECT_FALSE(popup->contentView()->isHidden());
        const CGRect shown = frameInWindow(popup);
        const CGRect button = frameInWindow(ToolButton(tag));
        EXPECT_EQ(shown.origin.x, frameInWindow(frame->toolBarStrip()).size.width + 10);
        EXPECT_NEAR(CGRectGetMidY(shown), CGRectGetMidY(button), 1) << "centred on its button";
        popup->touchCatcher()->sendActionsForControlEvents(UIControlEventTouchDown);
        EXPECT_EQ(popup->superview(), nullptr);
    }
}

TEST_F(StudentToolsTest, OffThePadTheMorePopupHasNoArrowAndSitsOnTheScreensBottom) {
    frame->dismissAllDlg();
    frame->removeFromSuperview();
    wbtest::ScopedIdiom phone(UIUserInterfaceIdiomPhone);
    frame = fnd::make<WBStudentFrameView>();
    frame->initWithFrame(kFrameRect);
    window()->addSubview(frame.get());
    BecomeOperator(true);
    popMenuView* more = Open(Bar::kMore);
    EXPECT_EQ(more->arrowDirection(), 5);
    EXPECT_EQ(CGRectGetMaxY(frameInWindow(more)), UIScreen::mainScreen()->bounds().size.height);
}

struct BrushRow {
    int item;
    int type;
    std::array<int, 4> widths;
};

TEST_F(StudentToolsTest, BrushItemsGiveTheirTypesAndWidthLists) {
    const BrushRow rows[] = {{0, 17, {1, 2, 3, 4}},
                             {1, 50, {8, 16, 25, 32}},
                             {2, 49, {8, 16, 25, 32}},
                             {3, 32, {8, 16, 25, 32}},
                             {4, 17, {1, 2, 3, 4}}};
    for (const BrushRow& row : rows) {
        SCOPED_TRACE(row.item);
        Choose(Bar::kDraw, frame->brushList(), row.item);
        EXPECT_EQ(codraw()->getType(), row.type);
        EXPECT_EQ(frame->drawType(), row.type);
        EXPECT_EQ(Widths(), row.widths);
        EXPECT_TRUE(Marked(Bar::kDraw));
        EXPECT_TRUE(Selected(frame->brushList(), row.item));
        EXPECT_EQ(frame->popupForTag(Bar::kDraw)->superview(), nullptr);
    }
}

TEST_F(StudentToolsTest, ShapeEraserAndMoreItemsAndTheirMarks) {
    Choose(Bar::kShape, frame->shapeList(), 26);
    EXPECT_EQ(codraw()->getType(), 26);
    EXPECT_EQ(Widths(), (std::array<int, 4>{1, 3, 5, 8}));
    EXPECT_TRUE(Selected(frame->shapeList(), 26));
    EXPECT_FALSE(Selected(frame->brushList(), 0));
    EXPECT_EQ(frame->lastCheckedList(), frame->shapeList());

    Choose(Bar::kErase, frame->eraseList(), 25);
    EXPECT_EQ(codraw()->getType(), 52);
    EXPECT_EQ(codraw()->getEraserWidth(), 25);
    EXPECT_TRUE(Selected(frame->eraseList(), 25));
    EXPECT_FALSE(Selected(frame->shapeList(), 26));
    EXPECT_TRUE(Marked(Bar::kErase));

    Choose(Bar::kMore, frame->moreList(), 2);
    EXPECT_EQ(codraw()->getType(), 55);
    EXPECT_TRUE(Marked(Bar::kMore));
    EXPECT_FALSE(Selected(frame->moreList(), 2)) << "the more menu stays unmarked";
    EXPECT_FALSE(Selected(frame->eraseList(), 25)) << "the last marked menu is cleared";
    EXPECT_EQ(frame->lastCheckedList(), frame->moreList());

    Choose(Bar::kInsert, frame->insertList(), 0);
    EXPECT_EQ(codraw()->getType(), 3);
    EXPECT_TRUE(Selected(frame->insertList(), 0));
    EXPECT_TRUE(Marked(Bar::kInsert));
}

// As on the teacher's board: a family's button takes up the family's last tool at once, so the
// touch that only closes its menu leaves the tool the bar shows ready for the next drag.
TEST_F(StudentToolsTest, AFamilyButtonTakesUpItsLastToolAtOnce) {
    Choose(Bar::kShape, frame->shapeList(), 26);
    Choose(Bar::kMore, frame->moreList(), 1);  // select: neither family
    for (const wbtest::FamilyLastTool& c : wbtest::kFamilyLastTools) {
        SCOPED_TRACE(c.name);
        popMenuView* popup = Open(c.button);
        ASSERT_TRUE(popup->superview());
        EXPECT_EQ(codraw()->getType(), c.type);
        EXPECT_TRUE(Marked(c.button));
        popup->touchCatcher()->sendActionsForControlEvents(UIControlEventTouchDown);
        EXPECT_FALSE(popup->superview());
        EXPECT_EQ(codraw()->getType(), c.type) << "the next drag draws with it";
        EXPECT_TRUE(Marked(c.button));
    }
}

TEST_F(StudentToolsTest, WidthAndColourChoices) {
    Open(Bar::kWidth);
    frame->widthList()->widthSelectedWidthRow(3, 2);
    EXPECT_EQ(codraw()->getShWidth(), 3);
    EXPECT_EQ(frame->toolBar()->mWidthButton()->selectedRow(), 2);
    EXPECT_EQ(frame->popupForTag(Bar::kWidth)->superview(), nullptr);

    Open(Bar::kColor);
    frame->colorSelected(UIColor::blueColor().get());
    EXPECT_EQ(SbCanvas::ColorWord(codraw()->getShcolor()), wbsession::kBlueWord);
    EXPECT_EQ(SbCanvas::ColorWord(frame->toolBar()->mColorButton()->color()), wbsession::kBlueWord);
    EXPECT_EQ(frame->popupForTag(Bar::kColor)->superview(), nullptr);

    Open(Bar::kColor);
    frame->palette()->moreColorButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_NE(frame->colourChooser(), nullptr);
    EXPECT_NE(frame->colourChooser()->superview(), nullptr);
    EXPECT_EQ(frame->popupForTag(Bar::kColor)->superview(), nullptr);
}

TEST_F(StudentToolsTest, ClearConfirmationEmptiesTheForegroundOnlyOnYes) {
    TeacherDraws();
    Choose(Bar::kMore, frame->moreList(), 3);
    ASSERT_NE(frame->clearDialog()->superview(), nullptr);
    frame->cPopupViewClickedItemAtIndex(frame->clearDialog(), WBStudentFrameView::kClearNo);
    EXPECT_EQ(frame->clearDialog()->superview(), nullptr);
    EXPECT_EQ(Fixed(codraw(), 100, 200), wbtest::kRed) << "no leaves the drawing";

    Choose(Bar::kMore, frame->moreList(), 3);
    frame->cPopupViewClickedItemAtIndex(frame->clearDialog(), WBStudentFrameView::kClearYes);
    EXPECT_NE(Fixed(codraw(), 100, 200), wbtest::kRed) << "the foreground layer is emptied";
}

TEST_F(StudentToolsTest, ClosingThePicturePopupKeepsTheEraserWithItsWidth) {
    Choose(Bar::kErase, frame->eraseList(), 16);
    Choose(Bar::kInsert, frame->insertList(), 1);
    popMenuView* pictures = frame->picturePopup();
    ASSERT_NE(pictures, nullptr);
    ASSERT_NE(pictures->superview(), nullptr);
    EXPECT_EQ(pictures->arrowDirection(), 5) << "the picture popup has no arrow";
    EXPECT_EQ(codraw()->getType(), 52) << "unchanged until a picture is chosen";
    EXPECT_FALSE(Selected(frame->insertList(), 1));
    pictures->touchCatcher()->sendActionsForControlEvents(UIControlEventTouchDown);
    EXPECT_EQ(codraw()->getType(), 52);
    EXPECT_EQ(codraw()->getEraserWidth(), 16);
    EXPECT_TRUE(Selected(frame->eraseList(), 16));
}

TEST_F(StudentToolsTest, AChosenPictureIsInsertedOnTheCanvas) {
    Choose(Bar::kInsert, frame->insertList(), 1);
    frame->imageSelected(wbtest::Picture(40, 30, UIColor::greenColor().get()).get());
    EXPECT_EQ(frame->picturePopup()->superview(), nullptr);
    EXPECT_EQ(codraw()->getType(), 12);
}

struct RestoreRow {
    int type;
    int expectedType;  // the canvas's type afterwards
};

TEST_F(StudentToolsTest, Restore2OldDrawTypeTable) {
    codraw()->setEraseWidth(30);
    const RestoreRow rows[] = {
        {3, 3}, {17, 17}, {50, 50}, {49, 49}, {32, 32}, {52, 52}, {44, 44}, {55, 55}, {26, 26},
        {2, 2}, {23, 23}, {4, 26},  {12, 26}, {54, 26}, {1, 26},  {56, 26}, {0, 26},  {28, 26},
    };
    for (const RestoreRow& row : rows) {
        SCOPED_TRACE(row.type);
        frame->shapeItemSelected(26);
        frame->restore2OldDrawType(row.type);
        EXPECT_EQ(codraw()->getType(), row.expectedType);
    }
    frame->restore2OldDrawType(52);
    EXPECT_EQ(codraw()->getEraserWidth(), 30);
    EXPECT_TRUE(Selected(frame->eraseList(), 30));
}

struct PenRow {
    const char* name;
    int current;
    int previous;
    int expectedType;
};

TEST_F(StudentToolsTest, Restore2NormalPenReturnsAfterAOneShotTool) {
    // The canvas records the previous tool when a picture is taken.
    const PenRow rows[] = {
        {"picture after the pencil", 12, 17, 17}, {"picture after the spray gun", 12, 49, 49},
        {"57 after region select", 57, 44, 44},   {"57 after flood fill", 57, 55, 55},
        {"58 after the ellipse", 58, 26, 26},     {"the alias of the pen", 12, 59, 17},
        {"not a one-shot type", 17, 49, 17},
    };
    for (const PenRow& row : rows) {
        SCOPED_TRACE(row.name);
        codraw()->setDrawType(row.previous);
        codraw()->setDrawType(12);
        if (row.current != 12) codraw()->setDrawType(row.current);
        ASSERT_EQ(codraw()->getOldType(), row.previous);
        frame->restore2NormalPen();
        EXPECT_EQ(codraw()->getType(), row.expectedType);
    }
}

// A touch outside closes whichever popup stands, as the user closes it; No the clear dialog.
void CloseAsTheUserDoes(WBStudentFrameView* frame) {
    for (int tag :
         {Bar::kDraw, Bar::kShape, Bar::kWidth, Bar::kColor, Bar::kErase, Bar::kInsert, Bar::kMore})
        if (popMenuView* popup = frame->popupForTag(tag); popup && popup->superview())
            popup->touchCatcher()->sendActionsForControlEvents(UIControlEventTouchDown);
    if (popMenuView* pictures = frame->picturePopup(); pictures && pictures->superview())
        pictures->touchCatcher()->sendActionsForControlEvents(UIControlEventTouchDown);
    if (frame->clearDialog()->superview())
        frame->cPopupViewClickedItemAtIndex(frame->clearDialog(), WBStudentFrameView::kClearNo);
}

struct PopupShot {
    const char* name;
    std::function<void()> open;
};

// Each popup as the student sees it beside the toolbar, over the teacher's drawing.
TEST_F(StudentToolsTest, TheToolPopupsInTheWindow) {
    frame->setFrame(window()->bounds());
    frame->layoutIfNeeded();
    TeacherDraws();
    const PopupShot shots[] = {
        {"whiteboard-student-brushes", [this] { Open(Bar::kDraw); }},
        {"whiteboard-student-shapes", [this] { Open(Bar::kShape); }},
        {"whiteboard-student-erasers", [this] { Open(Bar::kErase); }},
        {"whiteboard-student-widths", [this] { Open(Bar::kWidth); }},
        {"whiteboard-student-colours", [this] { Open(Bar::kColor); }},
        {"whiteboard-student-insert", [this] { Open(Bar::kInsert); }},
        {"whiteboard-student-more", [this] { Open(Bar::kMore); }},
        {"whiteboard-student-pictures", [this] { Choose(Bar::kInsert, frame->insertList(), 1); }},
        {"whiteboard-student-clear", [this] { Choose(Bar::kMore, frame->moreList(), 3); }},
    };
    for (const PopupShot& shot : shots) {
        SCOPED_TRACE(shot.name);
        shot.open();
        expectSnapshot(shot.name, window());
        CloseAsTheUserDoes(frame.get());
    }
}

}  // namespace
