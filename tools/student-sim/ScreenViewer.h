// CScreenViewer: a student watching the teacher's broadcast. It receives the screen stream by
// reliable multicast or from the media server's channel 10 with the product's receivers and
// shows it through the product's renderer, the path the teacher uses for students' screens.
// It keeps the kind and arrival time of every H.264 record, the number of pictures shown, the
// last few pictures, and calls an optional observer for each picture.
// Join/Connect/Stop and the accessors on the test's thread; the renderer's callbacks and
// XferData on the receiver's processing thread; m_mutex guards what they keep.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "Library/LibDeskMonitor/DesktopRenderer.h"
#include "tools/student-sim/ScreenStreamReceivers.h"

class CScreenViewer final : public CDataSink, public IDesktopRendererCallback {
public:
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;  // packed rows as the renderer shows them
        std::chrono::steady_clock::time_point shownAt;
    };
    struct Arrival {
        screen::FrameKind kind;
        std::chrono::steady_clock::time_point at;
    };
    // Called on the receiving thread for each picture, before it is kept.
    using Observer = std::function<void(const Picture&)>;
    static constexpr size_t kKeptPictures = 8;

    explicit CScreenViewer(const sandbox::SandboxHost& host);
    ~CScreenViewer() override;
    CScreenViewer(const CScreenViewer&) = delete;
    CScreenViewer& operator=(const CScreenViewer&) = delete;

    void SetObserver(Observer observer);
    bool JoinMulticast(const char* group, uint16_t port, float kbps, float windowSeconds,
                       uint16_t payloadSize, uint16_t groupSize, uint32_t senderAddress);
    bool ConnectTcp(uint32_t teacherAddress, uint16_t port);
    void Stop();

    bool WaitForPictures(uint64_t count, std::chrono::milliseconds timeout);
    uint64_t PicturesShown();
    std::deque<Picture> LastPictures();
    std::vector<Arrival> Arrivals();
    // Waits until count records have arrived. A student under load can lag far behind the
    // teacher yet keep up its own pace, so only a spell of `stall` without any arrival fails.
    bool WaitForArrivals(size_t count, std::chrono::milliseconds stall);
    uint64_t RendererDrops() const;

    // CDataSink: every record the renderer forwards, before it renders it.
    void XferData(const void* data, int length) override;
    void Flush() override {}

    // IDesktopRendererCallback
    void SetScreenSize(_GdkRectangle* rect) override;
    void UpdateRect(int, void*) override {}
    void OnFullFrameReady(_GdkRectangle*) override {}
    void UpdateRectH264(int length, void* pixels) override;

private:
    CDesktopRenderer m_renderer;
    CScreenStreamReceivers m_receivers;  // after the renderer they feed: they go first
    std::mutex m_mutex;
    std::condition_variable m_shown;
    std::condition_variable m_arrived;
    Observer m_observer;
    int m_width = 0;
    int m_height = 0;
    uint64_t m_pictures = 0;
    std::deque<Picture> m_last;
    std::vector<Arrival> m_arrivals;
};
