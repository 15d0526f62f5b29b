// QZAirplayReceiver: owns the mirroring component that shows the teacher's own screen, keeps
// its connection status, picks the screen's route when allowed, and turns the component's
// callbacks into decoder input (parameter sets and access units in Annex B form).
// Created and driven by QZScreenCapture. start, stop and route picking run on the serial
// queue "airplay"; the callbacks run on the component's thread; status and bRunning are
// atomics read and written from both.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Library/LibScreenVideo/ScreenMirroring.h"
#include "Platform/Foundation/Dispatch.h"

class QZVideoDecoder;

// What the receiver restarts when mirroring ends without being asked to.
class IScreenSourceRestarter {
public:
    virtual void forceStop() = 0;
    virtual void forceStart() = 0;

protected:
    virtual ~IScreenSourceRestarter() = default;
};

class QZAirplayReceiver final : public IMirroringCallback {
public:
    enum Status : int {
        kIdle = 0,
        kStartFailed = 1,
        kWaitingForConnection = 2,
        kRoutePicked = 3,
        kConnected = 4,
        kStopping = 6,
    };
    static constexpr const char* kDefaultName = "Classroom";

    // screenWidth/Height: the mirrored screen's size (the component's, or 1024 × 768).
    explicit QZAirplayReceiver(std::unique_ptr<IMirroringComponent> component);
    ~QZAirplayReceiver() override;
    QZAirplayReceiver(const QZAirplayReceiver&) = delete;
    QZAirplayReceiver& operator=(const QZAirplayReceiver&) = delete;

    // Preferred size from a screen of w × h: at least 1024 × 768 in each direction's order.
    static void PreferredSize(int w, int h, int& prefectWidth, int& prefectHeight);

    void setVideoDecoder(QZVideoDecoder* decoder) { m_videoDecoder = decoder; }
    // Clearing it waits for a restart already under way on the component's thread: its owner
    // may go once this returns.
    void setRestarter(IScreenSourceRestarter* restarter);

    void start();
    void stop();
    void enableAutoConnect(bool enable) { m_enableAutoConnect = enable; }
    void setNeedIFrame() {}
    // Waits for the work queued so far on "airplay"; for owners and tests.
    void drainQueue();

    int status() const { return m_status.load(); }
    void setStatus(int status) { m_status = status; }
    bool bRunning() const { return m_bRunning.load(); }
    void setBRunning(bool running) { m_bRunning = running; }
    int prefectWidth() const { return m_prefectWidth; }
    int prefectHeight() const { return m_prefectHeight; }
    const std::string& airplayName() const { return m_airplayName; }

    // Malformed mirroring input that was dropped.
    uint64_t droppedParameterRecords() const { return m_droppedParams.load(); }
    uint64_t droppedAccessUnits() const { return m_droppedUnits.load(); }

    // IMirroringCallback: the component's thread.
    void videoOpen(int width, int height, const uint8_t* data, int length, int type,
                   double time) override;
    void videoProcess(const uint8_t* data, int length, int type, double time) override;
    void videoStop() override;
    void routingControllerAvailableRoutesDidChange() override;

    // Used by the callbacks; public as the component's contract names them.
    bool startAirplay();
    void stopAirplay();
    void airplayConnected();
    void airplayDisconnected();

private:
    void GiveParameterSets(std::span<const uint8_t> avcC);

    std::unique_ptr<IMirroringComponent> m_component;
    fnd::Ref<DispatchQueue> m_queue;
    std::string m_airplayName = kDefaultName;
    int m_prefectWidth = 1024;
    int m_prefectHeight = 768;
    QZVideoDecoder* m_videoDecoder = nullptr;       // not owned; used on the component's thread
    std::mutex m_restarterLock;                     // held while the restarter is called
    IScreenSourceRestarter* m_restarter = nullptr;  // not owned; cleared at the end
    std::atomic<bool> m_enableAutoConnect{true};
    std::atomic<int> m_status{kIdle};
    std::atomic<bool> m_bRunning{false};
    std::vector<uint8_t> m_unit;  // the component's thread: one access unit in Annex B form
    std::atomic<uint64_t> m_droppedParams{0};
    std::atomic<uint64_t> m_droppedUnits{0};
};
