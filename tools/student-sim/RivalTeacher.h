// SimRivalTeacher: a second teacher on its own sandbox host that contests the class channel.
// It holds one channel: a CNAP for that channel from another teacher is answered with CNFT
// (as a teacher that has claimed it does); with SeizeNextApplied it takes as its own the
// channel the next applicant asks for, so that applicant must move. It can also apply for or
// announce a channel itself (CNAP, CNAN). Everything it receives is journaled. On a class
// channel's group session it can announce itself as that class's teacher, at the session's
// interval, until it logs out or falls silent.
// Created on the main thread; actions from any one thread; callbacks on its network thread.
#pragma once

#include <memory>

#include "Library/LibCommChannel/RefPtr.h"
#include "Library/LibGroupSession/GroupMember.h"
#include "tools/sandbox/Sandbox.h"
#include "tools/student-sim/SimModule.h"

class CRivalFinderModule final : public CSimModule {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    CRivalFinderModule(ICommunicationLayer* layer, SimIdentity& identity, SimJournal& journal);

    void Hold(uint32_t channel) { m_held = channel; }
    void SeizeNextApplied() { m_seize = true; }
    uint32_t Held() const { return m_held.load(); }
    void Apply(uint32_t channel);
    void Announce(uint32_t channel);

protected:
    void Handle(uint32_t type, std::span<const uint8_t> payload) override;

private:
    std::atomic<uint32_t> m_held{kNone};
    std::atomic<bool> m_seize{false};
};

class SimRivalTeacher {
public:
    explicit SimRivalTeacher(const sandbox::SandboxHost& host);
    ~SimRivalTeacher();
    SimRivalTeacher(const SimRivalTeacher&) = delete;
    SimRivalTeacher& operator=(const SimRivalTeacher&) = delete;

    bool Started() const { return m_started; }
    uint32_t Address() const { return m_identity.address; }
    CRivalFinderModule& Finder() { return *m_finder; }
    SimJournal& Packets() { return m_packets; }

    // Joins channel `channel`'s class group and announces a teacher's record there (sent at
    // once, then with every pass of the session). False when the group cannot be joined.
    bool TeachOnClass(uint32_t channel);
    // Leaves the class group with a "LOGO".
    void LeaveClass();
    // Stops announcing without a "LOGO", as a machine switched off.
    void VanishFromClass();

private:
    const sandbox::SandboxHost& m_host;
    std::unique_ptr<CGroupMember> m_class;
    SimIdentity m_identity;
    SimJournal m_packets;
    RefPtr<IEventItemManager> m_events;
    RefPtr<ICommunicationLayer> m_layer;
    RefPtr<CRivalFinderModule> m_finderRef;
    CRivalFinderModule* m_finder = nullptr;
    bool m_started = false;
};
