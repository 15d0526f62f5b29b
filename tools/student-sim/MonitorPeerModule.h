// CMonitorPeerModule: the student's end of monitoring. It listens for remote mouse datagrams
// on the desk control port of its host and keeps each one, and it takes the commands the
// teacher sends it (handed over by the test's stand-in for the group session) and keeps them
// as they came: start and stop monitoring, refresh, and the desk commands "MCMD" and "MVMD".
// Given a voice sender, it answers "MVMD" with voice by streaming on its own thread.
//
// Threads: Start, Stop, TakeCommand and the accessors on the test's thread; the listener runs
// its own thread; m_mutex guards what it keeps.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "tools/sandbox/Sandbox.h"
#include "tools/student-sim/VoiceModule.h"

class CMonitorPeerModule {
public:
    explicit CMonitorPeerModule(const sandbox::SandboxHost& host) : m_host(host) {}
    ~CMonitorPeerModule() { Stop(); }
    CMonitorPeerModule(const CMonitorPeerModule&) = delete;
    CMonitorPeerModule& operator=(const CMonitorPeerModule&) = delete;

    bool Start(uint16_t controlPort);
    void Stop();

    // voice (not owned) streams with options when the teacher asks for the student's voice.
    void AnswerVoiceWith(CVoiceModule* voice, const VoiceStreamOptions& options);
    void TakeCommand(std::span<const uint8_t> command);
    // Waits for the voice stream started by the last request; false if none ran or it failed.
    bool WaitForVoiceSent(VoiceStreamReport& report);
    std::vector<std::vector<uint8_t>> Commands();

    // The last "MVMD" asked for the student's voice.
    bool VoiceRequested();

    bool WaitForDatagrams(size_t count, std::chrono::milliseconds timeout);
    std::vector<std::vector<uint8_t>> Datagrams();

private:
    void Listen();

    const sandbox::SandboxHost& m_host;
    int m_socket = -1;
    std::atomic<bool> m_stopping{false};
    std::thread m_listener;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<std::vector<uint8_t>> m_datagrams;
    std::vector<std::vector<uint8_t>> m_commands;
    bool m_voiceRequested = false;
    CVoiceModule* m_voice = nullptr;
    VoiceStreamOptions m_voiceOptions;
    std::thread m_streamer;
    bool m_streamed = false;
    VoiceStreamReport m_report;
};
