// The camera stand-in: one synthetic device whose session, while running, makes a 640×480 test
// pattern at 15 frames a second timed by the main-loop clock (so tests move it with advance()).
// Video data outputs hand each frame to their delegate; preview layers listen for the latest
// frame. The session owns its inputs and outputs. Main thread only; delegates are called on the
// main thread.
#pragma once

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Image.h"
#include "Platform/Foundation/KeyValueObserving.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/UIKit/Services/AVAsset.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

inline constexpr const char* AVCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";
inline constexpr const char* AVCaptureSessionPresetPhoto = "AVCaptureSessionPresetPhoto";
inline constexpr const char* AVCaptureSessionPreset640x480 = "AVCaptureSessionPreset640x480";
inline constexpr const char* AVFoundationErrorDomain = "AVFoundationErrorDomain";
inline constexpr int64_t AVErrorDeviceNotConnected = -11814;

enum AVCaptureVideoOrientation : int {
    AVCaptureVideoOrientationPortrait = 1,
    AVCaptureVideoOrientationPortraitUpsideDown = 2,
    AVCaptureVideoOrientationLandscapeRight = 3,
    AVCaptureVideoOrientationLandscapeLeft = 4,
};

class AVCaptureSession;

class AVCaptureDevice : public NSObject {
public:
    // The synthetic camera for "vide", or nullptr for other media or CLASSROOM_CAMERA=none.
    static fnd::Ref<AVCaptureDevice> defaultDeviceWithMediaType(const std::string& mediaType);
    const std::string& localizedName() const { return m_name; }
    bool hasMediaType(const std::string& mediaType) const { return mediaType == AVMediaTypeVideo; }
    // Observable as "adjustingFocus": true while a still capture focuses.
    bool isAdjustingFocus() const { return m_adjustingFocus.get(); }

private:
    friend class AVCaptureStillImageOutput;
    std::string m_name = "Synthetic Camera";
    fnd::Observable<bool> m_adjustingFocus{this, "adjustingFocus", false};
};

class AVCaptureInput : public NSObject {};

class AVCaptureDeviceInput : public AVCaptureInput {
public:
    // Fails with an NSError (and nullptr) when there is no device.
    static fnd::Ref<AVCaptureDeviceInput> deviceInputWithDeviceError(AVCaptureDevice* device,
                                                                     fnd::Ref<NSError>* error);
    AVCaptureDevice* device() const { return m_device.get(); }

private:
    fnd::Ref<AVCaptureDevice> m_device;
};

class AVCaptureConnection : public NSObject {
public:
    AVCaptureVideoOrientation videoOrientation() const { return m_orientation; }
    void setVideoOrientation(AVCaptureVideoOrientation o) { m_orientation = o; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool e) { m_enabled = e; }

private:
    AVCaptureVideoOrientation m_orientation = AVCaptureVideoOrientationLandscapeRight;
    bool m_enabled = true;
};

// One camera frame and when it was taken (seconds on the main-loop clock).
class CMSampleBuffer : public NSObject {
public:
    CMSampleBuffer(fnd::Ref<CGImage> image, uint64_t frameNumber, double presentationTime)
        : m_image(std::move(image)), m_frame(frameNumber), m_time(presentationTime) {}
    CGImage* imageBuffer() const { return m_image.get(); }
    uint64_t frameNumber() const { return m_frame; }
    double presentationTimeStamp() const { return m_time; }

private:
    fnd::Ref<CGImage> m_image;
    uint64_t m_frame;
    double m_time;
};

class AVCaptureOutput : public NSObject {
public:
    AVCaptureConnection* connectionWithMediaType(const std::string& mediaType) const {
        return mediaType == AVMediaTypeVideo ? m_connection.get() : nullptr;
    }
    // The session this output was added to, while it lives.
    fnd::Ref<AVCaptureSession> session() const { return m_session.lock(); }

private:
    friend class AVCaptureSession;
    fnd::Ref<AVCaptureConnection> m_connection = fnd::make<AVCaptureConnection>();
    fnd::Weak<AVCaptureSession> m_session;
};

class AVCaptureVideoDataOutputSampleBufferDelegate {
public:
    virtual ~AVCaptureVideoDataOutputSampleBufferDelegate() = default;
    // Main thread, once per frame while the session runs.
    virtual void captureOutputDidOutputSampleBufferFromConnection(
        AVCaptureOutput* output, CMSampleBuffer* buffer, AVCaptureConnection* connection) = 0;
};

class AVCaptureVideoDataOutput : public AVCaptureOutput {
public:
    // Not owned; the caller clears it before the delegate dies.
    void setSampleBufferDelegate(AVCaptureVideoDataOutputSampleBufferDelegate* d) {
        m_delegate = d;
    }
    AVCaptureVideoDataOutputSampleBufferDelegate* sampleBufferDelegate() const {
        return m_delegate;
    }

private:
    AVCaptureVideoDataOutputSampleBufferDelegate* m_delegate = nullptr;
};

class AVCaptureSession : public NSObject {
public:
    static constexpr double kFramesPerSecond = 15;
    using FrameObserver = std::function<void(CMSampleBuffer*)>;

    ~AVCaptureSession() override;

    const std::string& sessionPreset() const { return m_preset; }
    void setSessionPreset(std::string preset) { m_preset = std::move(preset); }
    // One device input and any number of distinct outputs.
    bool canAddInput(AVCaptureInput* input) const;
    void addInput(AVCaptureInput* input);
    bool canAddOutput(AVCaptureOutput* output) const;
    void addOutput(AVCaptureOutput* output);
    const std::vector<fnd::Ref<AVCaptureInput>>& inputs() const { return m_inputs; }
    const std::vector<fnd::Ref<AVCaptureOutput>>& outputs() const { return m_outputs; }

    // Starting without an input runs nothing.
    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_timer != nullptr; }

    // The last frame made, or nullptr before the first.
    CMSampleBuffer* latestFrame() const { return m_latest.get(); }
    // Called after the outputs for each frame; returns a token for removeFrameObserver.
    size_t addFrameObserver(FrameObserver observer);
    void removeFrameObserver(size_t token) { m_observers.erase(token); }

private:
    void onTick(NSTimer*);

    std::string m_preset = AVCaptureSessionPresetHigh;
    std::vector<fnd::Ref<AVCaptureInput>> m_inputs;
    std::vector<fnd::Ref<AVCaptureOutput>> m_outputs;
    std::map<size_t, FrameObserver> m_observers;
    size_t m_nextObserver = 1;
    fnd::Ref<NSTimer> m_timer;
    fnd::MonoTime m_start = 0;
    uint64_t m_lastFrame = 0;
    fnd::Ref<CMSampleBuffer> m_latest;
};
