// WBFrameCodrawView: the board page of the teacher's whiteboard: the holder of the shared
// board's drawing frame. Owned by the teacher whiteboard view. Main thread only.
#pragma once

#include "View/Whiteboard/WbDrawFrame.h"

class WBFrameCodrawView : public UIView {
public:
    UIView* initWithFrame(CGRect frame) override;

    void setCanvasDelegate(fnd::WeakProtocol<CanvasDelegate> delegate);
    SbCanvas* getCanvas() const { return mDrawFrame->getCanvas(); }
    wbDrawFrame* getDrawFrame() const { return mDrawFrame.get(); }
    // The page keeps its board as it is.
    void reset() {}

private:
    fnd::Ref<wbDrawFrame> mDrawFrame;
};
