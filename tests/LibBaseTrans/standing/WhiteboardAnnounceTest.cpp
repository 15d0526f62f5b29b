// Whiteboard announcements and co-drawing grants on a virtual network.
#include <gtest/gtest.h>

#include "Library/LibBaseTrans/WhiteboardAnnounceTransaction.h"
#include "tests/LibBaseTrans/standing/StandingHarness.h"

namespace {

class WhiteboardAnnounceTest : public StandingTest {
protected:
    void SetUp() override {
        board = new CWhiteboardTransaction(teacher.layer.Get(), &standing_guid::kWhiteboard);
        ASSERT_TRUE(board->AddToTransactionManager());
        board->Release();
        address = student.address;
    }
    void Confirm(uint32_t value) {
        FromStudent(Build([&](CByteWriter& out) {
            return WriteWhiteboardPair(out, packet_type::WBAS, student.address, value);
        }));
    }
    void Ask() {
        FromStudent(
            Build([&](CByteWriter& out) { return WriteWhiteboardAsk(out, student.address); }));
    }

    CWhiteboardTransaction* board = nullptr;
    uint32_t loggedIn = 1;
    uint32_t address = 0;
    MemberView member{&loggedIn, &address};
};

TEST_F(WhiteboardAnnounceTest, AnnouncesTenTimesASecondWithStampAndElapsedTime) {
    board->Start(5, 1, &member);
    net.RunFor(0);
    auto announcements = SentOfType(packet_type::WBAN);
    ASSERT_EQ(announcements.size(), 1u);
    EXPECT_EQ(announcements[0].bytes.size(), 116u);
    EXPECT_EQ(announcements[0].destination.address(), VirtualNetwork::GroupAddress());
    // Before the first state change: stamp 0 and the wall clock itself as elapsed time.
    const auto start = PayloadOf(announcements[0]);
    EXPECT_EQ(LE32(start, 0), 0u);
    EXPECT_EQ(LE32(start, 8), uint32_t(net.WallNow()));
    EXPECT_EQ(LE32(start, 16), 5u);
    const unsigned short title[] = {'Q', '1', 0};
    const uint64_t changed = net.WallNow();
    board->SetState(1, 42, title);
    net.RunFor(1000);
    announcements = SentOfType(packet_type::WBAN);
    EXPECT_EQ(announcements.size(), 12u);  // start, the change, ten of the timer
    EXPECT_EQ(PayloadOf(announcements.back()), Build([&](CByteWriter& out) {
                  const uint8_t text[6] = {'Q', 0, '1', 0, 0, 0};
                  return out.WriteU32(uint32_t(changed)) && out.WriteU32(1) &&
                         out.WriteU32(uint32_t(net.WallNow() - changed)) && out.WriteU32(0) &&
                         out.WriteU32(5) && out.WriteU32(42) && out.WriteBytes(text, 6) &&
                         out.WriteZeros(58);
              }));
    board->Stop();
    sent.clear();
    net.RunFor(1000);
    EXPECT_TRUE(sent.empty());
}

TEST_F(WhiteboardAnnounceTest, GrantIsRepeatedUntilItsExactValueIsConfirmed) {
    board->Start(0, 1, &member);
    board->SetMembersCodraw(&member, 1, 1);
    board->SetMembersCodraw(&member, 1, 0);
    net.RunFor(0);
    auto grants = SentOfType(packet_type::WBSD);
    ASSERT_EQ(grants.size(), 2u);
    EXPECT_EQ(grants[1].bytes.size(), 36u);
    EXPECT_EQ(LE32(PayloadOf(grants[1]), 4), 0u);
    Confirm(1);  // the older grant: the newer one stays pending
    sent.clear();
    net.RunFor(1000);
    EXPECT_EQ(SentOfType(packet_type::WBSD).size(), 2u);
    Confirm(0);
    EXPECT_EQ(board->PendingGrants(), 0u);
    sent.clear();
    net.RunFor(2000);
    EXPECT_TRUE(SentOfType(packet_type::WBSD).empty());
}

TEST_F(WhiteboardAnnounceTest, StateChangeClearsFlagsButKeepsPendingGrants) {
    board->Start(0, 1, &member);
    board->SetMembersCodraw(&member, 1, 1);
    board->SetState(1, 0, nullptr);
    tagWHITEBOARD_CONTEXT context;
    ASSERT_TRUE(board->FindMemberContext(student.address, context));
    EXPECT_EQ(context.codraw, 0u);
    EXPECT_EQ(board->PendingGrants(), 1u);
}

TEST_F(WhiteboardAnnounceTest, AskIsAnsweredOnlyInStateOneAndOnlyForMembers) {
    board->Start(0, 1, &member);
    board->SetMembersCodraw(&member, 1, 1);
    Ask();
    EXPECT_TRUE(SentOfType(packet_type::WBAR).empty());
    board->SetState(1, 0, nullptr);
    board->SetMembersCodraw(&member, 1, 1);
    Ask();
    auto answers = SentOfType(packet_type::WBAR);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].destination.address(), student.address);
    EXPECT_EQ(LE32(PayloadOf(answers[0]), 4), 1u);
    board->ClearAllMembers();
    Ask();
    EXPECT_EQ(SentOfType(packet_type::WBAR).size(), 1u);
    EXPECT_EQ(board->Drops().unknownPeer.load(), 1u);
}

}  // namespace
