// Text messages, process termination and application policies of single members.
#include "Library/LibTeacherFrame/MemberCommands.h"
#include "Library/LibTeacherFrame/PolicyLists.h"
#include "tests/LibTeacherFrame/session/SessionFixture.h"

namespace session_test {
namespace {

class MemberCommandsTest : public SessionFixture {
protected:
    MemberCommandsTest() : member(commands, members) {}
    MemberCommands member;
};

TEST_F(MemberCommandsTest, ChatCommandCarriesTheTextCountedToItsZeroUnit) {
    const unsigned short hi[3] = {'h', 'i', 0};
    const auto command = member.ChatBytes(hi);
    EXPECT_EQ(ReadCommandHead(command).length, 23u);
    EXPECT_EQ(WordOf(command), 0x800u);
    EXPECT_EQ(command[12], 5);  // message type
    EXPECT_EQ(command[16], 'h');
    EXPECT_EQ(command[20], 0);
}

// The facade's buffer is exactly 448 units and carries no terminator when full: the count
// stops at 447 and nothing past the buffer is read.
TEST_F(MemberCommandsTest, FullMessageBufferIsCutAtItsLastUnit) {
    std::vector<unsigned short> full(448, 'w');
    const auto command = member.ChatBytes(full);
    EXPECT_EQ(ReadCommandHead(command).length, 913u);
    EXPECT_EQ(command[16 + 2 * 446], 'w');
    EXPECT_EQ(command[16 + 2 * 447], 0);
}

TEST_F(MemberCommandsTest, TerminateGoesToAMemberOnlyAndPolicyMovesTheSequence) {
    LogIn(3, "Cleo");
    sent.clear();
    EXPECT_FALSE(member.ApplicationTerminate(Ip(9), 77, 1));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(member.ApplicationTerminate(Ip(3), 77, 1));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, Ip(3));
    const auto command = MessCommand(sent[0]);
    ASSERT_EQ(command.size(), 33u);
    EXPECT_EQ(WordOf(command), 0x100000u);
    EXPECT_EQ(command[12], 4);
    EXPECT_EQ(command[24], 77);
    EXPECT_EQ(command[28], 1);

    PolicyEntry white{};
    tagMEMBERINFO* cleo = members.FindMemberByIp(Ip(3));
    const uint32_t before = cleo->appPolicySequence;
    EXPECT_EQ(member.UpdateMemberAppPolicy(Ip(3), &white), 0);
    EXPECT_EQ(cleo->appPolicySequence, before + 1);
    EXPECT_EQ(cleo->currentAppPolicy, &white);
    EXPECT_EQ(member.UpdateMemberAppPolicy(Ip(9), &white), 0);
}

}  // namespace
}  // namespace session_test
