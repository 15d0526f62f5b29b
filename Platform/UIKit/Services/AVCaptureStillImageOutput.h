// Still pictures from the synthetic camera: the session's current frame, handed over as a
// sample buffer whose JPEG the caller asks for. The device reports adjustingFocus true from
// the request until the picture has been handed over. Requests are made on the main thread;
// the completion handler runs on a worker queue.
#pragma once

#include <functional>

#include "Platform/Foundation/Value.h"
#include "Platform/UIKit/Services/AVCaptureSession.h"

inline constexpr int64_t AVErrorSessionNotRunning = -11803;

class AVCaptureStillImageOutput : public AVCaptureOutput {
public:
    using CompletionHandler = std::function<void(CMSampleBuffer* buffer, NSError* error)>;
    // Without a running session the handler gets nullptr and an error.
    void captureStillImageAsynchronouslyFromConnectionCompletionHandler(
        AVCaptureConnection* connection, CompletionHandler handler);
    // The JPEG of the buffer's picture; empty when there is none. Any thread.
    static fnd::Data jpegStillImageNSDataRepresentation(const CMSampleBuffer* buffer);
};
