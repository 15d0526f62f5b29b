// CScreenShareModule: a monitored or demonstrating student's screen. On the teacher's start
// command for monitoring (the 604-byte monitor record) it shares a synthetic screen of its own
// size as the record asks: on its own media server's channel 10 in TCP mode, else by reliable
// multicast to the record's group and port. A refresh command asks the capture for a whole
// frame; the teacher's stop-everything or a stop of monitoring ends the sharing and its screen
// source. Its media server normally listens from construction on, so the teacher's passive view
// finds it at once.
//
// Threads: the constructor, Stop and the accessors on the test's thread; TakeCommand on the
// group session's receive thread (which lives in the host's namespace, as the media server and
// the senders must); m_mutex guards the pipeline. A late server starts listening on the
// capture's thread, which Stop joins before the destructor shuts the server down.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "Library/LibDeskMonitor/DesktopCapture.h"
#include "Library/LibDeskMonitor/ScreenSenderRM.h"
#include "Library/LibDeskMonitor/ScreenSenderTCP.h"
#include "Library/LibMiniMediaClient/MiniMediaServer.h"
#include "Library/LibScreenVideo/ScreenCapture.h"
#include "tools/sandbox/Sandbox.h"

class CScreenShareModule final : public IMiniMediaServerCallback {
public:
    static constexpr int kFps = 10;

    // When the media server starts listening: at once, as a real student's does, or only once
    // the first frame of a TCP share has gone out, so that however the teacher's connect is
    // timed it joins a stream already running and misses its parameters.
    enum class ServerStart { AtOnce, AfterFirstFrame };

    // `mediaServerPort`: where the teacher looks for a student's media server in TCP mode.
    // `clock`: the capture's (null: the system clock), which a test may tie to its own time.
    CScreenShareModule(const sandbox::SandboxHost& host, int width, int height,
                       uint16_t mediaServerPort, ServerStart serverStart = ServerStart::AtOnce,
                       ICaptureClock* clock = nullptr);
    ~CScreenShareModule() override;
    CScreenShareModule(const CScreenShareModule&) = delete;
    CScreenShareModule& operator=(const CScreenShareModule&) = delete;

    // A command as the group session delivered it (u32 length, u64 word, payload).
    void TakeCommand(std::span<const uint8_t> command);
    void Stop();

    bool Sharing();
    // Shares started so far (each start command that brought the pipeline up).
    size_t SharesStarted();
    QZScreenCapture& Source() { return *m_source; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    int OnRequest(MM_REQUEST, void*) override { return 0; }
    void OnDisconnect(const char*) override {}

private:
    class LateListener;

    bool StartLocked(std::span<const uint8_t> record);
    bool StartServerLocked();
    void StopLocked();

    const sandbox::SandboxHost& m_host;
    const int m_width, m_height;
    const uint16_t m_mediaServerPort;
    const ServerStart m_serverStart;
    ICaptureClock* const m_clock;  // not owned
    std::mutex m_mutex;
    std::unique_ptr<QZScreenCapture> m_source;
    std::unique_ptr<CDesktopCapture> m_capture;
    std::unique_ptr<CDesktopTCPSender> m_tcpSender;
    std::unique_ptr<CDesktopRMSender> m_rmSender;
    std::unique_ptr<LateListener> m_lateListener;  // after m_tcpSender in the capture's sinks
    MiniMediaServerPtr m_server;
    std::atomic<bool> m_listening{false};
    size_t m_started = 0;
};
