// The drawing frame: tools chosen from their popups and drawn on the live canvas, the width and
// colour popups and the colour wheel, the menus answering as one menu bar, the marks of the
// toolbar and the item lists, the clear dialog, a new page, the history browser, saving the page
// as a picture or leaving its dialog by Cancel, the Insert menu's items, the share item's
// toggle and the strip hidden for viewing only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibWhiteboard/TeacherGraphIds.h"
#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/ImageIO.h"
#include "View/Whiteboard/WbDrawFrame.h"
#include "tests/Whiteboard/CanvasFixture.h"
#include "tests/Whiteboard/ToolBarProbes.h"

namespace {

using wbtest::CanvasTest;
using wbtest::kBlue;
using wbtest::kRed;
using wbtest::kWhite;
using wbtest::Picture;
using Bar = wbDrawToolBar;
using wbtest::Selected;

class RecordingCodraw : public NSObject, public WbCodrawDelegate {
public:
    bool startShare() override {
        calls.push_back("startShare");
        return true;
    }
    void stopShare() override { calls.push_back("stopShare"); }
    void startCollaboration() override { calls.push_back("startCollaboration"); }
    void startDrawIndividually() override { calls.push_back("startDrawIndividually"); }
    std::vector<std::string> calls;
};

class DrawFrameTest : public CanvasTest {
protected:
    static constexpr CGFloat kWidth = 1024, kCanvasHeight = 600;

    void SetUp() override {
        CanvasTest::SetUp();
        frame = fnd::make<wbDrawFrame>();
        auto bar = fnd::make<wbDrawToolBar>();
        bar->initWithFrameToolbarType(CGRectZero, Bar::kSharedBoard);
        frame->initWithFrameType(CGRectMake(0, 0, kWidth, kCanvasHeight + bar->getToolBarHeight()),
                                 Bar::kSharedBoard);
        canvas()->setCanvasId(1);
        canvas()->setLocalInterface(wbsession::kTeacher);
        canvas()->setCanvasDelegate(delegate.get());
        frame->setDocuments(TeacherDocuments(fnd::AppPaths::documents(), "", {}));
        window()->addSubview(frame.get());
        frame->layoutIfNeeded();
        canvas()->layoutSubviews();
        Render(canvas());
    }

    SbCanvas* canvas() const { return frame->getCanvas(); }

    UIButton* ToolButton(int tag) const { return wbtest::ToolButton(frame->toolBar(), tag); }
    bool Marked(int tag) const { return wbtest::ItemMarked(frame->toolBar(), tag); }
    bool PopupMarked(int tag) const { return wbtest::PopupMarked(frame->toolBar(), tag); }

    // Opens the popup of `button` and taps its item `tag` in `list`.
    void Choose(int button, menuContentView* list, int tag) {
        ToolButton(button)->sendActionsForControlEvents(UIControlEventTouchUpInside);
        ASSERT_TRUE(frame->popupForTag(button)->superview()) << "popup of " << button;
        tap(list->findItemByTag(tag));
    }

    // A page point as a point of the canvas view.
    CGPoint At(CGPoint page) const {
        return canvas()->adjustUpdateRect(CGRectMake(page.x, page.y, 0, 0)).origin;
    }
    void Stroke(const std::vector<CGPoint>& page) {
        auto script = touches();
        script.down(1, At(page.front()));
        for (size_t i = 1; i < page.size(); ++i) script.move(1, At(page[i]));
        script.up(1).run();
        runUntilIdle();
        Render(canvas());
    }
    // The page point as the canvas view shows it.
    uint32_t Shown(int x, int y) {
        const CGPoint v = At(CGPointMake(x, y));
        return pixel(Render(canvas()).get(), int64_t(v.x), int64_t(v.y));
    }
    std::array<int, 4> Widths() const { return wbtest::Widths(frame->widthList()); }

    // Page points in `rect` (every other one) not white.
    int InkedIn(CGRect rect) {
        auto shown = Render(canvas());
        int inked = 0;
        for (int y = int(rect.origin.y); y < int(CGRectGetMaxY(rect)); y += 2)
            for (int x = int(rect.origin.x); x < int(CGRectGetMaxX(rect)); x += 2) {
                const CGPoint v = At(CGPointMake(x, y));
                inked += pixel(shown.get(), int64_t(v.x), int64_t(v.y)) != kWhite;
            }
        return inked;
    }
    // The own packets sent since the last call, numbered as the server numbers them and
    // handed back, as the board's owner does with what the server puts out.
    void EchoOwnPackets() {
        auto& sent = delegate->sentData;
        for (; echoed < sent.size(); ++echoed) {
            wbsession::Packet p = sent[echoed];
            ASSERT_TRUE(graphIds.Assign(p, wbsession::kTeacher, 0));
            canvas()->putFrameFrameSize(p);
        }
        canvas()->flushDraw();
        Render(canvas());
    }

    fnd::Ref<wbDrawFrame> frame;
    CTeacherGraphIds graphIds;
    size_t echoed = 0;
};

TEST_F(DrawFrameTest, ANewFrameDrawsWithThePencilAndItsWidths) {
    EXPECT_EQ(canvas()->getType(), 17);
    EXPECT_EQ(Widths(), (std::array<int, 4>{1, 2, 3, 4}));
    const int row = frame->toolBar()->mWidthButton()->selectedRow();
    EXPECT_EQ(Widths()[size_t(row)], canvas()->pencilWidth());
    EXPECT_TRUE(frame->widthList()->bar(row)->isSelected());
    EXPECT_TRUE(Marked(Bar::kDraw));
    EXPECT_EQ(frame->lastCheckedList(), nullptr);
    EXPECT_TRUE(frame->historyView()->isHidden());
    // The strip runs along the bottom, the canvas takes the rest.
    EXPECT_EQ(canvas()->frame().size.height, kCanvasHeight);
    EXPECT_EQ(frame->toolBarStrip()->frame().origin.y, kCanvasHeight);
}

TEST_F(DrawFrameTest, ToolsChosenFromTheirPopupsDrawOnThePage) {
    struct Case {
        const char* name;
        int button;
        menuContentView* list;
        int item;
        int type;
    };
    const Case cases[] = {
        {"pencil", Bar::kDraw, frame->brushList(), 0, 17},
        {"brush", Bar::kDraw, frame->brushList(), 1, 50},
        {"spray", Bar::kDraw, frame->brushList(), 2, 49},
        {"highlighter", Bar::kDraw, frame->brushList(), 3, 32},
        {"second pencil", Bar::kDraw, frame->brushList(), 4, 59},
        {"line", Bar::kShape, frame->shapeList(), 2, 2},
        {"rectangle", Bar::kShape, frame->shapeList(), 15, 15},
        {"eraser", Bar::kErase, frame->eraseList(), 16, 52},
        {"text", Bar::kInsert, frame->insertList(), 0, 3},
        {"select", Bar::kMore, frame->moreList(), 1, 44},
        {"fill", Bar::kMore, frame->moreList(), 2, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(c.button, c.list, c.item);
        EXPECT_EQ(canvas()->getType(), c.type);
        EXPECT_TRUE(Marked(c.button));
        EXPECT_TRUE(Selected(c.list, c.item));
        EXPECT_EQ(frame->lastCheckedList(), c.list);
        EXPECT_FALSE(frame->popupForTag(c.button)->superview());
    }

    // Drawn: a pencil line, a rectangle outline, then the eraser through the line.
    Choose(Bar::kDraw, frame->brushList(), 0);
    Stroke({{40, 100}, {70, 100}, {100, 100}, {130, 100}, {160, 100}});
    EXPECT_EQ(Shown(100, 100), kRed);
    Choose(Bar::kShape, frame->shapeList(), 15);
    Stroke({{300, 100}, {400, 200}});
    canvas()->finishButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_NE(Shown(300, 150), kWhite);
    EXPECT_EQ(Shown(350, 150), kWhite);
    Choose(Bar::kErase, frame->eraseList(), 16);
    Stroke({{100, 60}, {100, 140}});
    EXPECT_EQ(Shown(100, 100), kWhite);
}

// The text, fill and select tools chosen from their popups. Fills and cut-outs are made from
// the committed page, so each step's own packets come back as the server numbers them.
TEST_F(DrawFrameTest, TextFillAndSelectChosenFromTheirPopupsDrawOnThePage) {
    Choose(Bar::kInsert, frame->insertList(), 0);
    touches().down(1, At({40, 300})).move(1, At({120, 340})).move(1, At({200, 380})).up(1).run();
    ASSERT_TRUE(canvas()->fontSetView()->isShown());
    auto typed = fnd::make<NSAttributedString>();
    typed->initWithString("Hello");
    canvas()->textFontSetViewSetText(canvas()->fontSetView(), typed.get());
    canvas()->fontSetView()->cPopupViewClickedItemAtIndex(nullptr, 0);
    EchoOwnPackets();
    EXPECT_GT(InkedIn(CGRectMake(40, 300, 160, 80)), 20) << "the text";

    Choose(Bar::kShape, frame->shapeList(), 15);
    Stroke({{300, 100}, {400, 200}});
    canvas()->finishButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EchoOwnPackets();
    Choose(Bar::kMore, frame->moreList(), 2);
    touches().down(1, At({350, 150})).up(1).run();
    EchoOwnPackets();
    EXPECT_EQ(Shown(350, 150), kRed) << "inside the rectangle";
    EXPECT_EQ(Shown(450, 150), kWhite) << "outside it";

    Choose(Bar::kDraw, frame->brushList(), 0);
    Stroke({{40, 100}, {100, 100}, {160, 100}});
    EchoOwnPackets();
    Choose(Bar::kMore, frame->moreList(), 1);
    Stroke({{20, 40}, {100, 100}, {180, 160}});
    EchoOwnPackets();
    ASSERT_EQ(canvas()->getType(), 12) << "the cut-out is being placed";
    // Pressed away from the handles, which would scale it.
    touches().down(1, At({60, 100})).move(1, At({60, 150})).move(1, At({60, 200})).up(1).run();
    canvas()->finishButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EchoOwnPackets();
    EXPECT_EQ(Shown(100, 200), kRed) << "the line, moved";
    EXPECT_EQ(Shown(100, 100), kWhite) << "where it was";
    EXPECT_EQ(canvas()->getType(), SbCanvas::kRegionSelect);
}

TEST_F(DrawFrameTest, WidthsAndColoursComeFromTheirPopups) {
    ToolButton(Bar::kWidth)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_TRUE(frame->popupForTag(Bar::kWidth)->superview());
    EXPECT_TRUE(PopupMarked(Bar::kWidth));
    tap(frame->widthList()->bar(3));
    EXPECT_EQ(canvas()->getShWidth(), 4);
    EXPECT_EQ(canvas()->pencilWidth(), 4);
    EXPECT_EQ(frame->toolBar()->mWidthButton()->selectedRow(), 3);
    EXPECT_FALSE(frame->popupForTag(Bar::kWidth)->superview());
    EXPECT_FALSE(PopupMarked(Bar::kWidth));

    ToolButton(Bar::kColor)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    WBColorSelectButton* swatch = frame->palette()->colorButtons()[7].get();
    tap(swatch);
    EXPECT_TRUE(WBColorSelectView::isTheSameColorWidthSecondColor(canvas()->getShcolor(),
                                                                  swatch->getButtonColor()));
    EXPECT_FALSE(frame->popupForTag(Bar::kColor)->superview());

    Stroke({{40, 300}, {200, 300}});
    const uint32_t drawn = Shown(120, 300);
    EXPECT_NE(drawn, kWhite);
    EXPECT_NE(drawn, kRed);
    // The pencil's four-point line is wider than one.
    EXPECT_EQ(Shown(120, 301), drawn);

    // More colours: the wheel in place of the palette; its colour draws, no swatch stays marked.
    ToolButton(Bar::kColor)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    tap(frame->palette()->moreColorButton());
    runUntilIdle();
    EXPECT_FALSE(frame->popupForTag(Bar::kColor)->superview());
    EXPECT_FALSE(PopupMarked(Bar::kColor));
    ColorPickerDlg* wheel = frame->colourChooser();
    ASSERT_TRUE(wheel && isVisible(wheel));
    const CGRect disc = wheel->pickerView()->discRect();
    tap(wheel->pickerView(),
        CGPointMake(CGRectGetMidX(disc) - disc.size.width / 4, CGRectGetMidY(disc)));
    const fnd::Ref<UIColor> mixed(wheel->pickerView()->color());
    tap(wheel->items()[1].get());
    runUntilIdle();
    EXPECT_FALSE(isVisible(wheel));
    EXPECT_TRUE(
        WBColorSelectView::isTheSameColorWidthSecondColor(canvas()->getShcolor(), mixed.get()));
    EXPECT_TRUE(WBColorSelectView::isTheSameColorWidthSecondColor(
        frame->toolBar()->mColorButton()->color(), mixed.get()));
    for (const auto& button : frame->palette()->colorButtons()) EXPECT_FALSE(button->isSelected());
    Stroke({{40, 400}, {200, 400}});
    EXPECT_EQ(Shown(120, 400), gfx::test::rgba(uint8_t(mixed->red() * 255 + 0.5),
                                               uint8_t(mixed->green() * 255 + 0.5),
                                               uint8_t(mixed->blue() * 255 + 0.5)));
}

// The menus answer as one menu bar at every window size, the large one too: one open at a time,
// a second press on a button closes its menu, and a stroke on the board closes the open menu and
// draws.
TEST_F(DrawFrameTest, TheMenusAnswerAsOneMenuBarAtEveryWindowSize) {
    auto codraw = fnd::make<RecordingCodraw>();
    frame->setCodrawStuDelegate(codraw.get());
    const auto open = [&](int tag) { return frame->popupForTag(tag)->superview() != nullptr; };
    for (const CGSize size : {CGSizeMake(1024, 768), CGSizeMake(1920, 1017)}) {
        SCOPED_TRACE(size.width);
        resizeWindow(size);
        frame->setFrame(window()->bounds());
        frame->layoutIfNeeded();
        frame->restoreInitState();
        runUntilIdle();

        tap(ToolButton(Bar::kCollaboration));
        EXPECT_TRUE(open(Bar::kCollaboration));
        delegate->sentData.clear();
        Stroke({{40, 100}, {120, 120}, {200, 140}});
        EXPECT_FALSE(open(Bar::kCollaboration));
        EXPECT_FALSE(PopupMarked(Bar::kCollaboration));
        EXPECT_FALSE(delegate->sentData.empty()) << "the stroke drew";
        EXPECT_EQ(Shown(120, 120), kRed);
        EXPECT_TRUE(codraw->calls.empty()) << "nothing was chosen from the menu";

        tap(ToolButton(Bar::kMore));
        EXPECT_TRUE(open(Bar::kMore));
        tap(ToolButton(Bar::kMore));
        EXPECT_FALSE(open(Bar::kMore)) << "a second press closes it";
        EXPECT_FALSE(PopupMarked(Bar::kMore));
        frame->popupForTag(Bar::kMore)->dismiss();

        tap(ToolButton(Bar::kMore));
        tap(ToolButton(Bar::kWidth));
        EXPECT_FALSE(open(Bar::kMore)) << "opening one closes the other";
        EXPECT_FALSE(PopupMarked(Bar::kMore));
        EXPECT_TRUE(open(Bar::kWidth));
        for (int tag : {Bar::kMore, Bar::kWidth}) frame->popupForTag(tag)->dismiss();
    }
}

TEST_F(DrawFrameTest, AFamilyButtonTakesUpItsLastToolAtOnce) {
    Choose(Bar::kShape, frame->shapeList(), 26);
    Choose(Bar::kMore, frame->moreList(), 1);  // select: neither family
    for (const wbtest::FamilyLastTool& c : wbtest::kFamilyLastTools) {
        SCOPED_TRACE(c.name);
        ToolButton(c.button)->sendActionsForControlEvents(UIControlEventTouchUpInside);
        ASSERT_TRUE(frame->popupForTag(c.button)->superview());
        EXPECT_EQ(canvas()->getType(), c.type);
        EXPECT_TRUE(Marked(c.button));
        // A drag on the board closes the popup and draws with the tool the bar shows.
        delegate->sentData.clear();
        Stroke({{40, 40}, {120, 60}, {200, 80}});  // clear of every popup
        EXPECT_FALSE(frame->popupForTag(c.button)->superview());
        EXPECT_TRUE(Marked(c.button));
        ASSERT_FALSE(delegate->sentData.empty());
        wb::WbBegin begin;
        ASSERT_TRUE(wb::ReadBegin(delegate->sentData.front(), begin));
        EXPECT_EQ(begin.graphType, uint32_t(c.type));
    }
}

TEST_F(DrawFrameTest, ChoicesMoveTheMarksBetweenLists) {
    // A shape: its widths, its button, the item alone selected in the list now named.
    Choose(Bar::kDraw, frame->brushList(), 1);
    EXPECT_EQ(Widths(), (std::array<int, 4>{8, 16, 25, 32}));
    Choose(Bar::kShape, frame->shapeList(), 13);
    EXPECT_EQ(canvas()->getType(), 13);
    EXPECT_TRUE(Marked(Bar::kShape));
    EXPECT_FALSE(Marked(Bar::kDraw));
    EXPECT_EQ(Widths(), (std::array<int, 4>{1, 3, 5, 8}));
    EXPECT_FALSE(Selected(frame->brushList(), 1));

    // The eraser keeps the width list.
    Choose(Bar::kErase, frame->eraseList(), 25);
    EXPECT_EQ(canvas()->getType(), 52);
    EXPECT_EQ(canvas()->getEraserWidth(), 25);
    EXPECT_EQ(Widths(), (std::array<int, 4>{1, 3, 5, 8}));
    EXPECT_FALSE(Selected(frame->shapeList(), 13));

    // Move then select in the more list.
    Choose(Bar::kMore, frame->moreList(), 0);
    EXPECT_EQ(canvas()->getType(), SbCanvas::kNoTool);
    Choose(Bar::kMore, frame->moreList(), 1);
    EXPECT_TRUE(Selected(frame->moreList(), 1));
    EXPECT_FALSE(Selected(frame->moreList(), 0));
    EXPECT_TRUE(Marked(Bar::kMore));
    EXPECT_FALSE(PopupMarked(Bar::kMore));

    // Picture: its chooser opens over the tool, which stays until a picture is placed.
    Choose(Bar::kInsert, frame->insertList(), 1);
    ASSERT_TRUE(frame->pictureChooser());
    EXPECT_TRUE(isVisible(frame->pictureChooser()));
    EXPECT_EQ(canvas()->getType(), SbCanvas::kRegionSelect);
    EXPECT_TRUE(Selected(frame->insertList(), 1));
    EXPECT_TRUE(Selected(frame->moreList(), 1));
    EXPECT_EQ(frame->lastCheckedList(), frame->moreList());
    frame->pictureChooser()->dismiss();

    // Save-as changes nothing on the canvas.
    ToolButton(Bar::kSaveAs)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_FALSE(PopupMarked(Bar::kSaveAs));
    EXPECT_EQ(canvas()->getType(), SbCanvas::kRegionSelect);

    frame->restoreInitState();
    EXPECT_EQ(canvas()->getType(), 17);
    EXPECT_EQ(frame->lastCheckedList(), frame->brushList());
    EXPECT_FALSE(Selected(frame->moreList(), 1));
}

TEST_F(DrawFrameTest, ClearingAsksFirstAndKeepsTheBackground) {
    Stroke({{40, 100}, {160, 100}});
    ASSERT_EQ(Shown(100, 100), kRed);
    struct Case {
        const char* name;
        std::function<void()> answer;
        uint32_t after;
    };
    const Case cases[] = {
        {"cancel", [&] { tap(frame->clearDialog()->items()[0].get()); }, kRed},
        {"a touch outside", [&] { tapAt(CGPointMake(5, 30)); }, kRed},
        {"ok", [&] { tap(frame->clearDialog()->items()[1].get()); }, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(Bar::kMore, frame->moreList(), 3);
        ASSERT_TRUE(frame->clearDialog()->superview());
        c.answer();
        EXPECT_FALSE(frame->clearDialog()->superview());
        Render(canvas());
        EXPECT_EQ(Shown(100, 100), c.after);
    }
}

TEST_F(DrawFrameTest, NewPageAndAPageFromHistory) {
    Stroke({{40, 100}, {160, 100}});
    ToolButton(Bar::kNew)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    Render(canvas());
    EXPECT_EQ(Shown(100, 100), kWhite);
    EXPECT_EQ(canvas()->pageSize().width, 600);
    EXPECT_EQ(canvas()->pageSize().height, 480);
    EXPECT_EQ(delegate->savedRecords, std::vector<int>{-1});

    ToolButton(Bar::kGallery)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_FALSE(frame->historyView()->isHidden());
    EXPECT_EQ(frame->historyView()->frame(), frame->bounds());
    const CANVAS_INFO page{
        Picture(640, 400, UIColor::whiteColor().get()),
        Picture(640, 400, nullptr, UIColor::blueColor().get(), CGRectMake(0, 0, 320, 200))};
    frame->applyCanvasWithRecordCanvas(4, page);
    Render(canvas());
    EXPECT_EQ(canvas()->pageSize().width, 640);
    EXPECT_EQ(Shown(100, 100), kBlue);
    EXPECT_EQ(Shown(500, 300), kWhite);
}

// The frame made at one size and shown at others, as the window is resized: the gallery covers
// it whole at its size now, no edge of the toolbar showing under it, its bar with Export inside
// the frame, also when open during the resize.
TEST_F(DrawFrameTest, TheGalleryFollowsTheFramesSize) {
    frame->setFrame(CGRectMake(0, 0, 1150, 560));
    frame->layoutIfNeeded();
    ToolButton(Bar::kGallery)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    WBHistoryView* gallery = frame->historyView();
    EXPECT_EQ(gallery->frame(), CGRectMake(0, 0, 1150, 560));
    EXPECT_EQ(frame->subviews().back().get(), gallery) << "in front";
    EXPECT_TRUE(CGRectContainsRect(gallery->frame(), frame->toolBarStrip()->frame()));
    frame->setFrame(CGRectMake(0, 0, 800, 500));
    frame->layoutIfNeeded();
    EXPECT_EQ(gallery->frame(), CGRectMake(0, 0, 800, 500));
    EXPECT_TRUE(CGRectContainsRect(gallery->frame(), frame->toolBarStrip()->frame()));
    gallery->layoutIfNeeded();
    const CGRect exportButton =
        gallery->buttonWithTag(WBHistoryView::kExport)
            ->convertRectToView(gallery->buttonWithTag(WBHistoryView::kExport)->bounds(),
                                frame.get());
    EXPECT_TRUE(CGRectContainsRect(frame->bounds(), exportButton));
}

// Save As writes the page on the board, its background and drawing, as a PNG picture where the
// teacher chooses (a typed ".png" not doubled), closes and says where; a folder that is not
// there or no name keeps the dialog open and says so.
TEST_F(DrawFrameTest, SaveAsWritesThePageOnTheBoardAsAPicture) {
    const CANVAS_INFO page{
        Picture(640, 400, UIColor::whiteColor().get()),
        Picture(640, 400, nullptr, UIColor::blueColor().get(), CGRectMake(0, 0, 320, 200))};
    frame->applyCanvasWithRecordCanvas(4, page);
    ToolButton(Bar::kSaveAs)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    runUntilIdle();
    fnd::Ref<RegisterExportView> dialog(frame->pictureExport()->dialog());
    ASSERT_TRUE(dialog && isVisible(dialog.get()));
    EXPECT_EQ(dialog->saveTypes(), std::vector<std::string>{".png"});
    EXPECT_EQ(dialog->saveNameInputField()->text(),
              PagePictureExport::proposedName(NSDate::date()));
    const std::string docs = fnd::AppPaths::documents();
    const auto told = [] {
        UIAlertView* shown = EventMessageView::shareInstance()->alertView();
        return shown ? shown->message() : std::string();
    };

    const struct {
        const char* name;
        std::string told;
    } refused[] = {
        {"gone/board",
         docs + "/gone/board.png could not be written. Choose another folder or name."},
        {"", "Type a name for the pictures."},
    };
    for (const auto& save : refused) {
        SCOPED_TRACE(save.name);
        dialog->saveNameInputField()->setText(save.name);
        tap(dialog->menuButton(RegisterExportView::kSave));
        runUntilIdle();
        EXPECT_EQ(told(), save.told);
        EXPECT_TRUE(isVisible(dialog.get())) << "another name may do";
        tapAlertButton(oc::localizedText("btn_ok"));
    }
    EXPECT_FALSE(std::filesystem::exists(docs + "/.png"));

    dialog->saveNameInputField()->setText("lesson.png");
    tap(dialog->menuButton(RegisterExportView::kSave));
    runUntilIdle();
    EXPECT_EQ(told(), "The page is saved as " + docs + "/lesson.png");
    EXPECT_FALSE(isVisible(dialog.get()));
    tapAlertButton(oc::localizedText("btn_ok"));
    const fnd::Ref<UIImage> saved = UIImage::imageWithContentsOfFile(docs + "/lesson.png");
    ASSERT_TRUE(saved);
    EXPECT_EQ(wbcanvas::PictureSize(saved.get()), (wbcanvas::PageSize{640, 400}));
    auto shown = gfx::test::GraphicsTest::canvas(640, 400, wbtest::kBlack);
    gfx::drawImageInContext(shown.get(), saved.get(), CGRectMake(0, 0, 640, 400));
    EXPECT_EQ(pixel(shown.get(), 100, 100), kBlue) << "the page's drawing";
    EXPECT_EQ(pixel(shown.get(), 500, 300), kWhite) << "its background";
}

// Save As's Cancel lies inside the window with the dialog's controls at each of the console's
// window sizes, and closes the dialog as a touch outside does: no picture is written.
TEST_F(DrawFrameTest, SaveAsCancelClosesTheDialogAndWritesNoPicture) {
    const CANVAS_INFO page{
        Picture(640, 400, UIColor::whiteColor().get()),
        Picture(640, 400, nullptr, UIColor::blueColor().get(), CGRectMake(0, 0, 320, 200))};
    frame->applyCanvasWithRecordCanvas(4, page);
    const std::vector<std::string> before = documentsHold();
    ToolButton(Bar::kSaveAs)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    runUntilIdle();
    fnd::Ref<RegisterExportView> dialog(frame->pictureExport()->dialog());
    ASSERT_TRUE(dialog && isVisible(dialog.get()));
    ASSERT_EQ(dialog->items().size(), 1u);
    UIButton* cancel = dialog->items()[0].get();
    EXPECT_EQ(cancel->titleForState(UIControlStateNormal), "Cancel");
    expectInsideWindowAtEachSize([&]() -> std::vector<UIView*> {
        return {dialog.get(), cancel, dialog->menuButton(RegisterExportView::kSave),
                dialog->saveNameInputField(), dialog->flodersScroll()};
    });
    tap(cancel);
    runUntilIdle();
    EXPECT_FALSE(isVisible(dialog.get()));
    EXPECT_EQ(documentsHold(), before) << "no picture written";
    EXPECT_EQ(EventMessageView::shareInstance()->alertView(), nullptr) << "nothing to tell";
}

// Each item the Insert menu offers does something the teacher sees: the text tool, or the
// chooser of the pictures in her documents, whose picture lands on the board; a file that is
// no picture is refused aloud.
TEST_F(DrawFrameTest, EachInsertItemOfferedDoesSomethingVisible) {
    namespace fs = std::filesystem;
    const std::string docs = fnd::AppPaths::documents();
    fs::create_directories(docs + "/lessons");
    const std::vector<uint8_t> png = wbtest::Png(Picture(60, 40, UIColor::blueColor().get()).get());
    std::ofstream(docs + "/lessons/map.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::ofstream(docs + "/lessons/broken.png") << "not a picture";
    std::ofstream(docs + "/lessons/notes.txt") << "x";

    const struct {
        const char* name;
        int item;
        std::function<bool()> shows;
    } offered[] = {{"text", 0, [this] { return canvas()->getType() == 3 && Marked(Bar::kInsert); }},
                   {"picture", 1, [this] {
                        ClassModelChooser* chooser = frame->pictureChooser();
                        return chooser && isVisible(chooser);
                    }}};
    for (int tag = 0; tag < 8; ++tag)
        EXPECT_EQ(frame->insertList()->findItemByTag(tag) != nullptr, tag < 2) << "item " << tag;
    for (const auto& c : offered) {
        SCOPED_TRACE(c.name);
        Choose(Bar::kInsert, frame->insertList(), c.item);
        runUntilIdle();
        EXPECT_TRUE(c.shows());
        EXPECT_FALSE(frame->popupForTag(Bar::kInsert)->superview());
    }

    // The chooser walks the documents for pictures; the one chosen is placed on the page.
    const auto open = [this](const std::string& name) {
        ClassModelChooser* chooser = frame->pictureChooser();
        const auto& rows = chooser->rows();
        const auto at = [&](const std::string& row) {
            return std::find(rows.begin(), rows.end(), row) - rows.begin();
        };
        chooser->chooseRow(at("lessons/"));
        EXPECT_EQ(rows, (std::vector<std::string>{"..", "broken.png", "map.png"}));
        chooser->chooseRow(at(name));
        chooser->cPopupViewClickedItemAtIndex(chooser, 0);
        runUntilIdle();
        EXPECT_FALSE(isVisible(chooser));
    };
    EXPECT_EQ(Shown(30, 20), kWhite);
    open("map.png");
    EXPECT_EQ(Shown(30, 20), kBlue);
    EXPECT_EQ(Shown(100, 100), kWhite);
    EXPECT_TRUE(Marked(Bar::kInsert));

    Choose(Bar::kInsert, frame->insertList(), 1);
    open("broken.png");
    UIAlertView* told = EventMessageView::shareInstance()->alertView();
    ASSERT_TRUE(told);
    EXPECT_EQ(told->message(), "This file could not be opened as a picture.");
    tapAlertButton(oc::localizedText("btn_ok"));
}

// Save As lists the pictures a save would replace, not the roll call's exports.
TEST_F(DrawFrameTest, SaveAsListsThePicturesItWouldReplace) {
    const std::string docs = fnd::AppPaths::documents();
    std::filesystem::create_directories(docs + "/lessons");
    for (const char* name : {"board.png", "rollcall.txt", "rollcall.csv"})
        std::ofstream(docs + "/" + name) << "x";
    ToolButton(Bar::kSaveAs)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    runUntilIdle();
    RegisterExportView* dialog = frame->pictureExport()->dialog();
    ASSERT_TRUE(dialog && isVisible(dialog));
    EXPECT_EQ(dialog->contents(), (std::vector<std::string>{"lessons", "board.png"}));
    dialog->dismiss();
}

TEST_F(DrawFrameTest, TheShareItemTogglesWithTheShareState) {
    auto codraw = fnd::make<RecordingCodraw>();
    // No delegate: dropped.
    Choose(Bar::kCollaboration, frame->shareList(), 0);
    frame->setCodrawStuDelegate(codraw.get());
    Choose(Bar::kCollaboration, frame->shareList(), 0);
    EXPECT_TRUE(frame->shareSign()->isHidden());
    frame->setShareState(true);
    frame->updateCollaborationState(true);
    // The board shows that it is shared, over the canvas's corner, its text whole.
    UILabel* sign = frame->shareSign();
    EXPECT_FALSE(sign->isHidden());
    EXPECT_EQ(sign->superview(), frame.get());
    EXPECT_TRUE(CGRectContainsRect(canvas()->frame(), sign->frame()));
    EXPECT_GE(sign->frame().size.width, sign->sizeThatFits({0, 0}).width);
    EXPECT_TRUE(Selected(frame->shareList(), 0));
    EXPECT_TRUE(Selected(frame->shareList(), 1));
    Choose(Bar::kCollaboration, frame->shareList(), 0);
    Choose(Bar::kCollaboration, frame->shareList(), 1);
    Choose(Bar::kCollaboration, frame->shareList(), 2);
    EXPECT_EQ(codraw->calls,
              (std::vector<std::string>{"startShare", "stopShare", "startCollaboration",
                                        "startDrawIndividually"}));
    EXPECT_FALSE(PopupMarked(Bar::kCollaboration));
    EXPECT_EQ(frame->lastCheckedList(), nullptr);

    frame->setShareState(false);
    EXPECT_FALSE(Selected(frame->shareList(), 0));
    EXPECT_FALSE(Selected(frame->shareList(), 1));
    EXPECT_TRUE(frame->shareSign()->isHidden());
}

// A popup of a button near the window's edge is moved in so it shows whole.
TEST_F(DrawFrameTest, APopupNearTheWindowsEdgeShowsWhole) {
    // A board narrower than its bar, running past the right edge of a window narrowed under
    // it, the bar scrolled to its end: the co-draw button sits by the window's edge.
    const CGFloat width = 600;
    frame->setFrame(CGRectMake(window()->bounds().size.width - width + 100, 0, width,
                               frame->frame().size.height));
    frame->layoutIfNeeded();
    frame->toolBarStrip()->setContentOffset(
        CGPointMake(frame->toolBarStrip()->contentSize().width - width, 0));
    for (int tag : {Bar::kCollaboration, Bar::kMore}) {
        SCOPED_TRACE(tag);
        ToolButton(tag)->sendActionsForControlEvents(UIControlEventTouchUpInside);
        popMenuView* popup = frame->popupForTag(tag);
        ASSERT_TRUE(popup->superview());
        const CGRect shown = popup->convertRectToView(popup->bounds(), nullptr);
        EXPECT_TRUE(CGRectContainsRect(window()->bounds(), shown))
            << shown.origin.x << "," << shown.origin.y << " " << shown.size.width;
        popup->dismiss();
    }
}

TEST_F(DrawFrameTest, WithoutDrawingTheCanvasTakesTheWholeFrame) {
    frame->setDraw(false);
    EXPECT_FALSE(frame->toolBarStrip()->superview());
    EXPECT_EQ(canvas()->frame(), frame->bounds());
    frame->setDraw(true);
    EXPECT_EQ(frame->toolBarStrip()->superview(), frame.get());
    EXPECT_EQ(canvas()->frame().size.height, kCanvasHeight);
}

TEST_F(DrawFrameTest, TheFrameWithADrawingAndAnOpenPopup) {
    Stroke({{40, 100}, {160, 160}, {260, 90}});
    Choose(Bar::kShape, frame->shapeList(), 26);
    Stroke({{300, 100}, {450, 220}});
    ToolButton(Bar::kShape)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    expectSnapshot("whiteboard-draw-frame", window());
}

}  // namespace
