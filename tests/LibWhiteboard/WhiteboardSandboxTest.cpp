// The whiteboard server end to end in the network sandbox: the teacher's server on its own
// host with the core's layer beside it, simulated students on theirs, each with the
// announcement's receiver and a whiteboard client fed the start command the core sends.
#include <gtest/gtest.h>

#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tests/LibWhiteboard/WhiteboardSandboxFixture.h"

namespace {

using namespace wbsandbox;

class WhiteboardSandboxTest : public WhiteboardSandboxFixture<fnd::test::MainLoopTest> {};

TEST_F(WhiteboardSandboxTest, ClassBoardIsNumberedEchoedAndCoDrawnWithClassNumbers) {
    ASSERT_TRUE(StartSharing({0, 1, 2}));
    ASSERT_EQ(core.joined, 3);
    const uint32_t teacher = s_network->Host(0).addressNetOrder;

    // The teacher's graph reaches every student numbered, and its own finished packet comes
    // back to its canvas through the multicast group.
    TeacherDrawsOneGraph();
    ASSERT_TRUE(Pump([&] {
        for (auto& c : clients)
            if (Headers(c->Journal(), CWhiteboardClient::Origin::Multicast).size() < 3)
                return false;
        return !frames.empty() && selfPackets == 3;
    }));
    for (auto& c : clients) {
        const auto got = Headers(c->Journal(), CWhiteboardClient::Origin::Multicast);
        ASSERT_EQ(got.size(), 3u);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].nPacketNo, i);
            EXPECT_EQ(got[i].dwIpAddress, teacher);
            EXPECT_EQ(got[i].bNumbered, 1);
        }
        EXPECT_EQ(got[2].nFinishNo, 0u);
        EXPECT_NE(c->SessionStamp(), 0u);
    }
    ASSERT_EQ(frames.size(), 1u) << "only the finished packet comes back";
    EXPECT_EQ(frames[0].dataType, WBServerMainWork::kDataTypeClassBoard);
    EXPECT_EQ(frames[0].header.dwIpAddress, teacher);

    // Student 0 is granted co-drawing and draws one graph, withholding its packet 1.
    const uint32_t drawer = Address(0);
    server->SetStusCodraw(&drawer, 1, true);
    ASSERT_TRUE(Pump([&] { return students[0]->Whiteboard().AppliedCodraw() == 1; }));
    clients[0]->SetAnnouncedState(1, 0, true);
    clients[0]->WithholdPacketNo(1);
    ASSERT_TRUE(clients[0]->Draw({StudentPacket(wb::DATA_BEGIN), StudentPacket(wb::DATA_MIDDLE)}));
    ASSERT_TRUE(
        clients[0]->Draw({StudentPacket(wb::DATA_MIDDLE), StudentPacket(wb::DATA_MIDDLE, true)}));
    ASSERT_TRUE(Pump([&] {
        for (size_t i = 0; i < kStudents; ++i)
            if (MulticastFrom(i, drawer) < 4) return false;
        return true;
    }));
    EXPECT_EQ(clients[0]->LostPacketRequests(), std::vector<uint32_t>{1});
    for (size_t i = 0; i < kStudents; ++i) {
        std::vector<wb::ORVSB_PACKET> relayed;
        for (const auto& h : Headers(clients[i]->Journal(), CWhiteboardClient::Origin::Multicast))
            if (h.dwIpAddress == drawer) relayed.push_back(h);
        ASSERT_EQ(relayed.size(), 4u) << "student " << i;
        for (uint32_t n = 0; n < 4; ++n) {
            EXPECT_EQ(relayed[n].nPacketNo, n) << "the drawer's own numbers";
            EXPECT_EQ(relayed[n].nGraphID, 1u) << "the class's next graph id";
        }
        EXPECT_EQ(relayed[3].nFinishNo, 1u) << "the class's next finish number";
    }

    // Another student writes into the drawer's stream: once through its packets' address,
    // once through the block's source word. Neither reaches anyone.
    clients[1]->SetAnnouncedState(1, 0, true);
    clients[1]->ForgeIpAddress(drawer);
    clients[2]->SetAnnouncedState(1, 0, true);
    clients[2]->ForgeBlockSource(drawer);
    ASSERT_TRUE(clients[1]->Draw({StudentPacket(wb::DATA_BEGIN)}));
    ASSERT_TRUE(clients[2]->Draw({StudentPacket(wb::DATA_BEGIN)}));
    ASSERT_TRUE(Pump(
        [&] { return server->Drops().foreignPacket == 1 && server->Drops().forgedSource == 1; }));
    for (size_t i = 0; i < kStudents; ++i) EXPECT_EQ(MulticastFrom(i, drawer), 4u);
}

TEST_F(WhiteboardSandboxTest, ModesAreAnnouncedAndStudentBundlesRoutedPerState) {
    ASSERT_TRUE(StartSharing({0, 1}));
    ASSERT_EQ(core.joined, 2);
    TeacherDrawsOneGraph();  // the clients learn the session's stamp from it
    ASSERT_TRUE(Pump([&] {
        return clients[0]->SessionStamp() && clients[1]->SessionStamp() && frames.size() == 1;
    }));
    const uint32_t a = Address(0);

    // Free drawing: the drawer's bundle goes to the detail canvas and back to it alone; its
    // thumbnail to the thumbnail view.
    server->StartFreeDraw();
    ASSERT_TRUE(AnnouncedTo(0, 2));
    clients[0]->SetAnnouncedState(2, 0, false);
    frames.clear();
    ASSERT_TRUE(
        clients[0]->Draw({StudentPacket(wb::DATA_BEGIN), StudentPacket(wb::DATA_MIDDLE, true)}));
    const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    ASSERT_TRUE(clients[0]->SendThumbnail(png));
    ASSERT_TRUE(Pump([&] {
        return frames.size() == 3 &&
               Headers(clients[0]->Journal(), CWhiteboardClient::Origin::Block).size() == 2;
    }));

    EXPECT_EQ(frames[0].dataType, 2u);
    EXPECT_EQ(frames[0].address, a);
    EXPECT_EQ(frames[2].dataType, 3u);
    EXPECT_EQ(MulticastFrom(1, a), 0u) << "not shown to the class";

    // Detail, then demonstration: the drawer's bundle goes to the whole class.
    server->SetStuDetail(a, true);
    ASSERT_TRUE(AnnouncedTo(1, 3));
    clients[0]->SetAnnouncedState(3, a, false);
    server->StartDemo(a);
    ASSERT_TRUE(AnnouncedTo(1, 4));
    clients[0]->SetAnnouncedState(4, a, false);
    ASSERT_TRUE(clients[0]->Draw({StudentPacket(wb::DATA_BEGIN)}));
    ASSERT_TRUE(Pump([&] { return MulticastFrom(1, a) == 1; }));

    server->StopDemo(a);
    ASSERT_TRUE(AnnouncedTo(1, 3));
    server->SetStuDetail(a, false);
    ASSERT_TRUE(AnnouncedTo(1, 2));
    server->StopFreeDraw();
    ASSERT_TRUE(AnnouncedTo(1, 8));
    ASSERT_TRUE(Pump([&] { return clients[1]->UndoCount() == 1; }));

    // Comment: the teacher's graph restarts at comment graph id 0 and reaches the class.
    server->StartComment(a);
    ASSERT_TRUE(AnnouncedTo(1, 10));
    const size_t before =
        Headers(clients[1]->Journal(), CWhiteboardClient::Origin::Multicast).size();
    TeacherDrawsOneGraph();
    ASSERT_TRUE(Pump([&] {
        return Headers(clients[1]->Journal(), CWhiteboardClient::Origin::Multicast).size() ==
               before + 3;
    }));
    const auto last = Headers(clients[1]->Journal(), CWhiteboardClient::Origin::Multicast).back();
    EXPECT_EQ(last.nGraphID, 0u);
    EXPECT_EQ(last.nFinishNo, 0u);
    server->StopComment(a);
    ASSERT_TRUE(AnnouncedTo(1, 8));

    // A student asks for the canvas; a late-comer is brought in and sees the class board.
    ASSERT_TRUE(clients[1]->AskFeedback(1));
    ASSERT_TRUE(Pump([&] { return commands == 1; }));
    {
        sandbox::ScopedHostNetns inside(s_network->Host(0));
        EXPECT_EQ(server->AddMember(Address(2)), 1);
    }
    EXPECT_EQ(core.joined, 3);
    EXPECT_TRUE(clients[2]->Joined());
    TeacherDrawsOneGraph();
    ASSERT_TRUE(Pump([&] {
        return Headers(clients[2]->Journal(), CWhiteboardClient::Origin::Multicast).size() >= 3;
    }));
}

}  // namespace
