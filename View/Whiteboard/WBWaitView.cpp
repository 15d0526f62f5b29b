// The waiting overlay: black at 0.7, the white spinner in the middle.
#include "View/Whiteboard/WBWaitView.h"

UIView* WBWaitView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0, 0, 0, kDimming));
    m_pWaitView = fnd::make<UIActivityIndicatorView>();
    m_pWaitView->initWithActivityIndicatorStyle(UIActivityIndicatorViewStyleWhite);
    const CGSize size = frame.size;
    m_pWaitView->setFrame(CGRectMake(size.width / 2 - kSpinnerSide / 2,
                                     size.height / 2 - kSpinnerSide / 2, kSpinnerSide,
                                     kSpinnerSide));
    m_pWaitView->setAutoresizingMask(
        UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
        UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    addSubview(m_pWaitView.get());
    return this;
}
