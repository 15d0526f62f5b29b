// The teacher finder on a virtual network: the claim against rival teachers, the announcement
// layout with its capped member list, the answers to students and the quit.
#include <gtest/gtest.h>

#include <set>

#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/TeacherFinderPackets.h"
#include "Library/LibBaseTrans/TeacherFinderTransaction.h"
#include "tests/LibBaseTrans/standing/StandingHarness.h"

namespace {

const unsigned short kName[] = {'A', 'l', 'i', 'c', 'e', 0};

class TeacherFinderTest : public StandingTest {
protected:
    CFindTeacherTransaction* AddFinder(VirtualNetwork::Peer& peer) {
        auto* finder =
            new CFindTeacherTransaction(peer.layer.Get(), &standing_guid::kTeacherFinder);
        EXPECT_TRUE(finder->AddToTransactionManager());
        finder->Release();  // the manager's reference keeps it
        return finder;
    }
    // Claims a channel for the teacher peer; the virtual time it took.
    uint64_t Claim(CFindTeacherTransaction& finder, const std::vector<tagCLIENTID>& members = {}) {
        const uint64_t start = net.Now();
        EXPECT_EQ(finder.BeginClaim(kName, teacher.address, members.data(), int(members.size())),
                  1);
        EXPECT_TRUE(net.RunUntil([&] { return finder.IsClaimed(); }, 60000));
        uint32_t channel = 0;
        finder.FinishClaim(channel);
        EXPECT_EQ(channel, finder.GetChannel());
        return net.Now() - start;
    }
    std::vector<uint8_t> LastAnnouncement() {
        const auto all = SentOfType(packet_type::CNAN);
        return all.empty() ? std::vector<uint8_t>{} : all.back().bytes;
    }
};

TEST_F(TeacherFinderTest, ClaimTakesTheWholeApplyPhaseAndThenAnnouncesEverySecond) {
    auto* finder = AddFinder(teacher);
    const uint64_t took = Claim(*finder);
    EXPECT_GE(took, 2001u);
    EXPECT_LE(took, 2100u);
    EXPECT_GE(SentOfType(packet_type::CNAP).size(), 40u);
    EXPECT_EQ(finder->GetChannel(), uint32_t(1000000 % 100));  // first channel: now mod 100
    net.RunFor(0);
    sent.clear();
    net.RunFor(5000);
    EXPECT_EQ(SentOfType(packet_type::CNAN).size(), 5u);
    EXPECT_TRUE(SentOfType(packet_type::CNAP).empty());
}

TEST_F(TeacherFinderTest, TwoTeachersStartingTogetherContestAndEndOnDifferentChannels) {
    auto& rival = net.AddPeer("10.0.0.3");
    auto* ours = AddFinder(teacher);
    auto* theirs = AddFinder(rival);
    ASSERT_EQ(ours->BeginClaim(kName, teacher.address, nullptr, 0), 1);
    ASSERT_EQ(theirs->BeginClaim(kName, rival.address, nullptr, 0), 1);
    ASSERT_TRUE(net.RunUntil([&] { return ours->IsClaimed() && theirs->IsClaimed(); }, 60000));
    EXPECT_NE(ours->GetChannel(), theirs->GetChannel());
    bool oursFought = false, theirsFought = false;
    for (const auto& d : SentOfType(packet_type::CNFT)) {
        const auto payload = PayloadOf(d);
        ASSERT_EQ(d.bytes.size(), 32u);
        oursFought |= d.source == teacher.address && LE32(payload, 0) == teacher.address &&
                      d.destination.address() == rival.address;
        theirsFought |= d.source == rival.address && LE32(payload, 0) == rival.address;
    }
    EXPECT_TRUE(oursFought);
    EXPECT_TRUE(theirsFought);
}

TEST_F(TeacherFinderTest, ClaimedTeacherOnlyContestsAndKeepsItsChannel) {
    auto* finder = AddFinder(teacher);
    Claim(*finder);
    const uint32_t channel = finder->GetChannel();
    sent.clear();
    FromStudent(
        Build([&](CByteWriter& out) { return WriteApplyChannel(out, channel, student.address); }));
    // Announcements of others on the same channel are ignored after the claim.
    ChannelAnnouncement other;
    other.channel = channel;
    other.teacherAddress = student.address;
    FromStudent(Build([&](CByteWriter& out) { return WriteChannelAnnouncement(out, other); }));
    const auto fights = SentOfType(packet_type::CNFT);
    ASSERT_EQ(fights.size(), 1u);
    EXPECT_EQ(fights[0].destination.address(), student.address);
    EXPECT_EQ(finder->GetChannel(), channel);
    EXPECT_TRUE(finder->IsClaimed());
    EXPECT_TRUE(SentOfType(packet_type::CNAP).empty());
}

TEST_F(TeacherFinderTest, ContestBeforeTheClaimRestartsTheApplyPhase) {
    auto* finder = AddFinder(teacher);
    ASSERT_EQ(finder->BeginClaim(kName, teacher.address, nullptr, 0), 1);
    net.RunFor(1000);
    const uint32_t first = finder->GetChannel();
    const uint64_t restart = net.Now();
    FromStudent(Build([&](CByteWriter& out) {
        return WriteFinderWord(out, packet_type::CNFT, student.address);
    }));
    ASSERT_TRUE(net.RunUntil([&] { return finder->IsClaimed(); }, 60000));
    EXPECT_GE(net.Now() - restart, 2001u);
    (void)first;  // the new channel may equal the old one by chance; the phase restarts anyway
}

// The channels its owner cannot use are passed over: the claim applies for the first one the
// check accepts from its pick on; a claimed channel given up goes with a quit and the next
// accepted one is claimed anew; with no other accepted the claim is kept as it is.
TEST_F(TeacherFinderTest, ChannelsTheOwnerCannotUseArePassedOverBeforeAndAfterTheClaim) {
    auto* finder = AddFinder(teacher);
    std::set<uint32_t> held{0, 1, 2};  // the pick is channel 0: now mod 100
    finder->SetChannelCheck([&held](uint32_t channel) { return !held.contains(channel); });
    const auto applied = [&] {
        std::set<uint32_t> channels;
        for (const auto& d : SentOfType(packet_type::CNAP)) channels.insert(LE32(PayloadOf(d), 0));
        return channels;
    };
    ASSERT_EQ(finder->BeginClaim(kName, teacher.address, nullptr, 0), 1);
    ASSERT_TRUE(net.RunUntil([&] { return finder->IsClaimed(); }, 60000));
    EXPECT_EQ(finder->GetChannel(), 3u);
    EXPECT_EQ(applied(), std::set<uint32_t>{3});

    held.insert({3, 4});
    net.RunFor(0);
    sent.clear();
    const uint64_t start = net.Now();
    ASSERT_TRUE(finder->ClaimAnother());
    EXPECT_FALSE(finder->IsClaimed());
    ASSERT_TRUE(net.RunUntil([&] { return finder->IsClaimed(); }, 60000));
    EXPECT_GE(net.Now() - start, 2001u) << "a whole apply phase";
    EXPECT_EQ(finder->GetChannel(), 5u);
    EXPECT_EQ(applied(), std::set<uint32_t>{5});
    const auto quits = SentOfType(packet_type::CNQT);
    ASSERT_EQ(quits.size(), 1u);
    EXPECT_EQ(LE32(PayloadOf(quits[0]), 0), 3u);

    for (uint32_t channel = 0; channel < CFindTeacherTransaction::kChannels; ++channel)
        if (channel != 5) held.insert(channel);
    net.RunFor(0);
    sent.clear();
    EXPECT_FALSE(finder->ClaimAnother());
    EXPECT_TRUE(finder->IsClaimed());
    EXPECT_EQ(finder->GetChannel(), 5u);
    net.RunFor(1500);
    EXPECT_TRUE(SentOfType(packet_type::CNQT).empty());
    EXPECT_FALSE(SentOfType(packet_type::CNAN).empty()) << "still announced";
}

TEST_F(TeacherFinderTest, AccessQuestionIsAnsweredOnlyAfterTheClaim) {
    auto* finder = AddFinder(teacher);
    ASSERT_EQ(finder->BeginClaim(kName, teacher.address, nullptr, 0), 1);
    const auto ask = Build(
        [&](CByteWriter& out) { return WriteFinderWord(out, packet_type::ACAK, student.address); });
    FromStudent(ask);
    EXPECT_TRUE(SentOfType(packet_type::ACAW).empty());
    ASSERT_TRUE(net.RunUntil([&] { return finder->IsClaimed(); }, 60000));
    FromStudent(ask);
    const auto answers = SentOfType(packet_type::ACAW);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].destination.address(), student.address);
    EXPECT_EQ(answers[0].bytes.size(), 36u);
    EXPECT_EQ(LE32(PayloadOf(answers[0]), 0), teacher.address);
    EXPECT_EQ(LE32(PayloadOf(answers[0]), 4), finder->GetChannel());
}

struct AnnouncementCase {
    const char* name;
    bool locked;
    size_t members;
    uint32_t entries;  // expected on the wire
};

class AnnouncementLayoutTest : public TeacherFinderTest,
                               public ::testing::WithParamInterface<AnnouncementCase> {};

TEST_P(AnnouncementLayoutTest, WordLengthsAndEntriesFollowTheLockAndFitOneDatagram) {
    const auto& c = GetParam();
    std::vector<tagCLIENTID> members(c.members);
    for (size_t i = 0; i < members.size(); ++i)
        members[i].bytes = {0x02, 0, 0, 0, uint8_t(i >> 8), uint8_t(i)};
    auto* finder = AddFinder(teacher);
    Claim(*finder, members);
    finder->SetLocked(c.locked);
    sent.clear();
    net.RunFor(1000);
    const auto bytes = LastAnnouncement();
    ASSERT_FALSE(bytes.empty());
    const uint32_t payload = 11 + 10 + 6 * c.entries;
    ASSERT_EQ(bytes.size(), 28 + payload);
    ASSERT_LE(bytes.size(), 1440u);
    EXPECT_EQ(LE32(bytes, 8), payload);
    const uint32_t word = LE32(bytes, 28);
    EXPECT_EQ(word & 0xFF, finder->GetChannel());
    EXPECT_EQ(word >> 8 & 0xFF, c.entries);
    EXPECT_EQ(word >> 16 & 1, c.locked ? 1u : 0u);
    EXPECT_EQ(word >> 17, 5u);
    EXPECT_EQ(LE32(bytes, 32), teacher.address);
    const std::vector<uint8_t> name(bytes.begin() + 36, bytes.begin() + 48);
    EXPECT_EQ(name, (std::vector<uint8_t>{'A', 0, 'l', 0, 'i', 0, 'c', 0, 'e', 0, 0, 0}));
    for (uint32_t i = 0; i < c.entries; ++i) {
        const std::vector<uint8_t> entry(bytes.begin() + 48 + 6 * i, bytes.begin() + 54 + 6 * i);
        EXPECT_EQ(entry, std::vector<uint8_t>(members[i].bytes.begin(), members[i].bytes.end()));
    }
    EXPECT_EQ(bytes.back(), 0);  // the spare byte
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnnouncementLayoutTest,
    ::testing::Values(AnnouncementCase{"Unlocked", false, 3, 0},
                      AnnouncementCase{"LockedThree", true, 3, 3},
                      AnnouncementCase{"LockedNone", true, 0, 0},
                      AnnouncementCase{"LockedOverOneDatagram", true, 300, 223},
                      AnnouncementCase{"LockedOverTheListCap", true, 2000, 223}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TeacherFinderTest, WithdrawnRequestIsReportedAndShortOneIsCountedNotRead) {
    auto* finder = AddFinder(teacher);
    const tagCLIENTID id{{1, 2, 3, 4, 5, 6}};
    FromStudent(Build([&](CByteWriter& out) { return WriteCancelConnect(out, id, 0xA1B2C3D4); }));
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, event_code::kConnectCanceled);
    EXPECT_EQ(events[0].payload, (std::vector<uint8_t>{0xD4, 0xC3, 0xB2, 0xA1, 1, 2, 3, 4, 5, 6}));
    auto shortOne = Build([&](CByteWriter& out) {
        return WritePacketHeader(out, packet_type::CTCN, 9, standing_guid::kTeacherFinder) &&
               out.WriteZeros(9);
    });
    FromStudent(shortOne);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(finder->Drops().shortPayload.load(), 1u);
}

TEST_F(TeacherFinderTest, RefusalCarriesTeacherChannelAndReason) {
    auto* finder = AddFinder(teacher);
    Claim(*finder);
    finder->SendRejectConnectToStudent(student.address, 7, 1);
    net.RunFor(0);
    const auto refusals = SentOfType(packet_type::CTRJ);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].destination.address(), student.address);
    EXPECT_EQ(PayloadOf(refusals[0]), Build([&](CByteWriter& out) {
                  return out.WriteU32(teacher.address) && out.WriteU32(7) && out.WriteU32(1);
              }));
}

TEST_F(TeacherFinderTest, QuitIsSentOnlyAfterTheClaim) {
    auto* early = AddFinder(teacher);
    ASSERT_EQ(early->BeginClaim(kName, teacher.address, nullptr, 0), 1);
    EXPECT_FALSE(early->BeginQuit());
    early->FinishQuit();
    net.RunFor(5000);
    EXPECT_TRUE(SentOfType(packet_type::CNQT).empty());
    EXPECT_FALSE(early->IsClaimed());

    auto& other = net.AddPeer("10.0.0.4");
    auto* finder = AddFinder(other);
    ASSERT_EQ(finder->BeginClaim(kName, other.address, nullptr, 0), 1);
    ASSERT_TRUE(net.RunUntil([&] { return finder->IsClaimed(); }, 60000));
    uint32_t channel = 0;
    finder->FinishClaim(channel);
    net.RunFor(0);
    sent.clear();
    EXPECT_TRUE(finder->BeginQuit());
    finder->FinishQuit();
    net.RunFor(3000);
    const auto quits = SentOfType(packet_type::CNQT);
    ASSERT_EQ(quits.size(), 1u);
    EXPECT_EQ(LE32(PayloadOf(quits[0]), 0), channel);
    EXPECT_TRUE(SentOfType(packet_type::CNAN).empty());
}

TEST_F(TeacherFinderTest, StartupOnAStoppedLayerFailsInsteadOfWaitingForever) {
    teacher.layer->Shutdown();
    auto* finder = AddFinder(teacher);
    uint32_t channel = 77;
    EXPECT_EQ(finder->Startup(kName, teacher.address, nullptr, 0, channel), 0);
    EXPECT_EQ(channel, 77u);
    EXPECT_FALSE(finder->BeginQuit());
}

}  // namespace
