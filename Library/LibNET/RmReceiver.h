// CReliableMulticastReceiver: the socket and thread glue around CRmReceiverEngine. One
// receive thread reads data and parity on G:p and queries on G:p+1, feeds the engine (which
// makes every callback on this thread) and answers queries with loss reports to the query's
// source at p+2. While datagrams come faster than it wakes for them it reads both sockets
// after short naps rather than sleeping on them. Made by RMCreateReceiver, ended by Release.
// JoinSession and LeaveSession come from the owner's thread; SetCallback, SetSenderFilter and the
// counts from any thread.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "Library/LibComm/PipeEvent.h"
#include "Library/LibNET/RmInterfaces.h"
#include "Library/LibNET/RmReceiverEngine.h"
#include "Library/LibNET/UdpSocket.h"

class CReliableMulticastReceiver final : public IReliableMulticastReceiver {
public:
    CReliableMulticastReceiver(ICallback* callback, uint32_t context)
        : m_engine(callback, context) {}

    void Release() override { delete this; }
    bool JoinSession(const char* localIp, const char* groupIp, uint16_t port, float kbps,
                     float windowSeconds, uint16_t payloadSize, uint16_t k) override;
    void LeaveSession() override;
    uint32_t GetPendingGroupCount() override { return m_pendingGroups; }
    uint32_t GetWindowGroupCount() override { return m_windowGroups; }
    void SetSenderFilter(uint32_t ip, uint16_t port) override {
        m_engine.SetSenderFilter(ip, port);
    }
    void SetCallback(ICallback* callback, uint32_t context) override {
        m_engine.SetCallback(callback, context);
    }

private:
    ~CReliableMulticastReceiver() override { LeaveSession(); }

    void ThreadProc();
    // Both return once their socket is empty; OnDataReadable tells how many datagrams it took.
    size_t OnDataReadable();
    void OnQueryReadable();

    CRmReceiverEngine m_engine;  // receive thread only once joined
    std::atomic<bool> m_running{false};
    std::thread m_thread;
    CPipeEvent m_stop;
    uint16_t m_port = 0;
    size_t m_dataBufferBytes = 0;  // what the kernel granted the data socket
    CUDPSocket m_dataSocket;
    CUDPSocket m_reportSocket;
    CUDPSocket m_querySocket;
    std::vector<uint8_t> m_buffer;  // queries
    std::vector<uint8_t> m_batch;   // data datagrams, several per call
    std::vector<uint8_t> m_report;
    bool m_broadcast = false;
    bool m_joined = false;
    std::atomic<uint32_t> m_pendingGroups{0};
    std::atomic<uint32_t> m_windowGroups{0};
};
