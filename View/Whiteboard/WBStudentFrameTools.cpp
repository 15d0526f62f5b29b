// The student frame's drawing tools: the popups behind its vertical toolbar, what each menu
// item gives the co-draw canvas, the width and colour choices, text and pictures, and the
// clear confirmation.
#include <algorithm>

#include "Library/LibOcCustom/TopView.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "View/Whiteboard/WBButtonStyle.h"
#include "View/Whiteboard/WBStudentFrameView.h"
#include "View/Whiteboard/WbToolMenus.h"

namespace {

using Bar = wbDrawToolBar;

constexpr wbtools::ItemRow kStudentInsertItems[] = {
    {0, "wb_text.png", "whiteboard_Menu_Text"}, {1, "wb_insertpic.png", "whiteboard_Menu_Image"}};
constexpr wbtools::ItemRow kStudentMoreItems[] = {
    {0, "wb_move.png", "whiteboard_Menu_Move"},
    {1, "wb_select.png", "whiteboard_Menu_Select"},
    {2, "wb_floodfill.png", "whiteboard_Menu_Fill"},
    {3, "wb_erase_clear.png", "whiteboard_Menu_Clear"}};

// Brush items by index: the graph type, and whether it draws with the brush widths.
struct StudentPen {
    int type;
    bool brush;
};
constexpr StudentPen kStudentPens[] = {
    {17, false}, {50, true}, {49, true}, {32, true}, {17, false}};

constexpr int kStudentTextType = 3;
constexpr int kStudentEraserType = 52;
constexpr int kStudentFillType = 55;
enum StudentInsertItem : int { kStudentInsertText = 0, kStudentInsertPicture = 1 };
enum StudentMoreItem : int { kStudentMove = 0, kStudentSelect, kStudentFill, kStudentClear };

constexpr int kArrowLeft = popMenuView::kLeft;
constexpr int kBodyWithoutArrow = 5;
constexpr int kArrowInset = 12;
constexpr CGFloat kPopupGapFromBar = 10;
constexpr CGFloat kPictureMargin = 20;
constexpr CGFloat kPictureTopPad = 70, kPictureTopPhone = 30;
constexpr CGSize kClearPadSize{600, 200};
constexpr CGFloat kClearHeight = 200;
constexpr CGFloat kClearTipInsetV = 30, kClearTipInsetH = 20;
constexpr CGRect kPictureChooserPad{{0, 0}, {680, 480}};
constexpr CGRect kColourChooserPad{{0, 0}, {480, 480}};

CGSize ScreenSize() { return UIScreen::mainScreen()->bounds().size; }

}  // namespace

fnd::Ref<popMenuView> WBStudentFrameView::makePopup(int tag, fnd::Ref<UIView> content, int arrow) {
    auto popup = fnd::make<popMenuView>();
    popup->initWithFrame(CGRectZero);
    popup->setDismissDelegate(this);
    popup->setArrowDirection(arrow);
    popup->setBkImageInSetLeftTopRightBottom(kArrowInset, 0, 0, 0);
    popup->setContentView(std::move(content));
    popup->setTag(tag);
    return popup;
}

void WBStudentFrameView::buildTools() {
    popMenuView::setSuperView(fnd::Ref<UIView>(TopView::getSuperView()));
    mBrushContentView = wbtools::MakeToolList(this, wbtools::kPenItems, 1, 5, false);
    mPopupBrushView = makePopup(Bar::kDraw, mBrushContentView, kArrowLeft);
    mShapeContentView = wbtools::MakeToolList(this, wbtools::kShapeItems, 5, 6, false);
    mPopupShapeView = makePopup(Bar::kShape, mShapeContentView, kArrowLeft);
    mEraseContentView = wbtools::MakeToolList(this, wbtools::kEraseItems, 1, 4, false);
    mPopupEraseView = makePopup(Bar::kErase, mEraseContentView, kArrowLeft);
    mToolFamilies.emplace(mBrushContentView.get(), mShapeContentView.get(),
                          mEraseContentView.get());
    mInsertContentView = wbtools::MakeToolList(this, kStudentInsertItems, 2, 1, true);
    mPopupInsertView = makePopup(Bar::kInsert, mInsertContentView, kArrowLeft);

    mWidthSelectView = fnd::make<WidthSelectView>();
    mWidthSelectView->initWithFrame(CGRectZero);
    mWidthSelectView->setWidthSelectedDelegate(this);
    mWidthSelectView->setHidden(true);
    mPopupWidthView = makePopup(Bar::kWidth, mWidthSelectView, kArrowLeft);

    mColorSelectView = fnd::make<WBColorSelectView>();
    mColorSelectView->initWithFrame(CGRectZero);
    mColorSelectView->setColorSelectDelegate(this);
    mColorSelectView->setSelectColor(UIColor::redColor().get());
    mColorSelectView->setBtnMoreClocked([this] { showMoreColorPickerDlg(); });
    mColorSelectView->setHidden(true);
    mPopupColorView = makePopup(Bar::kColor, mColorSelectView, kArrowLeft);

    mMoreContentView = wbtools::MakeToolList(this, kStudentMoreItems, 4, 1, true);
    mPopupMoreView =
        makePopup(Bar::kMore, mMoreContentView, wbstyle::isPad() ? kArrowLeft : kBodyWithoutArrow);
    buildClearDialog();
}

void WBStudentFrameView::buildClearDialog() {
    const CGSize size =
        wbstyle::isPad() ? kClearPadSize : CGSizeMake(0.8 * ScreenSize().width, kClearHeight);
    mPopupClearTip = fnd::make<CPopupView>();
    mPopupClearTip->initWithFrame(CGRectMake(0, 0, size.width, size.height));
    auto holder = fnd::make<UIView>();
    holder->initWithFrame(CGRectZero);
    auto tip = fnd::make<UILabel>();
    tip->initWithFrame(CGRectZero);
    tip->setText(NSLocalizedString("frm_whiteboard_clear_fore_tips"));
    tip->setNumberOfLines(0);
    tip->setTranslatesAutoresizingMaskIntoConstraints(false);
    holder->addSubview(tip.get());
    const uik::ViewsDictionary views = {{"tip", tip.get()}};
    holder->addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
        fnd::stringWithFormat("V:|-%f-[tip]-%f-|", kClearTipInsetV, kClearTipInsetV), 0, {},
        views));
    holder->addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
        fnd::stringWithFormat("H:|-%f-[tip]-%f-|", kClearTipInsetH, kClearTipInsetH), 0, {},
        views));
    mPopupClearTip->setView(holder.get());
    mPopupClearTip->setBDismissWhenTouch(true);
    mPopupClearTip->setItems({NSLocalizedString("btn_no"), NSLocalizedString("btn_yes")});
    mPopupClearTip->setTitle(NSLocalizedString("frm_whiteboard_title"));
    mPopupClearTip->setDelegate(this);
}

popMenuView* WBStudentFrameView::popupForTag(int tag) const {
    switch (tag) {
        case Bar::kDraw:
            return mPopupBrushView.get();
        case Bar::kShape:
            return mPopupShapeView.get();
        case Bar::kWidth:
            return mPopupWidthView.get();
        case Bar::kColor:
            return mPopupColorView.get();
        case Bar::kErase:
            return mPopupEraseView.get();
        case Bar::kInsert:
            return mPopupInsertView.get();
        case Bar::kMore:
            return mPopupMoreView.get();
        default:
            return nullptr;
    }
}

void WBStudentFrameView::toolbarButtonSelected(UIButton* button) {
    if (!button) return;
    const int tag = static_cast<int>(button->tag());
    popMenuView* popup = popupForTag(tag);
    if (popup && mToolFamilies) mToolFamilies->takeUp(popup->contentView(), *this);
    mDrawToolBar->setButtonPopMenuShowWidthTag(true, tag);
    if (!popup) return;
    if (tag == Bar::kWidth) mWidthSelectView->setHidden(false);
    if (tag == Bar::kColor) mColorSelectView->setHidden(false);
    openPopup(popup, button);
}

void WBStudentFrameView::openPopup(popMenuView* popup, UIButton* button) {
    if (!popMenuView::getSuperView())
        popMenuView::setSuperView(fnd::Ref<UIView>(TopView::getSuperView()));
    const CGSize size = popup->getAdaptSize();
    const CGRect buttonFrame = button->convertRectToView(button->bounds(), this);
    CGPoint inFrame =
        CGPointMake(mScrollToolBar->frame().size.width + kPopupGapFromBar,
                    buttonFrame.origin.y - (size.height / 2 - buttonFrame.size.height / 2));
    CGPoint origin = convertPointToView(inFrame, popMenuView::getSuperView());
    if (popup == mPopupMoreView.get() && !wbstyle::isPad())
        origin.y = ScreenSize().height - size.height;
    popup->setFrame(CGRectMake(origin.x, origin.y, size.width, size.height));
    popup->show();
    if (UIView* content = popup->contentView()) content->setHidden(false);
}

void WBStudentFrameView::closeAllPopups() {
    for (popMenuView* popup : {mPopupBrushView.get(), mPopupShapeView.get(), mPopupEraseView.get(),
                               mPopupInsertView.get(), mPopupMoreView.get(), mPopupWidthView.get(),
                               mPopupColorView.get(), mPopupImagePickerView.get()})
        if (popup) popup->dismiss();
}

void WBStudentFrameView::dismissAllDlg() {
    closeAllPopups();
    mPopupClearTip->dismiss();
    if (mWBInsertPicMoreView) mWBInsertPicMoreView->dismiss();
    if (mColorMoreDlg) mColorMoreDlg->dismiss();
    m_pCodrawCanvas->dismissAll();
}

void WBStudentFrameView::popMenuViewDismiss(popMenuView* popup) {
    mDrawToolBar->setButtonPopMenuShowWidthTag(false, static_cast<int>(popup->tag()));
    if (popup == mPopupImagePickerView.get()) restore2LastState(m_pCodrawCanvas->getType());
}

void WBStudentFrameView::menuContentViewItemSelectedWidthTag(menuContentView* list, int tag) {
    if (list == mBrushContentView.get() || list == mShapeContentView.get() ||
        list == mEraseContentView.get()) {
        if (mLastItemCheckedContentView && mLastItemCheckedContentView != list)
            mLastItemCheckedContentView->resetItemSelected();
        mLastItemCheckedContentView = list;
        if (mToolFamilies) mToolFamilies->remember(list, tag);
        pickFromMenu(list, tag);
    } else if (list == mInsertContentView.get()) {
        mPopupInsertView->dismiss();
        insertViewItemSelected(tag);
    } else if (list == mMoreContentView.get()) {
        mPopupMoreView->dismiss();
        moreItemSelected(tag);
        if (tag != kStudentClear) {
            mMoreContentView->resetItemSelected();
            if (mLastItemCheckedContentView) mLastItemCheckedContentView->resetItemSelected();
            mLastItemCheckedContentView = mMoreContentView.get();
        }
    }
}

void WBStudentFrameView::pickFromMenu(menuContentView* list, int tag) {
    if (list == mBrushContentView.get()) brushViewItemSelected(tag);
    if (list == mShapeContentView.get()) shapeItemSelected(tag);
    if (list == mEraseContentView.get()) eraseItemSelected(tag);
}

void WBStudentFrameView::markToolItem(menuContentView* own, int tag) {
    for (menuContentView* list : {mBrushContentView.get(), mShapeContentView.get(),
                                  mEraseContentView.get(), mInsertContentView.get()})
        list->resetItemSelected();
    own->setItemSelectedByTag(true, tag);
}

void WBStudentFrameView::leaveCanvasModes() {
    m_pCodrawCanvas->setPicColorState(false);
    m_pCodrawCanvas->setDragCanvasState(false);
}

void WBStudentFrameView::showWidths(const int* widths, int selected) {
    mWidthSelectView->setWidthArrayCountWidthSelectWidth(widths, WidthSelectView::kBars, selected);
    mDrawToolBar->mWidthButton()->setSelectRowWithCountSelectWidth(widths, WidthSelectView::kBars,
                                                                   selected);
}

void WBStudentFrameView::brushViewItemSelected(int index) {
    mPopupBrushView->dismiss();
    leaveCanvasModes();
    if (index < 0 || index >= static_cast<int>(std::size(kStudentPens))) return;
    const StudentPen pen = kStudentPens[index];
    m_pCodrawCanvas->setDrawType(pen.type);
    mDrawType = m_pCodrawCanvas->getType();
    if (pen.brush)
        showWidths(wbtools::kBrushWidths.data(), m_pCodrawCanvas->brushWidth());
    else
        showWidths(wbtools::kPencilWidths.data(), m_pCodrawCanvas->pencilWidth());
    mDrawToolBar->setCorrespondingItemChecked(Bar::kDraw);
    markToolItem(mBrushContentView.get(), index);
}

void WBStudentFrameView::shapeItemSelected(int type) {
    if (!wbtools::HasTag(wbtools::kShapeItems, type)) return;
    mDrawType = type;
    mPopupShapeView->dismiss();
    leaveCanvasModes();
    m_pCodrawCanvas->setDrawType(type);
    mDrawToolBar->setCorrespondingItemChecked(Bar::kShape);
    showWidths(wbtools::kShapeWidths.data(), m_pCodrawCanvas->shapeWidth());
    markToolItem(mShapeContentView.get(), type);
}

void WBStudentFrameView::eraseItemSelected(int width) {
    mDrawType = kStudentEraserType;
    mPopupEraseView->dismiss();
    m_pCodrawCanvas->setDrawType(kStudentEraserType);
    leaveCanvasModes();
    m_pCodrawCanvas->setEraseWidth(width);
    mDrawToolBar->setCorrespondingItemChecked(Bar::kErase);
    markToolItem(mEraseContentView.get(), width);
}

void WBStudentFrameView::moreItemSelected(int index) {
    leaveCanvasModes();
    switch (index) {
        case kStudentMove:
            m_pCodrawCanvas->setDragCanvasState(true);
            break;
        case kStudentSelect:
            m_pCodrawCanvas->setDrawType(SbCanvas::kRegionSelect);
            break;
        case kStudentFill:
            m_pCodrawCanvas->setDrawType(kStudentFillType);
            break;
        case kStudentClear:
            mPopupClearTip->show();
            break;
        default:
            break;
    }
    mDrawType = m_pCodrawCanvas->getType();
    if (index != kStudentClear) mDrawToolBar->setCorrespondingItemChecked(Bar::kMore);
    mDrawToolBar->setButtonPopMenuShowWidthTag(false, Bar::kMore);
}

void WBStudentFrameView::insertViewItemSelected(int index) {
    leaveCanvasModes();
    mInsertContentView->resetItemSelected();
    if (index == kStudentInsertText) {
        markToolItem(mInsertContentView.get(), kStudentInsertText);
        mDrawToolBar->setCorrespondingItemChecked(Bar::kInsert);
        m_pCodrawCanvas->setDrawType(kStudentTextType);
        mDrawType = kStudentTextType;
        return;
    }
    if (index != kStudentInsertPicture) return;
    if (!mPopupImagePickerView) {
        mInsertPicView = fnd::make<WBInsertPicView>();
        mInsertPicView->initWithFrame(CGRectZero);
        mInsertPicView->setBtnMoreClicked([this] { showSysPicturePickerDlg(); });
        mInsertPicView->setImageSelected([this](UIImage* image) { imageSelected(image); });
        mPopupImagePickerView = fnd::make<popMenuView>();
        mPopupImagePickerView->initWithFrame(CGRectZero);
        mPopupImagePickerView->setArrowDirection(kBodyWithoutArrow);
        mPopupImagePickerView->setContentViewNoSize(mInsertPicView);
        mPopupImagePickerView->setDismissDelegate(this);
        mPopupImagePickerView->setTag(Bar::kInsert);
    }
    const CGSize area = m_pContentView->bounds().size;
    const CGFloat barWidth = mDrawToolBar->getToolBarWidth();
    const CGSize size =
        CGSizeMake(area.width - barWidth - kPictureMargin, area.height - kPictureMargin);
    mInsertPicView->setFrame(CGRectMake(0, 0, size.width, size.height));
    const CGPoint at =
        convertPointToView(CGPointMake(barWidth + kPopupGapFromBar,
                                       wbstyle::isPad() ? kPictureTopPad : kPictureTopPhone),
                           popMenuView::getSuperView());
    mPopupImagePickerView->setFrame(CGRectMake(at.x, at.y, size.width, size.height));
    mPopupImagePickerView->show();
}

void WBStudentFrameView::showSysPicturePickerDlg() {
    if (mPopupImagePickerView) mPopupImagePickerView->dismiss();
    if (!mWBInsertPicMoreView) {
        const CGSize screen = ScreenSize();
        mWBInsertPicMoreView = fnd::make<WBInsertPicMoreView>();
        mWBInsertPicMoreView->initWithFrame(
            wbstyle::isPad() ? kPictureChooserPad
                             : CGRectMake(0, 20, 0.8 * screen.width, screen.height - 40));
        mWBInsertPicMoreView->setDelegate(this);
        if (UIImagePicker* picker = mWBInsertPicMoreView->imagePicker())
            picker->setImagePickerDelegate(this);
    }
    if (UIImagePicker* picker = mWBInsertPicMoreView->imagePicker()) picker->loadSystemImages();
    mWBInsertPicMoreView->setBDismissWhenTouch(true);
    mWBInsertPicMoreView->show();
}

void WBStudentFrameView::imageSelected(UIImage* image) {
    if (mWBInsertPicMoreView) mWBInsertPicMoreView->dismiss();
    if (mPopupImagePickerView) mPopupImagePickerView->dismiss();
    if (image) m_pCodrawCanvas->insertPic(fnd::Ref<UIImage>(image));
}

void WBStudentFrameView::dismissByTouch(CPopupView* dialog) {
    if (dialog != mWBInsertPicMoreView.get()) return;
    imageSelected(nullptr);
    mDrawToolBar->setButtonPopMenuShowWidthTag(false, Bar::kInsert);
    restore2LastState(m_pCodrawCanvas->getType());
}

void WBStudentFrameView::showMoreColorPickerDlg() {
    mPopupColorView->dismiss();
    if (!mColorMoreDlg) {
        const CGSize screen = ScreenSize();
        mColorMoreDlg = fnd::make<ColorPickerDlg>();
        mColorMoreDlg->initWithFrame(
            wbstyle::isPad() ? kColourChooserPad
                             : CGRectMake(0, 20, 0.6 * screen.width, screen.height - 40));
        mColorMoreDlg->setColorClickBlock([this](UIColor* colour) { colorSelected(colour); });
    }
    mColorMoreDlg->show();
}

void WBStudentFrameView::colorSelected(UIColor* color) {
    fnd::Ref<UIColor> kept(color);
    m_pCodrawCanvas->setColor(kept);
    mDrawToolBar->mColorButton()->setColor(kept);
    mPopupColorView->dismiss();
    mColorSelectView->setSelectColor(color);
    mDrawToolBar->setButtonPopMenuShowWidthTag(false, Bar::kColor);
}

void WBStudentFrameView::widthSelectedWidthRow(int width, int row) {
    m_pCodrawCanvas->setWidth(width);
    mDrawToolBar->mWidthButton()->setSelectRow(row);
    mPopupWidthView->dismiss();
    mDrawToolBar->setButtonPopMenuShowWidthTag(false, Bar::kWidth);
}

void WBStudentFrameView::cPopupViewClickedItemAtIndex(CPopupView* dialog, NSInteger index) {
    if (dialog != mPopupClearTip.get()) return;
    dialog->dismiss();
    if (index != kClearYes) return;
    m_pCodrawCanvas->clearCurGraphItems();
    m_pCodrawCanvas->setForeGroundImg(nullptr);
}
