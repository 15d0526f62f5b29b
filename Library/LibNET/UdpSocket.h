// Thin IPv4 datagram sockets in two families.
//
// CUdpSocket (with CIpAddress): the sockets of the communication layer and the class group
// session. Each is made for one purpose in one call: a sender towards a group or the broadcast
// address, or a receiver on a group or port. Its two create calls log why they failed.
//
// CUDPSocket (with CIPAddress): the general-purpose socket: separate calls to open, join, set
// options, send and receive, each answering with a success flag only.
//
// Both bind through OwnPorts.h: a socket of ours on a kernel-chosen port is moved off a port
// that a later socket chooses, rather than refusing it.
//
// Neither has a lock: one thread receives (usually after select on GetDescriptor), another may
// send; Destroy only after the receiving thread has stopped. Both carry the loss-injection test
// hook of UdpLoss.h.
#pragma once

#include <cstdint>
#include <span>

#include "Library/LibNET/IpAddress.h"
#include "Library/LibNET/UdpLoss.h"

class CUdpSocket {
public:
    static constexpr int kSendBufferBytes = 65536;
    static constexpr int kReceiveBufferBytes = 524288;

    CUdpSocket() = default;
    virtual ~CUdpSocket();
    CUdpSocket(const CUdpSocket&) = delete;
    CUdpSocket& operator=(const CUdpSocket&) = delete;

    // Binds local (address and port, shared with other sockets when a port is chosen); joins a
    // multicast destination on local's interface, otherwise turns broadcast on.
    bool CreateSender(const CIpAddress& local, const CIpAddress& destination);
    // Binds group's port on all interfaces; joins a multicast group on local's interface,
    // otherwise turns broadcast on.
    bool Create(const CIpAddress& local, const CIpAddress& group);
    // Leaves a joined group, closes; false when already closed.
    bool Destroy();

    bool Send(const void* data, unsigned long length);
    bool SendTo(const void* data, unsigned long length, const CIpAddress& address);
    // One datagram (truncated to size); the sender's IPv4 address in network order.
    bool ReceiveFrom(void* buffer, unsigned long size, unsigned& received, unsigned& sourceIp);

    int GetDescriptor() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    const CIpAddress& LocalAddress() const { return m_local; }
    const CIpAddress& RemoteAddress() const { return m_remote; }

private:
    bool Open();
    bool Fail(const char* function);  // logs, closes, false

    int m_fd = -1;
    CIpAddress m_local;
    CIpAddress m_remote;
    CLossInjector m_loss;
};

class CUDPSocket {
public:
    CUDPSocket() = default;
    virtual ~CUDPSocket();
    CUDPSocket(const CUDPSocket&) = delete;
    CUDPSocket& operator=(const CUDPSocket&) = delete;

    // Bound to bindAddress's port on all interfaces, shared when a port is chosen; false when
    // already open.
    bool Create(const CIPAddress& local, const CIPAddress& bindAddress);
    bool Destroy();
    bool SetTTL(int ttl);
    bool SetSendBufferSize(int bytes);
    bool SetRecvBufferSize(int bytes);
    bool JoinMulticastGroup(const CIPAddress& group, const CIPAddress& interfaceAddress);
    bool LeaveMulticastGroup();
    bool EnableBroadcast();
    bool DisableBroadcast();
    bool Send(const void* data, unsigned length, unsigned& sent, const CIPAddress& address);
    // Several datagrams to one address in one call (at most 64); how many left, counting those
    // the loss hook dropped as sent.
    size_t SendBatch(std::span<const std::span<const uint8_t>> datagrams,
                     const CIPAddress& address);
    // From now on SendBatch hands datagrams of one length (the last may be shorter) to the
    // kernel as one buffer that it cuts into the same datagrams, which spares the network
    // stack a pass per datagram; where the kernel cannot, it sends them one by one as before.
    void SegmentBatches() { m_segment = true; }
    bool Receive(void* buffer, unsigned size, unsigned& received, CIPAddress& source);
    // Up to 64 datagrams in one call without waiting, each into its own slot of slotSize bytes
    // (longer ones are cut); their lengths and senders go to lengths and sources. Returns how
    // many arrived (those the loss hook dropped are left out), 0 when none was waiting.
    size_t ReceiveBatch(std::span<uint8_t> slots, size_t slotSize, std::span<unsigned> lengths,
                        std::span<CIPAddress> sources);

    int GetDescriptor() const { return m_fd; }
    const CIPAddress& JoinedGroup() const { return m_group; }

private:
    bool SetIntOption(int level, int name, int value);

    // One buffer cut by the kernel; false when it refused, and the batch was not sent.
    bool SendSegmented(std::span<const iovec> pieces, size_t segment, const sockaddr_in& to);

    int m_fd = -1;
    CIPAddress m_local;
    CIPAddress m_group;
    CIPAddress m_interface;
    CLossInjector m_loss;
    bool m_segment = false;
};
