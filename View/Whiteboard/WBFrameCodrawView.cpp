// The board page: its type-0 drawing frame fills it.
#include "View/Whiteboard/WBFrameCodrawView.h"

UIView* WBFrameCodrawView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    mDrawFrame = fnd::make<wbDrawFrame>();
    mDrawFrame->initWithFrameType(frame, wbDrawToolBar::kSharedBoard);
    // The board follows the whiteboard screen's size, its strip along the bottom.
    mDrawFrame->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                    UIViewAutoresizingFlexibleHeight);
    addSubview(mDrawFrame.get());
    return this;
}

void WBFrameCodrawView::setCanvasDelegate(fnd::WeakProtocol<CanvasDelegate> delegate) {
    mDrawFrame->getCanvas()->setCanvasDelegate(delegate);
}
