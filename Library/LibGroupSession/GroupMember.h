// CGroupMember: the class group session engine. It keeps the peers it has heard, turns
// "LOGI"/"LOGO"/"ANNO"/"MESS" datagrams into member actions and sends the local side's
// datagrams through a transport. The engine owns no socket, thread or clock: the transport
// feeds ProcessPacket and ProcessTimeout with "now" (32-bit wall-clock milliseconds) from its
// receive thread, and tests feed them directly.
// CQueuedGroupMember queues every action for the owner, who drains it on its main queue.
//
// Threads: JoinSession, LeaveSession, Present, Announce, SendMessage, SendUnicastMessage and
// Logout on the owner's thread (the teacher core's main queue). ProcessPacket and
// ProcessTimeout on the transport's receive thread; they take the packet lock. The saved
// announcement is stored and sent under its own lock, so announcements leave in the order they
// were stored; GetItem takes the queue lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "Library/LibComm/CriticalSection.h"
#include "Library/LibGroupSession/GroupSessionPackets.h"

class CGroupMember;

// Sockets and receive thread of one joined session. Open starts delivering to the engine.
class IGroupTransport {
public:
    virtual ~IGroupTransport() = default;
    // Owner's thread. Addresses and port as the session uses them (network order addresses).
    virtual bool Open(uint32_t localAddress, uint32_t groupAddress, uint16_t port,
                      CGroupMember& engine) = 0;
    // Owner's thread; stops and joins the receive thread. Safe when not open.
    virtual void Close() = 0;
    virtual bool SendToGroup(std::span<const uint8_t> datagram) = 0;
    virtual bool SendToAddress(uint32_t address, std::span<const uint8_t> datagram) = 0;
    // Any thread: false when Open on `port` would now be refused because a socket that does not
    // share it holds it. Nothing stays bound.
    virtual bool PortFree(uint16_t /*port*/) { return true; }
};

class IGroupMemberCallback {
public:
    virtual ~IGroupMemberCallback() = default;
    // Receive thread: actions are waiting in the queue.
    virtual void OnMemberActionArrived() = 0;
};

enum GroupActionKind : int32_t {
    kActionLogin = 0,
    kActionLogout = 1,
    kActionTimeout = 2,
    kActionMessage = 3,
    kActionFirstAnnounce = 4,
    kActionAnnounce = 5,
    kActionForeignAnnounce = 6,
    // A peer not heard for kSilentMs (a device that died may come back before its time-out),
    // and the same peer heard again.
    kActionSilent = 7,
    kActionHeard = 8,
};

// One queued member action.
struct _ACTION_ITEM {
    int32_t kind = 0;
    uint32_t address = 0;  // peer's IPv4 address, network order
    uint32_t sessionId = 0;
    uint32_t timeMs = 0;  // the session clock when the action was raised
    uint32_t length = 0;
    std::array<uint8_t, kGroupMaxDatagram> data{};

    std::span<const uint8_t> Data() const { return {data.data(), length}; }
};

class CGroupMember {
public:
    enum State : uint32_t { kIdle = 0, kJoined = 1, kPresent = 2 };
    static constexpr uint32_t kMemberTimeoutMs = 60000;
    // Peers announce themselves every 0.6 to 2.4 s: a few missed announcements mean silence.
    static constexpr uint32_t kSilentMs = 6000;

    // Datagrams dropped, by reason.
    struct DropCounts {
        uint64_t ownOrZeroSource = 0;
        uint64_t tooShort = 0;
        uint64_t foreignSession = 0;
        uint64_t messTooShort = 0;
        uint64_t messCountBeyondLength = 0;
        uint64_t unknownTag = 0;
    };

    explicit CGroupMember(std::unique_ptr<IGroupTransport> transport);
    virtual ~CGroupMember();
    CGroupMember(const CGroupMember&) = delete;
    CGroupMember& operator=(const CGroupMember&) = delete;

    // False when the transport cannot open, errno then saying why (EADDRINUSE: the port is
    // held by a socket that does not share it).
    virtual bool JoinSession(const char* localAddress, const char* groupAddress, uint32_t port);
    // Any thread: whether JoinSession on `port` would not find it held by another program.
    bool CanJoinOn(uint16_t port) const { return m_transport->PortFree(port); }
    virtual bool LeaveSession();
    bool Present();
    bool Logout();
    bool Announce(std::span<const uint8_t> data, bool save);
    bool SendMessage(std::span<const uint32_t> addresses, std::span<const uint8_t> message);
    bool SendUnicastMessage(std::span<const uint32_t> addresses, std::span<const uint8_t> message);
    // The member time-out is fixed; kept for the owner's set-up call.
    void SetBreakDuration(uint32_t) {}

    void SetSessionId(uint32_t id) { m_sessionId = id; }
    uint32_t SessionId() const { return m_sessionId; }
    State GetState() const { return m_state; }
    uint32_t LocalAddress() const { return m_localAddress; }
    uint32_t GroupAddress() const { return m_groupAddress; }
    uint16_t Port() const { return m_port; }

    // Receive thread (or a test): one datagram from `source` (network order).
    void ProcessPacket(uint32_t source, std::span<const uint8_t> datagram, uint32_t nowMs);
    // Receive thread (or a test): reports silent peers and re-sends the saved announcement.
    void ProcessTimeout(uint32_t nowMs);

    DropCounts Drops() const;
    size_t PeerCount() const;

protected:
    virtual void OnMemberAction(int32_t kind, uint32_t address, uint32_t sessionId,
                                std::span<const uint8_t> data);
    // Stops the receive thread; derived destructors call it so no action reaches a half-gone
    // object.
    void CloseTransport() {
        if (m_transport) m_transport->Close();
    }
    // Inside OnMemberAction: the time the datagram or time-out pass was handed in with.
    uint32_t ActionTimeMs() const { return m_actionTimeMs; }

private:
    void CountDrop(std::atomic<uint64_t>& counter, const char* reason);

    std::unique_ptr<IGroupTransport> m_transport;
    std::atomic<State> m_state{kIdle};
    uint32_t m_sessionId = 0;
    uint32_t m_localAddress = 0;
    uint32_t m_groupAddress = 0;
    uint16_t m_port = 0;

    mutable CCriticalSection m_packetLock;
    std::map<uint32_t, uint32_t> m_peers;  // address -> last heard (ms); under m_packetLock
    std::set<uint32_t> m_silent;           // peers told silent; under m_packetLock
    uint32_t m_actionTimeMs = 0;           // under m_packetLock

    CCriticalSection m_announceLock;
    std::vector<uint8_t> m_savedAnnouncement;  // under m_announceLock

    std::atomic<uint64_t> m_dropOwnSource{0}, m_dropShort{0}, m_dropForeign{0}, m_dropMessShort{0},
        m_dropMessCount{0}, m_dropUnknownTag{0};
    std::atomic<bool> m_loggedDrop{false};
};

class CQueuedGroupMember : public CGroupMember {
public:
    using CGroupMember::CGroupMember;
    ~CQueuedGroupMember() override;

    void SetCallback(IGroupMemberCallback* callback) { m_callback = callback; }
    bool LeaveSession() override;
    // Owner's thread: the oldest queued action, or null.
    std::unique_ptr<_ACTION_ITEM> GetItem();

protected:
    void OnMemberAction(int32_t kind, uint32_t address, uint32_t sessionId,
                        std::span<const uint8_t> data) override;

private:
    std::atomic<IGroupMemberCallback*> m_callback{nullptr};
    CCriticalSection m_queueLock;
    std::deque<std::unique_ptr<_ACTION_ITEM>> m_queue;  // under m_queueLock
};
