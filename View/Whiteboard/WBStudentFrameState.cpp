// The student frame's share state (operator or observer), the title and tips, the shown
// canvas, the waiting cover, saving the board to the photo album and local notifications.
#include <string>

#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcCustom/LocalNotice.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Controls/UIActivityIndicatorView.h"
#include "Platform/UIKit/Services/Photos.h"
#include "View/Whiteboard/AlbumSaveResult.h"
#include "View/Whiteboard/WBStudentFrameView.h"
#include "View/Whiteboard/WbToolMenus.h"

namespace {

constexpr int kDefaultWidth = 4;
constexpr CGFloat kCoverGrey = 128.0 / 255;
constexpr CGFloat kSpinnerSide = 60;
constexpr CGFloat kSpinnerOrigin = 10;

enum TipType : int {
    kTipShared = 0,
    kTipFreeDraw = 1,
    kTipDemoOther = 2,
    kTipDemoSelf = 3,
    kTipComment = 6
};

}  // namespace

void WBStudentFrameView::shareCanvas(int value) {
    m_shareState.bShare = value;
    m_bShare = value != 0;
    if (value && !m_bToolbarVisiable) {
        m_bToolbarVisiable = true;
        toastAndNotify(NSLocalizedString("shareboard_become_oprator"));
        restoreShoardStates();
    } else if (!value && m_bToolbarVisiable) {
        m_pCodrawCanvas->undo();
        setToolbarHidden();
        toastAndNotify(NSLocalizedString("shareboard_become_observer"));
        m_pCodrawCanvas->setDrawType(SbCanvas::kNoTool);
        m_pCodrawCanvas->setDragCanvasState(false);
        m_pCodrawCanvas->setPicColorState(false);
        closeAllPopups();
    }
    showDrawToolbar(m_bToolbarVisiable);
    m_pCodrawCanvas->setCanShareAndCanStertch(value != 0, false);
    if (m_nShowType == kTipShared) refreshStateTitle();
}

void WBStudentFrameView::setToolbarHidden() {
    m_bToolbarVisiable = false;
    mScrollToolBar->setHidden(true);
}

void WBStudentFrameView::restoreShoardStates() {
    if (m_shareState.bShare) {
        m_bToolbarVisiable = true;
        if (mDrawType == wbtools::kInsertedPictureType) {
            mDrawType = wbtools::kPencilType;
            mDrawColor = UIColor::redColor();
            mDrawWidth = m_pCodrawCanvas->getShWidth();
        }
        if (!m_shareState.bLocked) {
            m_pCodrawCanvas->setDrawType(mDrawType);
            m_pCodrawCanvas->setColor(mDrawColor);
            m_pCodrawCanvas->setWidth(mDrawWidth);
        }
    } else if (m_bToolbarVisiable) {
        m_pCodrawCanvas->setDrawType(SbCanvas::kNoTool);
        m_bToolbarVisiable = false;
    }
    showDrawToolbar(m_bToolbarVisiable);
    brushViewItemSelected(0);
    int widths[WidthSelectView::kBars] = {};
    mWidthSelectView->getWidthArrayCount(widths, WidthSelectView::kBars);
    mWidthSelectView->setSelectWidth(mDrawWidth);
    mDrawToolBar->mWidthButton()->setSelectRowWithCountSelectWidth(widths, WidthSelectView::kBars,
                                                                   mDrawWidth);
    mColorSelectView->setSelectColor(mDrawColor.get());
    mDrawToolBar->mColorButton()->setColor(mDrawColor);
}

void WBStudentFrameView::resetShareBoardParams() {
    m_shareState = {};
    mDrawColor = UIColor::redColor();
    mDrawType = wbtools::kPencilType;
    mDrawWidth = kDefaultWidth;
    brushViewItemSelected(0);
    mColorSelectView->setSelectColor(mDrawColor.get());
    mDrawToolBar->mColorButton()->setColor(mDrawColor);
}

void WBStudentFrameView::refreshStateTitle() {
    setTitleState(NSLocalizedString(m_bShare ? "frm_whiteboard_codraw" : "frm_whiteboard_share"));
}

void WBStudentFrameView::setTitleState(const std::string& state) {
    mTitleLabel->setText(
        fnd::stringWithFormat(NSLocalizedString("frm_whiteboard_title_state"), state));
}

void WBStudentFrameView::showTipActiveName(int type, const std::string& name) {
    m_nShowType = type;
    std::string message;
    switch (type) {
        case kTipShared:
            refreshStateTitle();
            return;
        case kTipFreeDraw:
            setTitleState(NSLocalizedString("frm_whiteboard_freedraw"));
            return;
        case kTipDemoOther:
            // The name fills the format; it is never the format.
            message = fnd::stringWithFormat(NSLocalizedString("frm_whiteboard_demo_other"), name);
            break;
        case kTipDemoSelf:
            message = NSLocalizedString("frm_whiteboard_demo_self");
            break;
        case kTipComment:
            message = NSLocalizedString("frm_whiteboard_comment");
            break;
        default:
            mTitleLabel->setText(NSLocalizedString("frm_whiteboard_title"));
            return;
    }
    toastAndNotify(message);
    setTitleState(message);
}

void WBStudentFrameView::toastAndNotify(const std::string& text) {
    EventMessageView::shareInstance()->showMessageWithType(text, EventMessageCornerToast);
    showAppNotification(text);
}

void WBStudentFrameView::showAppNotification(const std::string& text) {
    oc::scheduleLocalNotice(text);
}

void WBStudentFrameView::setShowType(int type) {
    m_nShowCanvasType = type;
    closeAllPopups();
    if (type != kShowCodraw)
        m_bToolbarVisiable = false;
    else if (m_shareState.bShare)
        m_bToolbarVisiable = true;
    showDrawToolbar(m_bToolbarVisiable);
}

void WBStudentFrameView::setShowWaittingViewWaitType(bool show, int waitType) {
    if (!mWaittingView) {
        mWaittingView = fnd::make<UIView>();
        // The content area's size, laid over it below the title bar.
        mWaittingView->initWithFrame(m_pContentView->frame());
        mWaittingView->setBackgroundColor(UIColor::colorWithWhiteAlpha(kCoverGrey, 1));
        mWaittingView->setOpaque(true);
        auto spinner = fnd::make<UIActivityIndicatorView>();
        spinner->initWithActivityIndicatorStyle(UIActivityIndicatorViewStyleWhiteLarge);
        spinner->setFrame(CGRectMake(kSpinnerOrigin, kSpinnerOrigin, kSpinnerSide, kSpinnerSide));
        const CGPoint middle = CGPointMake(CGRectGetMidX(bounds()), CGRectGetMidY(bounds()));
        spinner->setCenter(convertPointToView(middle, mWaittingView.get()));
        spinner->startAnimating();
        mWaittingView->addSubview(spinner.get());
    }
    if (!show) {
        mWaittingView->removeFromSuperview();
        return;
    }
    SbCanvas* canvas = waitType == kShowDemo     ? m_pDemoCanvas.get()
                       : waitType == kShowCodraw ? m_pCodrawCanvas.get()
                                                 : nullptr;
    if (canvas && !canvas->isCanvasReady()) addSubview(mWaittingView.get());
}

void WBStudentFrameView::savePicButtonClicked(NSObject*) {
    SbCanvas* shown = m_pCodrawCanvas->isHidden() ? m_pDemoCanvas.get() : m_pCodrawCanvas.get();
    const fnd::Ref<UIImage> image = shown->getCanvasImage();
    if (!image) return;
    UIImageWriteToSavedPhotosAlbum(image.get(), this, &WBStudentFrameView::imageSaved, nullptr);
}

void WBStudentFrameView::imageSaved(UIImage*, NSError* error, void*) {
    // An error of code 0 reports no failure.
    wbcanvas::ShowAlbumSaveResult(error && error->code() != 0 ? error : nullptr);
}
