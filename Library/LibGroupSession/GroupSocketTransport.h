// CGroupSocketTransport: the class group session's sockets and receive thread. It sends to the
// session's group (or broadcast) address, receives on the session port and feeds the engine
// with each datagram and, every 600 to 2400 ms (drawn anew each pass), a time-out pass. The
// times it gives the engine come from its clock: the wall clock, or a test's virtual one.
// Owned by the engine; Open and Close on the owner's thread; the receive thread calls the
// engine. Sends may come from the owner's thread and from the receive thread's time-out pass.
#pragma once

#include <functional>
#include <random>
#include <thread>

#include "Library/LibComm/PipeEvent.h"
#include "Library/LibGroupSession/GroupMember.h"
#include "Library/LibNET/UdpSocket.h"

class CGroupSocketTransport : public IGroupTransport {
public:
    using Clock = std::function<uint32_t()>;
    // The clock is called on the receive thread.
    explicit CGroupSocketTransport(Clock clock = &CGroupSocketTransport::NowMs)
        : m_clock(std::move(clock)) {}
    ~CGroupSocketTransport() override;

    bool Open(uint32_t localAddress, uint32_t groupAddress, uint16_t port,
              CGroupMember& engine) override;
    void Close() override;
    bool SendToGroup(std::span<const uint8_t> datagram) override;
    bool SendToAddress(uint32_t address, std::span<const uint8_t> datagram) override;
    // Tries the bind Open's receiver makes, and lets it go.
    bool PortFree(uint16_t port) override;

    // The wall clock as 32-bit milliseconds, as the session compares times.
    static uint32_t NowMs();

private:
    void ThreadProc(CGroupMember* engine, uint32_t seed);

    Clock m_clock;
    CUdpSocket m_sender;
    CUdpSocket m_receiver;
    CPipeEvent m_stop;
    std::thread m_thread;
    uint16_t m_port = 0;
};
