// WBFrameClient: the student role's facade. It makes the one student frame on the first
// request and keeps it for the life of the process, forwards the session's requests to it,
// and is the frame side of the client's synchronous notifications (registered with
// WBClientMainWork when the facade is made). The teacher application never asks it for a
// frame, so every forward does nothing there.
//
// shareInstance may be called from any thread; everything else on the main thread, and the
// notifications on the thread of the client's caller, which must be the main thread.
#pragma once

#include <cstdint>

#include "Library/LibWhiteboard/WBClientMainWork.h"
#include "View/Whiteboard/WBStudentFrameView.h"

class WBFrameClient : public NSObject, public IWbClientFrameSink {
public:
    static WBFrameClient* shareInstance();
    WBFrameClient* init() { return this; }

    // The first call makes the frame with `frame`; later rectangles are ignored.
    WBStudentFrameView* getWhiteboardViewWidthFrame(CGRect frame);
    WBStudentFrameView* frameStudentView() const { return m_frameStudentView.get(); }

    void setLocalInterface(uint32_t address);
    void reset();
    bool isAllItemsFinished() const;
    void EnableCanvas(bool enable);
    void startShareSync(bool share);
    void nativeNotifySyncBufSizeBuffer(int code, int size, const uint8_t* buffer) override;

private:
    fnd::Ref<WBStudentFrameView> m_frameStudentView;
};
