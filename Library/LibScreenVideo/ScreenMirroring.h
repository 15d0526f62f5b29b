// The mirroring component: what stands where the device mirrored itself to its own receiver.
// Once started it offers one route (the teacher's own screen); when that route is picked it
// grabs the screen at a steady rate, scales it to the preferred size, encodes it with x264
// and delivers the stream as the receiver's callbacks expect: the avcC record with video open
// (type 1), then each access unit as 4-byte big-endian length-prefixed NAL units with video
// process (type 0), and video stop when mirroring ends, asked for or not (the screen went
// away). IMirroringComponent lets the receiver wrapper be tested without threads.
// Owned by QZAirplayReceiver: start, pickRoute and stop on its serial queue; the callbacks on
// the component's own thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Platform/Media/ScreenGrabber.h"

class IMirroringCallback {
public:
    virtual void videoOpen(int width, int height, const uint8_t* data, int length, int type,
                           double time) = 0;
    virtual void videoProcess(const uint8_t* data, int length, int type, double time) = 0;
    virtual void videoStop() = 0;
    // The routing controller's news: a route came or went.
    virtual void routingControllerAvailableRoutesDidChange() = 0;

protected:
    virtual ~IMirroringCallback() = default;
};

class IMirroringComponent {
public:
    virtual ~IMirroringComponent() = default;
    // Size of the screen being mirrored, in pixels; 0 when unknown.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    // 0 on success.
    virtual int start(const std::string& name, int preferredWidth, int preferredHeight,
                      IMirroringCallback* callback) = 0;
    virtual bool isRoutePicked() const = 0;
    virtual void pickRoute() = 0;
    virtual void stop() = 0;
};

class CScreenMirroring final : public IMirroringComponent {
public:
    static constexpr int kFramesPerSecond = 20;
    // The mirror is an intermediate copy: a rate generous enough that the broadcast's own
    // encoding decides the quality.
    static constexpr int kBitrateKbps = 12000;

    explicit CScreenMirroring(std::unique_ptr<media::IScreenGrabber> grabber);
    ~CScreenMirroring() override;

    int screenWidth() const override { return m_screenWidth; }
    int screenHeight() const override { return m_screenHeight; }
    int start(const std::string& name, int preferredWidth, int preferredHeight,
              IMirroringCallback* callback) override;
    bool isRoutePicked() const override { return m_picked.load(); }
    void pickRoute() override;
    void stop() override;

private:
    void Run(int width, int height, IMirroringCallback* callback);
    bool WaitForPickOrStop();
    bool WaitUntilNextFrame(std::chrono::steady_clock::time_point due);

    std::unique_ptr<media::IScreenGrabber> m_grabber;  // used by the thread while it runs
    bool m_grabberOpen = false;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    std::thread m_thread;
    std::mutex m_mutex;  // guards m_stopping and wakes the thread
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::atomic<bool> m_picked{false};
};
