// CFileSenderEngine: the sending side of a file cast as a state machine. It builds blocks,
// keeps at most nBlocksInFlight of them ahead of the slowest member's report, reads the
// members' reports and tells the owner of entry progress, of each member's progress and the
// entries it holds, and of the end of the cast (a cast whose last member left ends as one no
// member joined). A member the others went past that stays silent for kSilentGraceMs is gone
// (told as silent) and no longer holds the window; if it is heard again during the cast it
// was only away, and is a member again (told as joined). The end waits kLateReportGraceMs for
// one found silent after it was heard in the cast, to be heard again and reach the end; one
// never heard is not waited for. When nobody reports at all, the members that never did go at
// the join time-out. Reports still heard after the end are taken as before: a member's late word
// of the end is told as the entries it holds, and echoed. Sockets, threads and the clock are
// given from outside (IFileSenderWorld and "now"), so it runs on a virtual clock in tests. Owned by
// CFileSender. Start, Pump and OnControlDatagram run on the worker thread (the world's SendBlock
// may hand it reports while Pump sends); MemberLeave may come from the owner's thread; the member
// table and the window are guarded by m_lock, which is never held while calling the world.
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
#include "Library/LibFileCollect/CastBlockBuffer.h"
#include "Library/LibFileCollect/FileCastBlockBuilder.h"
#include "Library/LibFileCollect/FileCastParams.h"

class IFileSenderWorld {
public:
    // Results of the send calls: 1 sent, 0 stop requested, -1 a payload could not be queued.
    virtual int SendBlock(std::span<const uint8_t> block) = 0;
    virtual int SendFlushGroup() = 0;
    // The report echo, to the member's address on the control port.
    virtual void SendEcho(std::span<const uint8_t> datagram, uint32_t memberIp) = 0;
    virtual void Post(uint32_t code, unsigned long argument) = 0;

protected:
    virtual ~IFileSenderWorld() = default;
};

class CFileSenderEngine {
public:
    enum class Drop { kShort, kForeignSession, kNotMember, kForgedSource, kType, kCount };

    explicit CFileSenderEngine(IFileSenderWorld& world) : m_world(world) {}

    // False for parameters no cast can run with (or no memory for the block); nothing is
    // posted then.
    bool Start(const CASTPROPARAMS& params, const uint32_t* members, uint32_t count,
               uint32_t sessionId, double nowMs);
    // Sends at most one block (or the flush group), then checks the end and the join
    // time-out. False once the cast has ended (finished, no member, failed or stopped).
    bool Pump(double nowMs);
    // True while the window has room and the list is not exhausted: no reason to wait.
    bool CanSend();
    // One control datagram and the address it came from (network order), heard at nowMs.
    void OnControlDatagram(std::span<const uint8_t> datagram, uint32_t sourceIp, double nowMs);
    bool MemberLeave(uint32_t memberIp);
    // Lets go of members gone silent; the world calls it while a long block is queued, when
    // Pump cannot (worker thread).
    void CheckSilence(double nowMs);

    uint32_t SessionId() const { return m_sessionId; }
    uint32_t Acknowledged();
    uint32_t InFlight();
    size_t MemberCount();
    uint64_t Dropped(Drop why) const { return m_drops[static_cast<size_t>(why)]; }
    const CastBlockSizes& Sizes() const { return m_sizes; }

private:
    struct Member {
        bool joined = false;
        uint32_t highest = 0;
        std::set<uint16_t> failed;  // entries it said it could not place
        double heardMs = 0;         // its last report, or the cast's start
        double passedMs = -1;       // since when another member is further; -1: none is
        double lateUntilMs = 0;     // found silent after it was heard: the end waits until then
    };
    struct EntryEnd {
        uint32_t blockNo = 0;
        uint16_t entryIndex = 0;
        bool failed = false;
    };
    // Where a sent block lies in its entry, for the members' progress.
    struct SentMark {
        uint32_t blockNo = 0;
        uint16_t entryIndex = 0;
        uint8_t percent = 0;
    };
    using Posts = std::vector<std::pair<uint32_t, unsigned long>>;

    void CheckWindow(Posts& posts);  // under m_lock
    // After `member` moved to `block`: who is left behind since when (under m_lock).
    void MarkPassed(uint32_t memberIp, Member& member, uint32_t block, double nowMs);
    // After members went: the furthest of the rest is left behind by no one (under m_lock).
    void RemarkFurthest();
    void DropSilent(double nowMs, Posts& posts);  // under m_lock
    // A member found silent after it was heard, within its late grace, that has not reported
    // the end (under m_lock).
    bool AwaitsLateMember(double nowMs) const;
    void PostMemberProgress(uint32_t memberIp, const Member& member, uint32_t blockNo,
                            Posts& posts);  // under m_lock
    void MemberFailed(uint32_t memberIp, Member& member, uint32_t blockNo,
                      Posts& posts);  // under m_lock
    void Flush(const Posts& posts);
    void End() { m_ended = true; }

    IFileSenderWorld& m_world;
    CASTPROPARAMS m_params;
    CastBlockSizes m_sizes;
    uint32_t m_sessionId = 0;
    std::unique_ptr<CCastBlockBuilder> m_builder;
    CCastBlockBuffer m_block;  // worker thread only, as the rest up to m_ended
    CastBuiltBlock m_built;    // the block in m_block, while m_ahead
    bool m_ahead = false;      // a block is built and waits for room in the window
    bool m_listExhausted = false;
    double m_startMs = 0;
    bool m_endOfList = false;
    bool m_timeoutFired = false;
    std::atomic<bool> m_ended{true};
    uint32_t m_lastBlockSent = 0;
    std::array<std::atomic<uint64_t>, static_cast<size_t>(Drop::kCount)>
        m_drops{};  // any thread reads

    CCriticalSection m_lock;  // guards the members, the window and the entry ends
    std::map<uint32_t, Member> m_members;
    std::map<uint32_t, Member> m_silent;  // members found silent, back in when heard again
    uint32_t m_furthest = 0;              // the highest block any member reported
    uint32_t m_inFlight = 0;
    uint32_t m_acknowledged = 0;
    std::deque<EntryEnd> m_entryEnds;            // every entry sent: one heard again may pass any
    size_t m_endsDelivered = 0;                  // those of them the whole window passed
    std::deque<SentMark> m_sentMarks;            // blocks beyond m_acknowledged
    std::map<uint32_t, uint16_t> m_entryStarts;  // first block of every entry sent -> its index
    bool m_nextStartsEntry = true;
};
