#include "Platform/UIKit/Services/AVCaptureSession.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Platform/UIKit/Services/AVCaptureTestPattern.h"

fnd::Ref<AVCaptureDevice> AVCaptureDevice::defaultDeviceWithMediaType(
    const std::string& mediaType) {
    if (mediaType != AVMediaTypeVideo) return nullptr;
    const char* env = std::getenv("CLASSROOM_CAMERA");
    if (env && std::strcmp(env, "none") == 0) return nullptr;
    return fnd::make<AVCaptureDevice>();
}

fnd::Ref<AVCaptureDeviceInput> AVCaptureDeviceInput::deviceInputWithDeviceError(
    AVCaptureDevice* device, fnd::Ref<NSError>* error) {
    if (!device) {
        if (error) {
            *error = NSError::errorWithDomainCodeUserInfo(
                AVFoundationErrorDomain, AVErrorDeviceNotConnected,
                fnd::Dictionary{{"NSLocalizedDescription", fnd::Value("No camera is available.")}});
        }
        return nullptr;
    }
    auto input = fnd::make<AVCaptureDeviceInput>();
    input->m_device = device;
    return input;
}

AVCaptureSession::~AVCaptureSession() {
    if (m_timer) m_timer->invalidate();
}

bool AVCaptureSession::canAddInput(AVCaptureInput* input) const {
    return input && m_inputs.empty();
}

void AVCaptureSession::addInput(AVCaptureInput* input) {
    if (canAddInput(input)) m_inputs.emplace_back(input);
}

bool AVCaptureSession::canAddOutput(AVCaptureOutput* output) const {
    return output &&
           std::none_of(m_outputs.begin(), m_outputs.end(),
                        [output](const fnd::Ref<AVCaptureOutput>& o) { return o.get() == output; });
}

void AVCaptureSession::addOutput(AVCaptureOutput* output) {
    if (!canAddOutput(output)) return;
    m_outputs.emplace_back(output);
    output->m_session = fnd::Weak<AVCaptureSession>(this);
}

void AVCaptureSession::startRunning() {
    if (m_timer || m_inputs.empty()) return;
    m_start = fnd::Clock::current().monoNow();
    m_lastFrame = 0;
    m_timer = NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        1.0 / kFramesPerSecond, this, &AVCaptureSession::onTick, fnd::Value(), true);
}

void AVCaptureSession::stopRunning() {
    if (!m_timer) return;
    m_timer->invalidate();
    m_timer = nullptr;
}

size_t AVCaptureSession::addFrameObserver(FrameObserver observer) {
    const size_t token = m_nextObserver++;
    m_observers.emplace(token, std::move(observer));
    return token;
}

void AVCaptureSession::onTick(NSTimer*) {
    // The frame number follows the clock, not the tick count: a late tick skips frames as a
    // busy camera drops them, and an early one repeats nothing.
    const double elapsed = fnd::nanosToSeconds(fnd::Clock::current().monoNow() - m_start);
    const auto frame =
        static_cast<uint64_t>(std::llround(std::max(elapsed, 0.0) * kFramesPerSecond));
    if (frame <= m_lastFrame) return;
    m_lastFrame = frame;
    fnd::Ref<AVCaptureSession> keepAlive(this);  // a delegate may drop the last reference
    m_latest = fnd::make<CMSampleBuffer>(uik::makeCameraTestFrame(frame), frame,
                                         fnd::nanosToSeconds(m_start) + frame / kFramesPerSecond);
    const auto outputs = m_outputs;
    for (const auto& output : outputs) {
        auto* video = dynamic_cast<AVCaptureVideoDataOutput*>(output.get());
        AVCaptureConnection* connection = output->connectionWithMediaType(AVMediaTypeVideo);
        if (!video || !video->sampleBufferDelegate() || !connection->isEnabled()) continue;
        video->sampleBufferDelegate()->captureOutputDidOutputSampleBufferFromConnection(
            video, m_latest.get(), connection);
        if (!m_timer) return;  // stopped from the delegate
    }
    std::vector<size_t> tokens;
    for (const auto& [token, fn] : m_observers) tokens.push_back(token);
    const fnd::Ref<CMSampleBuffer> frameBuffer = m_latest;
    for (size_t token : tokens) {
        auto it = m_observers.find(token);
        if (it == m_observers.end()) continue;
        auto fn = it->second;  // the observer may remove itself
        fn(frameBuffer.get());
    }
}
