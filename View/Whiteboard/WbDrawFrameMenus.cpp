// The drawing frame's tool popups: their item lists, and what each chosen item does to the
// canvas, the toolbar marks and the width lists.
#include <algorithm>
#include <span>
#include <string>

#include "Platform/Foundation/Bundle.h"
#include "View/Whiteboard/WbDrawFrame.h"
#include "View/Whiteboard/WbToolMenus.h"

namespace {

using namespace wbtools;

// The canvas takes no background set from this console, so none is offered.
constexpr ItemRow kInsertItems[] = {{0, "wb_text.png", "whiteboard_text"},
                                    {1, "wb_insertpic.png", "whiteboard_image"}};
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

// Graph types of the tools the insert and more items choose.
constexpr int kTextTool = 3;
constexpr int kEraserTool = 52;
constexpr int kFloodFillTool = 55;

constexpr int kPopupCapInset = 12;

enum InsertItem : int { kInsertText = 0, kInsertPicture };
enum MoreItem : int { kMoreMove = 0, kMoreSelect, kMoreFill, kMoreClear };
enum ShareItem : int { kShareToggle = 0, kShareCodraw, kShareIndividually };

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
    // Touches on the frame reach it; it closes the menu itself.
    popup->setPassthroughView(this);
    popup->setTag(tag);
    popup->setContentView(std::move(content));
    return popup;
}

void wbDrawFrame::createPopups() {
    using Bar = wbDrawToolBar;
    mBrushContentView = MakeToolList(this, kPenItems, 1, 5, false);
    mPopupBrushView = makePopup(Bar::kDraw, mBrushContentView);
    mShapeContentView = MakeToolList(this, kShapeItems, 5, 6, false);
    mPopupShapeView = makePopup(Bar::kShape, mShapeContentView);
    mEraseContentView = MakeToolList(this, kEraseItems, 1, 4, false);
    mPopupEraseView = makePopup(Bar::kErase, mEraseContentView);
    mToolFamilies.emplace(mBrushContentView.get(), mShapeContentView.get(),
                          mEraseContentView.get());
    mInsertContentView = MakeToolList(this, kInsertItems, 2, 1, true);
    mPopupInsertView = makePopup(Bar::kInsert, mInsertContentView);

    mWidthSelectView = fnd::make<WidthSelectView>();
    mWidthSelectView->initWithFrame(CGRectZero);
    mWidthSelectView->setWidthSelectedDelegate(this);
    mPopupWidthView = makePopup(Bar::kWidth, mWidthSelectView);

    mColorSelectView = fnd::make<WBColorSelectView>();
    mColorSelectView->initWithFrame(CGRectZero);
    mColorSelectView->setColorSelectDelegate(this);
    mColorSelectView->setSelectColor(UIColor::redColor().get());
    mColorSelectView->setBtnMoreClocked([this] { showColourChooser(); });
    mPopupColorView = makePopup(Bar::kColor, mColorSelectView);

    mShareContentView = MakeToolList(this, kShareItems, 3, 1, true);
    mPopupShareView = makePopup(Bar::kCollaboration, mShareContentView);
    mMoreContentView = MakeToolList(this, kMoreItems, 4, 1, true);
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

void wbDrawFrame::takeUpFamily(int buttonTag) {
    popMenuView* popup = popupForTag(buttonTag);
    if (popup && mToolFamilies) mToolFamilies->takeUp(popup->contentView(), *this);
}

void wbDrawFrame::brushViewItemSelected(int tag) {
    if (!HasTag(kPenItems, tag)) return;
    if (mToolFamilies) mToolFamilies->remember(mBrushContentView.get(), tag);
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
    if (mToolFamilies) mToolFamilies->remember(mShapeContentView.get(), tag);
    leaveCanvasModes();
    mCanvasView->setDrawType(tag);
    showWidths(kShapeWidths, mCanvasView->shapeWidth());
    mDrawToolBar->setCorrespondingItemChecked(wbDrawToolBar::kShape);
    mPopupShapeView->dismiss();
}

void wbDrawFrame::eraseItemSelected(int tag) {
    if (!HasTag(kEraseItems, tag)) return;
    if (mToolFamilies) mToolFamilies->remember(mEraseContentView.get(), tag);
    leaveCanvasModes();
    mCanvasView->setDrawType(kEraserTool);
    mCanvasView->setEraseWidth(tag);
    mDrawToolBar->setCorrespondingItemChecked(wbDrawToolBar::kErase);
    mPopupEraseView->dismiss();
}

void wbDrawFrame::insertViewItemSelected(int tag) {
    if (!HasTag(kInsertItems, tag)) return;
    leaveCanvasModes();
    if (tag == kInsertPicture) {
        showPictureChooser();
        return;
    }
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
