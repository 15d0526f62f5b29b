// The drawing frame's construction, layout, toolbar buttons, width and colour choices, clear
// dialog, saving the page as a picture, history browser and share state.
#include "View/Whiteboard/WbDrawFrame.h"

#include <algorithm>
#include <string>

#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcCustom/TopView.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/Containers/UIScrollView.h"
#include "View/Classroom/Classroom.h"

namespace {

// The whiteboard packets' tool for the pencil, the tool every frame starts with.
constexpr int kPencil = 17;
// The popup ends this far above its button.
constexpr CGFloat kPopupGap = 10;
constexpr CGRect kClearTipRect{{20, 0}, {600, 50}};
constexpr CGRect kColourChooserRect{{0, 0}, {480, 480}};
constexpr CGRect kPictureChooserRect{{0, 0}, {600, 600}};
// The pictures the board saves, and so the ones it offers to place.
constexpr const char* kPictureExtension = "png";
// The sign of a shared board: its corner of the canvas, its padding and height.
constexpr CGFloat kShareSignInset = 8;
constexpr CGFloat kShareSignPadding = 10;
constexpr CGFloat kShareSignHeight = 26;
// The toolbar buttons that open a menu.
constexpr int kMenuButtons[] = {wbDrawToolBar::kDraw,  wbDrawToolBar::kShape,
                                wbDrawToolBar::kWidth, wbDrawToolBar::kColor,
                                wbDrawToolBar::kErase, wbDrawToolBar::kInsert,
                                wbDrawToolBar::kMore,  wbDrawToolBar::kCollaboration};

}  // namespace

wbDrawFrame* wbDrawFrame::initWithFrameType(CGRect frame, int type) {
    initWithFrame(frame);
    popMenuView::setSuperView(fnd::Ref<UIView>(TopView::getSuperView()));
    mnType = type;

    mCanvasView = fnd::make<SbCanvas>();
    mCanvasView->initWithFrame(CGRectZero);
    mDrawToolBar = fnd::make<wbDrawToolBar>();
    mDrawToolBar->initWithFrameToolbarType(CGRectZero, type);
    mScrollToolBar = fnd::make<UIScrollView>();
    mScrollToolBar->initWithFrame(CGRectZero);
    addSubview(mCanvasView.get());
    mShareSign = fnd::make<UILabel>();
    mShareSign->initWithFrame(CGRectZero);
    mShareSign->setText(NSLocalizedString("whiteboard_shared_sign"));
    mShareSign->setFont(UIFont::boldSystemFontOfSize(14));
    mShareSign->setTextColor(UIColor::whiteColor());
    mShareSign->setTextAlignment(NSTextAlignmentCenter);
    mShareSign->setBackgroundColor(
        UIColor::colorWithRedGreenBlueAlpha(0x2E / 255.0, 0x7D / 255.0, 0x32 / 255.0, 1));
    mShareSign->layer()->setCornerRadius(kShareSignHeight / 2);
    mShareSign->setClipsToBounds(true);
    mShareSign->setHidden(true);
    addSubview(mShareSign.get());
    relayoutSubViews();
    mCanvasView->setDrawType(kPencil);

    createPopups();
    createClearDialog();

    mpHistoryView = fnd::make<WBHistoryView>();
    mpHistoryView->initWithFrameFolder(rcHistoryFrame, Classroom::whiteboardHistoryFolder());
    mpHistoryView->setHidden(true);
    mpHistoryView->setHistoryViewDelegate(this);
    addSubview(mpHistoryView.get());

    auto touchWatcher = fnd::make<UITapGestureRecognizer>();
    touchWatcher->setDelegate(this);
    addGestureRecognizer(touchWatcher.get());

    brushViewItemSelected(0);
    return this;
}

void wbDrawFrame::layoutSubviews() {
    UIView::layoutSubviews();
    relayoutSubViews();
}

void wbDrawFrame::relayoutSubViews() {
    const CGSize size = bounds().size;
    // The gallery covers the whole frame at its size now: made at another, its bar would be cut
    // off; any margin would show the toolbar under it.
    rcHistoryFrame = bounds();
    if (mpHistoryView && !mpHistoryView->isHidden()) mpHistoryView->setFrame(rcHistoryFrame);
    const CGFloat signWidth = mShareSign->sizeThatFits(CGSizeZero).width + 2 * kShareSignPadding;
    mShareSign->setFrame(CGRectMake(kShareSignInset, kShareSignInset, signWidth, kShareSignHeight));
    if (!mbCanDraw) {
        mScrollToolBar->removeFromSuperview();
        mScrollToolBar->setHidden(true);
        mCanvasView->setFrame(CGRectMake(0, 0, size.width, size.height));
        return;
    }
    const CGFloat h = mDrawToolBar->getToolBarHeight();
    const CGFloat w = mDrawToolBar->getToolBarWidth();
    mScrollToolBar->setHidden(false);
    mScrollToolBar->setFrame(CGRectMake(0, size.height - h, size.width, h));
    mScrollToolBar->setContentSize(CGSizeMake(w, h));
    mScrollToolBar->setShowsHorizontalScrollIndicator(true);
    // Laid out again at every size change: the strip keeps its place among the subviews.
    if (mDrawToolBar->superview() != mScrollToolBar.get())
        mScrollToolBar->addSubview(mDrawToolBar.get());
    mDrawToolBar->setFrame(CGRectMake(0, 0, w, h));
    mDrawToolBar->setToolBarDelegate(this);
    if (mScrollToolBar->superview() != this) addSubview(mScrollToolBar.get());
    mCanvasView->setFrame(CGRectMake(0, 0, size.width, size.height - h));
    const auto popup = mOpenPopup.lock();
    const auto button = mOpenPopupButton.lock();
    if (popup && button && popup->superview()) placePopup(popup.get(), button.get());
}

void wbDrawFrame::setDraw(bool canDraw) {
    mbCanDraw = canDraw;
    relayoutSubViews();
}

void wbDrawFrame::toolbarButtonSelected(UIButton* button) {
    if (!button) return;
    const int tag = static_cast<int>(button->tag());
    if (popMenuView* own = popupForTag(tag); own && own->superview()) {
        own->dismiss();
        popMenuViewDismiss(own);
        return;
    }
    closeMenusBeside(nullptr);
    mDrawToolBar->setButtonPopMenuShowWidthTag(true, tag);
    switch (tag) {
        case wbDrawToolBar::kGallery:
            mpHistoryView->setFrame(rcHistoryFrame);
            mpHistoryView->setHidden(false);
            bringSubviewToFront(mpHistoryView.get());
            break;
        case wbDrawToolBar::kNew:
            mCanvasView->setEmptyCanvas();
            break;
        case wbDrawToolBar::kSaveAs:
            saveBoardAsPicture();
            break;
        case wbDrawToolBar::kWidth:
            openPopup(mPopupWidthView.get(), mWidthSelectView.get(), button);
            break;
        case wbDrawToolBar::kColor:
            openPopup(mPopupColorView.get(), mColorSelectView.get(), button);
            break;
        case wbDrawToolBar::kStopComment:
            if (wbCommentDelegate* d = commentDelegate.get()) d->stopComment();
            break;
        case wbDrawToolBar::kDraw:
        case wbDrawToolBar::kShape:
        case wbDrawToolBar::kErase:
            takeUpFamily(tag);
            mDrawToolBar->setButtonPopMenuShowWidthTag(true, tag);
            openPopup(popupForTag(tag), popupForTag(tag)->contentView(), button);
            break;
        default:
            if (popMenuView* popup = popupForTag(tag))
                openPopup(popup, popup->contentView(), button);
            break;
    }
}

popMenuView* wbDrawFrame::popupForTag(int tag) const {
    switch (tag) {
        case wbDrawToolBar::kDraw:
            return mPopupBrushView.get();
        case wbDrawToolBar::kShape:
            return mPopupShapeView.get();
        case wbDrawToolBar::kWidth:
            return mPopupWidthView.get();
        case wbDrawToolBar::kColor:
            return mPopupColorView.get();
        case wbDrawToolBar::kErase:
            return mPopupEraseView.get();
        case wbDrawToolBar::kInsert:
            return mPopupInsertView.get();
        case wbDrawToolBar::kMore:
            return mPopupMoreView.get();
        case wbDrawToolBar::kCollaboration:
            return mPopupShareView.get();
        default:
            return nullptr;
    }
}

void wbDrawFrame::openPopup(popMenuView* popup, UIView* list, UIButton* button) {
    placePopup(popup, button);
    mOpenPopup = fnd::Weak<popMenuView>(popup);
    mOpenPopupButton = fnd::Weak<UIButton>(button);
    popup->show();
    if (list) list->setHidden(false);
}

void wbDrawFrame::placePopup(popMenuView* popup, UIButton* button) {
    const CGPoint corner = button->convertPointToView(CGPointZero, this);
    const CGSize size = popup->getAdaptSize();
    const CGPoint inFrame =
        CGPointMake(corner.x - (size.width / 2 - button->frame().size.width / 2),
                    corner.y - (size.height + kPopupGap));
    // Centred on the button, but kept inside the window: a menu of a button near the edge
    // shows whole.
    UIView* parent = popMenuView::getSuperView();
    CGPoint origin = convertPointToView(inFrame, parent);
    if (parent) {
        const CGSize room = parent->bounds().size;
        origin.x = std::max<CGFloat>(0, std::min(origin.x, room.width - size.width));
        origin.y = std::max<CGFloat>(0, std::min(origin.y, room.height - size.height));
    }
    popup->setFrame(CGRectMake(origin.x, origin.y, size.width, size.height));
}

void wbDrawFrame::closeMenusBeside(const UIView* pressed) {
    for (int tag : kMenuButtons) {
        popMenuView* popup = popupForTag(tag);
        if (!popup || !popup->superview()) continue;
        const UIView* button = mDrawToolBar->viewWithTag(tag);
        if (pressed && button && pressed->isDescendantOfView(button)) continue;
        popup->dismiss();
        popMenuViewDismiss(popup);
    }
}

std::optional<bool> wbDrawFrame::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*,
                                                                     UITouch* touch) {
    closeMenusBeside(touch->view());
    return false;
}

void wbDrawFrame::popMenuViewDismiss(popMenuView* popup) {
    mDrawToolBar->setButtonPopMenuShowWidthTag(false, static_cast<int>(popup->tag()));
}

void wbDrawFrame::widthSelectedWidthRow(int width, int row) {
    mCanvasView->setWidth(width);
    mDrawToolBar->mWidthButton()->setSelectRow(row);
    mPopupWidthView->dismiss();
    mDrawToolBar->setButtonPopMenuShowWidthTag(false, wbDrawToolBar::kWidth);
}

void wbDrawFrame::colorSelected(UIColor* color) {
    fnd::Ref<UIColor> kept(color);
    mCanvasView->setColor(kept);
    mDrawToolBar->mColorButton()->setColor(kept);
    mPopupColorView->dismiss();
    mDrawToolBar->setButtonPopMenuShowWidthTag(false, wbDrawToolBar::kColor);
}

void wbDrawFrame::showColourChooser() {
    mPopupColorView->dismiss();
    mDrawToolBar->setButtonPopMenuShowWidthTag(false, wbDrawToolBar::kColor);
    if (!mColourChooser) {
        mColourChooser = fnd::make<ColorPickerDlg>();
        mColourChooser->initWithFrame(kColourChooserRect);
        mColourChooser->setColorClickBlock([this](UIColor* colour) {
            colorSelected(colour);
            mColorSelectView->setSelectColor(colour);  // no swatch stays marked for a mixed one
        });
    }
    mColourChooser->show();
}

void wbDrawFrame::showPictureChooser() {
    TeacherDocuments documents =
        mDocuments ? *mDocuments : Classroom::shareInstance()->teacherDocuments();
    mPictureChooser = fnd::make<ClassModelChooser>(std::move(documents), kPictureExtension);
    mPictureChooser->initWithFrame(kPictureChooserRect);
    mPictureChooser->setChooserDelegate(this);
    mPictureChooser->show();
}

void wbDrawFrame::selectedFile(const std::string& path) {
    if (fnd::Ref<UIImage> picture = UIImage::imageWithContentsOfFile(path)) {
        mCanvasView->insertPic(std::move(picture));
        mDrawToolBar->setCorrespondingItemChecked(wbDrawToolBar::kInsert);
        return;
    }
    EventMessageView::shareInstance()->showMessageWithType(
        NSLocalizedString("whiteboard_picture_unreadable"), EventMessageAlert);
}

void wbDrawFrame::createClearDialog() {
    mPopupClearTip = fnd::make<CPopupView>();
    mPopupClearTip->initWithFrame(
        CGRectMake(0, 0, kClearDialogSize.width, kClearDialogSize.height));
    mPopupClearTip->setTitle(NSLocalizedString("frm_whiteboard_title"));
    auto tip = fnd::make<UILabel>();
    tip->initWithFrame(kClearTipRect);
    tip->setText(NSLocalizedString("frm_whiteboard_clear_fore_tips"));
    mPopupClearTip->setView(tip.get());
    mPopupClearTip->setItems({NSLocalizedString("btn_cancel"), NSLocalizedString("btn_ok")});
    mPopupClearTip->setDelegate(this);
    mPopupClearTip->setBDismissWhenTouch(true);
}

void wbDrawFrame::cPopupViewClickedItemAtIndex(CPopupView* dialog, NSInteger index) {
    dialog->dismiss();
    if (index != kOk) return;
    mCanvasView->clearCurGraphItems();
    mCanvasView->setForeGroundImg(nullptr);
}

void wbDrawFrame::saveBoardAsPicture() {
    fnd::Weak<SbCanvas> canvas(mCanvasView.get());
    mPictureExport->open(1, [canvas](size_t) -> std::optional<CANVAS_INFO> {
        auto shown = canvas.lock();
        if (!shown) return std::nullopt;
        CANVAS_INFO page{shown->getBkImage(), shown->getForeImage()};
        if (!page.background || !page.foreground) return std::nullopt;
        return page;
    });
}

void wbDrawFrame::applyCanvasWithRecordCanvas(int record, const CANVAS_INFO& canvas) {
    mCanvasView->setCanvasWithForeImageBkImageRecord(canvas.foreground.get(),
                                                     canvas.background.get(), record);
}

void wbDrawFrame::setShareState(bool share) {
    mbShare = share;
    mCanvasView->setShareState(share);
    mShareSign->setHidden(!share);
    bringSubviewToFront(mShareSign.get());
    mShareContentView->setItemIconByTag(
        UIImage::imageNamed(share ? "function_stop.png" : "wb_share.png"), 0);
    mShareContentView->setItemSelectedByTag(share, 0);
    if (!share) mShareContentView->setItemSelectedByTag(false, 1);
}

void wbDrawFrame::updateCollaborationState(bool on) {
    mShareContentView->setItemSelectedByTag(on, 1);
}
