// QZVideoPreviewView: shows compressed H.264 samples (a hardware encoder's output, or any
// stream in the same form) through a sample-buffer display layer that fills the view, the
// picture kept whole inside the bounds. Nothing in the running console shows one.
// Main thread only.
#pragma once

#include "Platform/UIKit/Core/UIView.h"
#include "Platform/UIKit/Services/AVSampleBufferDisplayLayer.h"

class QZVideoPreviewView : public UIView {
public:
    UIView* initWithFrame(CGRect frame) override;
    void layoutSubviews() override;

    // The view's display layer: enqueue samples here.
    AVSampleBufferDisplayLayer* sampleBufferDisplayLayer() const { return m_displayLayer.get(); }

private:
    fnd::Ref<AVSampleBufferDisplayLayer> m_displayLayer = AVSampleBufferDisplayLayer::layer();
};
