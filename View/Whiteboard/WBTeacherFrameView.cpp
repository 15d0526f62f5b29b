// The teacher's whiteboard screen: the board page filling it.
#include "View/Whiteboard/WBTeacherFrameView.h"

UIView* WBTeacherFrameView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    mpFrameCodrawView = fnd::make<WBFrameCodrawView>();
    mpFrameCodrawView->initWithFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
    addSubview(mpFrameCodrawView.get());
    return this;
}

void WBTeacherFrameView::setLocalInterface(uint32_t address) {
    m_localInterface = address;
    // The board's shapes carry the teacher's address as their owner and drawer.
    mpFrameCodrawView->getCanvas()->setLocalInterface(address);
}
