#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibGroupSession/GroupMember.h"
#include "tests/LibTeacherFrame/session/RecordingGroupTransport.h"

namespace {

const uint32_t kLocal = inet_addr("10.200.0.254");
const uint32_t kPeerA = inet_addr("10.200.0.1");
const uint32_t kPeerB = inet_addr("10.200.0.2");

std::vector<uint8_t> Datagram(uint32_t tag, uint32_t session, std::vector<uint8_t> payload = {}) {
    return BuildGroupDatagram(tag, session, payload);
}

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    CByteReader r(b);
    r.Skip(at);
    r.ReadU32(v);
    return v;
}

class GroupMemberTest : public ::testing::Test {
protected:
    GroupMemberTest() : member(std::make_unique<RecordingGroupTransport>(sent)) {
        member.SetSessionId(1);
        EXPECT_TRUE(member.JoinSession("10.200.0.254", "225.2.1.1", 5000));
        EXPECT_TRUE(member.Present());
    }
    std::vector<std::unique_ptr<_ACTION_ITEM>> Drain() {
        std::vector<std::unique_ptr<_ACTION_ITEM>> items;
        while (auto item = member.GetItem()) items.push_back(std::move(item));
        return items;
    }
    std::vector<SentDatagram> sent;
    CQueuedGroupMember member;
};

TEST_F(GroupMemberTest, LoginAnnounceLogoutRaiseActionsAndTrackPeers) {
    member.ProcessPacket(kPeerA, Datagram(kGroupTagAnnounce, 1, {7, 0, 0, 0}), 1000);
    member.ProcessPacket(kPeerA, Datagram(kGroupTagAnnounce, 1, {8}), 2000);
    member.ProcessPacket(kPeerB, Datagram(kGroupTagLogin, 1, {1, 2, 3}), 2000);
    member.ProcessPacket(kPeerB, Datagram(kGroupTagLogout, 1), 3000);
    member.ProcessPacket(kPeerB, Datagram(kGroupTagLogout, 1), 3000);  // not a peer any more
    auto items = Drain();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0]->kind, kActionFirstAnnounce);
    EXPECT_EQ(items[1]->kind, kActionAnnounce);
    EXPECT_EQ(items[1]->length, 4u);
    EXPECT_EQ(items[2]->kind, kActionAnnounce);
    EXPECT_EQ(items[2]->timeMs, 2000u);  // actions carry the time they were heard
    EXPECT_EQ(items[3]->kind, kActionLogin);
    EXPECT_EQ(items[3]->address, kPeerB);
    EXPECT_EQ(items[3]->length, 3u);
    EXPECT_EQ(items[4]->kind, kActionLogout);
    EXPECT_EQ(member.PeerCount(), 1u);
}

TEST_F(GroupMemberTest, SilentPeerTimesOutAndLoginReAddsIt) {
    member.ProcessPacket(kPeerA, Datagram(kGroupTagAnnounce, 1, {0}), 0xFFFFF000u);  // near wrap
    Drain();
    member.ProcessTimeout(0xFFFFF000u + 59999);
    EXPECT_EQ(Drain().at(0)->kind, kActionSilent);
    member.ProcessTimeout(0xFFFFF000u + 60000);  // wraps past zero
    auto items = Drain();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->kind, kActionTimeout);
    EXPECT_EQ(items[0]->timeMs, 0xFFFFF000u + 60000);
    member.ProcessPacket(kPeerA, Datagram(kGroupTagLogin, 1, {1}), 100);
    EXPECT_EQ(Drain().at(0)->kind, kActionLogin);
    EXPECT_EQ(member.PeerCount(), 1u);
}

// A peer unheard for a few seconds is told silent once, long before its time-out, and heard
// again at its next announcement; one that left is never told silent.
TEST_F(GroupMemberTest, APeerUnheardForAFewSecondsIsToldSilentOnceUntilItIsHeardAgain) {
    constexpr uint32_t kStart = 5000;
    member.ProcessPacket(kPeerA, Datagram(kGroupTagAnnounce, 1, {0}), kStart);
    member.ProcessPacket(kPeerB, Datagram(kGroupTagAnnounce, 1, {0}), kStart);
    member.ProcessPacket(kPeerB, Datagram(kGroupTagLogout, 1), kStart);
    Drain();
    const auto kinds = [&] {
        std::vector<std::pair<int32_t, uint32_t>> seen;
        for (const auto& item : Drain()) seen.emplace_back(item->kind, item->address);
        return seen;
    };
    using Seen = std::vector<std::pair<int32_t, uint32_t>>;
    member.ProcessTimeout(kStart + CGroupMember::kSilentMs - 1);
    EXPECT_EQ(kinds(), Seen{});
    member.ProcessTimeout(kStart + CGroupMember::kSilentMs);
    EXPECT_EQ(kinds(), (Seen{{kActionSilent, kPeerA}}));
    member.ProcessTimeout(kStart + CGroupMember::kSilentMs + 2000);
    EXPECT_EQ(kinds(), Seen{}) << "told once";
    member.ProcessPacket(kPeerA, Datagram(kGroupTagAnnounce, 1, {0}), kStart + 20000);
    EXPECT_EQ(kinds(), (Seen{{kActionHeard, kPeerA}, {kActionAnnounce, kPeerA}}));
    member.ProcessPacket(kPeerA, Datagram(kGroupTagAnnounce, 1, {0}), kStart + 21000);
    EXPECT_EQ(kinds(), (Seen{{kActionAnnounce, kPeerA}}));
    EXPECT_EQ(member.PeerCount(), 1u);
}

TEST_F(GroupMemberTest, TimeoutPassResendsTheSavedAnnouncement) {
    const uint8_t record[4] = {1, 0, 0, 0};
    ASSERT_TRUE(member.Announce(record, true));
    member.ProcessTimeout(5);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].bytes, Datagram(kGroupTagAnnounce, 1, {1, 0, 0, 0}));
    std::vector<uint8_t> big(917);
    EXPECT_FALSE(member.Announce(big, true));
    big.resize(916);
    EXPECT_TRUE(member.Announce(big, false));
    EXPECT_EQ(sent.back().bytes.size(), 924u);
}

// Runs the receive thread's periodic pass once, right after the next datagram went out.
class PassAfterSendTransport : public RecordingGroupTransport {
public:
    using RecordingGroupTransport::RecordingGroupTransport;
    bool SendToGroup(std::span<const uint8_t> d) override {
        const bool ok = RecordingGroupTransport::SendToGroup(d);
        if (auto pass = std::exchange(afterSend, nullptr)) pass();
        return ok;
    }
    std::function<void()> afterSend;
};

// A present member whose transport runs the periodic pass right after a chosen send.
class GroupMemberPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        member.SetSessionId(1);
        ASSERT_TRUE(member.JoinSession("10.200.0.254", "225.2.1.1", 5000));
        ASSERT_TRUE(member.Present());
    }
    void PassAfterNextSend() {
        transport.afterSend = [this] { member.ProcessTimeout(1000); };
    }

    std::vector<SentDatagram> sent;
    std::unique_ptr<PassAfterSendTransport> owned = std::make_unique<PassAfterSendTransport>(sent);
    PassAfterSendTransport& transport = *owned;
    CQueuedGroupMember member{std::move(owned)};
};

// Unblocking messages must not be followed by the blocking announcement it replaced.
TEST_F(GroupMemberPassTest, APeriodicPassDuringANewAnnouncementNeverResendsTheOldOne) {
    const std::vector<uint8_t> blocked{1, 0, 0, 0, 1}, unblocked{1, 0, 0, 0, 0};
    ASSERT_TRUE(member.Announce(blocked, true));
    PassAfterNextSend();
    ASSERT_TRUE(member.Announce(unblocked, true));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].bytes, Datagram(kGroupTagAnnounce, 1, unblocked));
    EXPECT_EQ(sent[2].bytes, Datagram(kGroupTagAnnounce, 1, unblocked))
        << "the replaced announcement went out after the new one";
}

// A report heard after the logout would tell the teacher the student is back.
TEST_F(GroupMemberPassTest, APeriodicPassDuringTheLogoutSendsNothingAfterIt) {
    const std::vector<uint8_t> report{1, 0, 0, 0, 0};
    ASSERT_TRUE(member.Announce(report, true));
    PassAfterNextSend();
    ASSERT_TRUE(member.Logout());
    ASSERT_EQ(sent.size(), 2u) << "an announcement followed the logout";
    EXPECT_EQ(sent[1].bytes, Datagram(kGroupTagLogout, 1, {}));
    EXPECT_FALSE(member.Announce(report, true));
}

TEST_F(GroupMemberTest, MessagesAreFilteredByAddressAndMalformedOnesCounted) {
    const uint8_t message[] = {13, 0, 0, 0, 1};
    const uint32_t others[] = {kPeerA, kPeerB, inet_addr("10.200.0.3")};
    const uint32_t mine[] = {kPeerA, kLocal};
    member.ProcessPacket(kPeerA, BuildGroupMess(1, others, message), 1);
    member.ProcessPacket(kPeerA, BuildGroupMess(1, mine, message), 1);
    member.ProcessPacket(kPeerA, BuildGroupMess(1, {}, message), 1);
    auto items = Drain();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->kind, kActionMessage);
    EXPECT_EQ(items[0]->length, sizeof message);

    struct Bad {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> twelve = BuildGroupMess(1, {}, {});
    std::vector<uint8_t> countTwo = twelve;
    countTwo[8] = 2;
    countTwo.resize(20);
    std::vector<uint8_t> hugeCount = BuildGroupMess(1, {}, message);
    hugeCount[8] = hugeCount[9] = hugeCount[10] = 0xFF;
    hugeCount[11] = 0x3F;  // 4n + 12 wraps to a small value in 32 bits
    const Bad bad[] = {{"exactly 12 bytes", twelve},
                       {"count 2 in 20 bytes", countTwo},
                       {"count wrapping 32 bits", hugeCount},
                       {"seven bytes", {1, 2, 3, 4, 5, 6, 7}}};
    for (const Bad& b : bad) member.ProcessPacket(kPeerA, b.bytes, 1);
    EXPECT_TRUE(Drain().empty());
    const auto drops = member.Drops();
    EXPECT_EQ(drops.messTooShort, 1u);
    EXPECT_EQ(drops.messCountBeyondLength, 2u);
    EXPECT_EQ(drops.tooShort, 1u);
}

TEST_F(GroupMemberTest, ForeignSessionRaisesOnlyForAnnouncements) {
    member.ProcessPacket(kPeerA, Datagram(kGroupTagAnnounce, 9, {1}), 1);
    member.ProcessPacket(kPeerA, Datagram(kGroupTagLogin, 9, {1}), 1);
    member.ProcessPacket(kLocal, Datagram(kGroupTagLogin, 1, {1}), 1);
    auto items = Drain();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->kind, kActionForeignAnnounce);
    EXPECT_EQ(items[0]->sessionId, 9u);
    EXPECT_EQ(member.Drops().foreignSession, 2u);
}

TEST_F(GroupMemberTest, SendMessageSplitsListsAndUnicastListsOneAddress) {
    std::vector<uint32_t> many(300);
    for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<uint32_t>(i + 1);
    const uint8_t message[] = {13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(member.SendMessage(many, message));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(U32At(sent[0].bytes, 8), 128u);
    EXPECT_EQ(U32At(sent[2].bytes, 8), 44u);
    EXPECT_EQ(sent[2].bytes.size(), 12 + 44 * 4 + sizeof message);
    sent.clear();
    const uint32_t two[] = {kPeerA, kPeerB};
    ASSERT_TRUE(member.SendUnicastMessage(two, message));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].to, kPeerB);
    EXPECT_EQ(U32At(sent[1].bytes, 8), 1u);
    EXPECT_EQ(U32At(sent[1].bytes, 12), kPeerB);
    std::vector<uint8_t> tooLong(917);
    EXPECT_FALSE(member.SendMessage({}, tooLong));
    EXPECT_FALSE(member.SendUnicastMessage({}, message));
}

TEST_F(GroupMemberTest, LeaveWhilePresentLogsOutFirstAndEmptiesTheQueue) {
    member.ProcessPacket(kPeerA, Datagram(kGroupTagLogin, 1, {1}), 1);
    ASSERT_TRUE(member.LeaveSession());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, Datagram(kGroupTagLogout, 1));
    EXPECT_EQ(member.GetItem(), nullptr);
    EXPECT_EQ(member.GetState(), CGroupMember::kIdle);
    EXPECT_FALSE(member.LeaveSession());
    EXPECT_EQ(member.PeerCount(), 1u);  // the peer table survives
}

TEST(GroupMemberJoin, RefusedWhenTheTransportCannotOpen) {
    std::vector<SentDatagram> sent;
    CQueuedGroupMember member(std::make_unique<RecordingGroupTransport>(sent, false));
    EXPECT_FALSE(member.JoinSession("10.0.0.1", "225.2.1.1", 5000));
    EXPECT_EQ(member.GetState(), CGroupMember::kIdle);
    EXPECT_FALSE(member.Present());
    EXPECT_FALSE(member.JoinSession("not an address", "225.2.1.1", 5000));
}

}  // namespace
