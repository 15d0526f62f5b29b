#include "View/VideoPreview/QZVideoPreviewView.h"

UIView* QZVideoPreviewView::initWithFrame(CGRect frame) {
    if (UIView::initWithFrame(frame) == nullptr) return nullptr;
    m_displayLayer->setVideoGravity(AVLayerVideoGravityResizeAspect);
    m_displayLayer->setFrame(bounds());
    layer()->addSublayer(m_displayLayer.get());
    return this;
}

void QZVideoPreviewView::layoutSubviews() {
    UIView::layoutSubviews();
    m_displayLayer->setFrame(bounds());
}
