// The drawing frame's tool popups: their item lists, and what each chosen item does to the
// canvas, the toolbar marks and the width lists.
#include <algorithm>
#include <span>
#include <string>

#include "Platform/Foundation/Bundle.h"
#include "View/Whiteboard/WbDrawFrame.h"

namespace {

struct ItemRow {
    int tag;
    const char* icon;
    const char* text;  // a string-table key; empty: no title
};

constexpr ItemRow kPenItems[] = {{0, "wb_pencil.png", ""},
                                 {1, "wb_brush1.png", ""},
                                 {2, "wb_brush4.png", ""},
                                 {3, "wb_brush7.png", ""},
                                 {4, "wb_brush8.png", ""}};
// The tag of a shape item is its graph type.
constexpr ItemRow kShapeItems[] = {
    {2, "wb_line", ""},
    {46, "wb_bezier.png", ""},
    {26, "wb_ellipse.png", ""},
    {15, "wb_rectangle.png", ""},
    {27, "wb_roundrect.png", ""},
    {14, "wb_polygon.png", ""},
    {18, "wb_itriangle.png", ""},
    {19, "wb_ltriangle.png", ""},
    {13, "wb_diamond.png", ""},
    {7, "wb_sides5.png", ""},
    {6, "wb_sides6.png", ""},
    {36, "wb_rightarrow.png", ""},
    {35, "wb_leftarrow.png", ""},
    {33, "wb_uparrow.png", ""},
    {34, "wb_downarrow.png", ""},
    {10, "wb_stars4.png", ""},
    {9, "wb_stars5.png", ""},
    {11, "wb_stars6.png", ""},
    {40, "wb_roundrectlabel.png", ""},
    {41, "wb_ellipselabel.png", ""},
    {38, "wb_cloudlabel.png", ""},
    {37, "wb_lighting.png", ""},
    {42, "wb_boom1.png", ""},
    {43, "wb_boom2.png", ""},
    {24, "wb_rightsymbol.png", ""},
    {23, "wb_errosymbol.png", ""},
};
// The tag of an eraser item is its width.
constexpr ItemRow kEraseItems[] = {{8, "eraser8.png", ""},
                                   {16, "eraser16.png", ""},
                                   {25, "eraser25.png", ""},
                                   {30, "eraser30.png", ""}};
constexpr ItemRow kInsertItems[] = {{0, "wb_text.png", "whiteboard_text"},
                                    {1, "wb_insertpic.png", "whiteboard_image"},
                                    {2, "wb_btn_changebk_image.png", "whiteboard_bk_image"},
                                    {3, "wb_btn_changebk_color.png", "whiteboard_bk_color"}};
constexpr ItemRow kShareItems[] = {{0, "wb_share.png", "whiteboard_share"},
                                   {1, "wb_btn_codraw.png", "whiteboard_collaboration"},
                                   {2, "wb_draw_individually.png", "frm_whiteboard_freedraw"}};
constexpr ItemRow kMoreItems[] = {{0, "wb_move.png", "whiteboard_move"},
                                  {1, "wb_select.png", "whiteboard_select"},
                                  {2, "wb_floodfill.png", "whiteboard_fill"},
                                  {3, "wb_erase_clear.png", "btn_clear"}};

// Pen items by tag: the graph type, and whether it draws with the brush widths.
struct PenTool {
    int type;
    bool brush;
};
constexpr PenTool kPenTools[] = {{17, false}, {50, true}, {49, true}, {32, true}, {59, false}};

constexpr std::array<int, 4> kPencilWidths{1, 2, 3, 4};
constexpr std::array<int, 4> kBrushWidths{8, 16, 25, 32};
constexpr std::array<int, 4> kShapeWidths{1, 3, 5, 8};

// Graph types of the tools the insert and more items choose.
constexpr int kTextTool = 3;
constexpr int kEraserTool = 52;
constexpr int kFloodFillTool = 55;

constexpr int kPopupCapInset = 12;

enum InsertItem : int { kInsertText = 0 };
enum MoreItem : int { kMoreMove = 0, kMoreSelect, kMoreFill, kMoreClear };
enum ShareItem : int { kShareToggle = 0, kShareCodraw, kShareIndividually };

bool HasTag(std::span<const ItemRow> rows, int tag) {
    return std::any_of(rows.begin(), rows.end(), [tag](const ItemRow& r) { return r.tag == tag; });
}

fnd::Ref<menuContentView> MakeList(menuContentViewDelegate* delegate, std::span<const ItemRow> rows,
                                   int rowCount, int columns, bool titled) {
    std::vector<fnd::Ref<menuItem>> items;
    for (const ItemRow& row : rows) {
        auto item = fnd::make<menuItem>();
        item->menuTag = row.tag;
        item->menuIcon = UIImage::imageNamed(row.icon);
        if (*row.text) item->menuText = NSLocalizedString(row.text, "");
        items.push_back(item);
    }
    auto list = fnd::make<menuContentView>();
    list->initWithFrame(CGRectZero);
    list->set_delegate(delegate);
    list->setHidden(true);
    list->setItems(std::move(items));
    list->setRowColoumnNum(rowCount, columns);
    list->setShowHorizontalSplitLine(titled);
    list->setShowItemTitle(titled);
    list->layoutMenuItems();
    list->setFrame(CGRectMake(0, 0, list->getViewWidth(), list->getViewHeight()));
    return list;
}

}  // namespace

fnd::Ref<popMenuView> wbDrawFrame::makePopup(int tag, fnd::Ref<UIView> content) {
    auto popup = fnd::make<popMenuView>();
    popup->initWithFrame(CGRectZero);
    if (fnd::Ref<UIImage> back = UIImage::imageNamed("wb_menu_background.png"))
        popup->setBkImage(back->resizableImageWithCapInsetsResizingMode(
            UIEdgeInsetsMake(kPopupCapInset, kPopupCapInset, kPopupCapInset, kPopupCapInset),
            UIImageResizingModeStretch));
    popup->setBkImageInSetLeftTopRightBottom(kPopupCapInset, kPopupCapInset, kPopupCapInset,
                                             kPopupCapInset);
    popup->setDismissDelegate(this);
    popup->setTag(tag);
    popup->setContentView(std::move(content));
    return popup;
}

void wbDrawFrame::createPopups() {
    using Bar = wbDrawToolBar;
    mBrushContentView = MakeList(this, kPenItems, 1, 5, false);
    mPopupBrushView = makePopup(Bar::kDraw, mBrushContentView);
    mShapeContentView = MakeList(this, kShapeItems, 5, 6, false);
    mPopupShapeView = makePopup(Bar::kShape, mShapeContentView);
    mEraseContentView = MakeList(this, kEraseItems, 1, 4, false);
    mPopupEraseView = makePopup(Bar::kErase, mEraseContentView);
    mInsertContentView = MakeList(this, kInsertItems, 4, 1, true);
    mPopupInsertView = makePopup(Bar::kInsert, mInsertContentView);

    mWidthSelectView = fnd::make<WidthSelectView>();
    mWidthSelectView->initWithFrame(CGRectZero);
    mWidthSelectView->setWidthSelectedDelegate(this);
    mPopupWidthView = makePopup(Bar::kWidth, mWidthSelectView);

    mColorSelectView = fnd::make<WBColorSelectView>();
    mColorSelectView->initWithFrame(CGRectZero);
    mColorSelectView->setColorSelectDelegate(this);
    mColorSelectView->setSelectColor(UIColor::redColor().get());
    mPopupColorView = makePopup(Bar::kColor, mColorSelectView);

    mShareContentView = MakeList(this, kShareItems, 3, 1, true);
    mPopupShareView = makePopup(Bar::kCollaboration, mShareContentView);
    mMoreContentView = MakeList(this, kMoreItems, 4, 1, true);
    mPopupMoreView = makePopup(Bar::kMore, mMoreContentView);
}

void wbDrawFrame::menuContentViewItemSelectedWidthTag(menuContentView* list, int tag) {
    if (list == mBrushContentView.get() || list == mShapeContentView.get() ||
        list == mEraseContentView.get()) {
        if (list == mBrushContentView.get()) brushViewItemSelected(tag);
        if (list == mShapeContentView.get()) shapeItemSelected(tag);
        if (list == mEraseContentView.get()) eraseItemSelected(tag);
        checkItemNamingList(list, tag);
    } else if (list == mInsertContentView.get()) {
        mPopupInsertView->dismiss();
        insertViewItemSelected(tag);
        if (tag == kInsertText)
            checkItemNamingList(list, tag);
        else
            checkItemOnly(list, tag);
    } else if (list == mShareContentView.get()) {
        mPopupShareView->dismiss();
        shareItemsSelected(tag);
    } else if (list == mMoreContentView.get()) {
        mPopupMoreView->dismiss();
        moreItemSelected(tag);
        if (tag != kMoreClear) checkItemNamingList(list, tag);
    } else if (list) {
        checkItemOnly(list, tag);
    }
}

void wbDrawFrame::checkItemNamingList(menuContentView* list, int tag) {
    if (mLastItemCheckedContentView) mLastItemCheckedContentView->resetItemSelected();
    mLastItemCheckedContentView = list;
    checkItemOnly(list, tag);
}

void wbDrawFrame::checkItemOnly(menuContentView* list, int tag) {
    list->resetItemSelected();
    list->setItemSelectedByTag(true, tag);
}

void wbDrawFrame::leaveCanvasModes() {
    mCanvasView->setPicColorState(false);
    mCanvasView->setDragCanvasState(false);
}

void wbDrawFrame::showWidths(const std::array<int, 4>& widths, int selected) {
    const int count = static_cast<int>(widths.size());
    mWidthSelectView->setWidthArrayCountWidthSelectWidth(widths.data(), count, selected);
    mDrawToolBar->mWidthButton()->setSelectRowWithCountSelectWidth(widths.data(), count, selected);
}

void wbDrawFrame::brushViewItemSelected(int tag) {
    if (!HasTag(kPenItems, tag)) return;
    const PenTool tool = kPenTools[tag];
    leaveCanvasModes();
    mCanvasView->setDrawType(tool.type);
    if (tool.brush)
        showWidths(kBrushWidths, mCanvasView->brushWidth());
    else
        showWidths(kPencilWidths, mCanvasView->pencilWidth());
    mDrawToolBar->setCorrespondingItemChecked(wbDrawToolBar::kDraw);
    mPopupBrushView->dismiss();
}

void wbDrawFrame::shapeItemSelected(int tag) {
    if (!HasTag(kShapeItems, tag)) return;
    leaveCanvasModes();
    mCanvasView->setDrawType(tag);
    showWidths(kShapeWidths, mCanvasView->shapeWidth());
    mDrawToolBar->setCorrespondingItemChecked(wbDrawToolBar::kShape);
    mPopupShapeView->dismiss();
}

void wbDrawFrame::eraseItemSelected(int tag) {
    if (!HasTag(kEraseItems, tag)) return;
    leaveCanvasModes();
    mCanvasView->setDrawType(kEraserTool);
    mCanvasView->setEraseWidth(tag);
    mDrawToolBar->setCorrespondingItemChecked(wbDrawToolBar::kErase);
    mPopupEraseView->dismiss();
}

void wbDrawFrame::insertViewItemSelected(int tag) {
    if (!HasTag(kInsertItems, tag)) return;
    leaveCanvasModes();
    // Pictures and backgrounds are not inserted from this frame.
    if (tag != kInsertText) return;
    mCanvasView->setDrawType(kTextTool);
    mDrawToolBar->setCorrespondingItemChecked(wbDrawToolBar::kInsert);
}

void wbDrawFrame::moreItemSelected(int tag) {
    if (!HasTag(kMoreItems, tag)) return;
    mCanvasView->setPicColorState(false);
    mCanvasView->setDragCanvasState(tag == kMoreMove);
    switch (tag) {
        case kMoreSelect:
            mCanvasView->setDrawType(SbCanvas::kRegionSelect);
            break;
        case kMoreFill:
            mCanvasView->setDrawType(kFloodFillTool);
            break;
        case kMoreClear:
            mPopupClearTip->show();
            break;
        default:
            break;
    }
    if (tag != kMoreClear) mDrawToolBar->setCorrespondingItemChecked(wbDrawToolBar::kMore);
    mDrawToolBar->setButtonPopMenuShowWidthTag(false, wbDrawToolBar::kMore);
}

void wbDrawFrame::shareItemsSelected(int tag) {
    WbCodrawDelegate* d = codrawStuDelegate.get();
    if (d && tag == kShareToggle) {
        if (mbShare)
            d->stopShare();
        else
            d->startShare();
    } else if (d && tag == kShareCodraw) {
        d->startCollaboration();
    } else if (d && tag == kShareIndividually) {
        d->startDrawIndividually();
    }
    mDrawToolBar->setButtonPopMenuShowWidthTag(false, wbDrawToolBar::kCollaboration);
}

void wbDrawFrame::restoreInitState() {
    brushViewItemSelected(0);
    if (mLastItemCheckedContentView) mLastItemCheckedContentView->resetItemSelected();
    mLastItemCheckedContentView = mBrushContentView.get();
}
