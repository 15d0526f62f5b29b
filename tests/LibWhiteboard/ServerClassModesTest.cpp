// The server's class modes and the routing of students' bundles: the state table with its
// announcements, late-comers, and bundles routed by sender, route word and session, with
// packets that name another student refused.
#include <cstdlib>
#include <functional>

#include "Library/LibBaseTrans/BlockReceiver.h"
#include "Library/LibBaseTrans/BlockSender.h"
#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/PacketHeader.h"
#include "Library/LibBaseTrans/WhiteboardAnnouncePackets.h"
#include "Platform/Foundation/Dispatch.h"
#include "ServerTestKit.h"

using namespace wbserver_test;

namespace {

class ServerClassModesTest : public ServerTest {
protected:
    void StartSharing() {
        const uint32_t picked[] = {kLoggedIn};
        ASSERT_EQ(server->StartWhiteBoard(picked, 1), 1);
    }
    uint32_t State() { return server->getWhitebaordTransaction()->GetState(); }

    // A student's bundle arriving as a block whose datagrams came from `sender` and whose
    // source word claims `source` (the sender's own address unless given).
    void BlockFrom(uint32_t sender, uint32_t route, std::vector<std::vector<uint8_t>> packets,
                   uint32_t stamp = 0, uint32_t source = 0) {
        const std::vector<uint8_t> bundle = Bundle(route, packets, stamp);
        auto* copy = static_cast<uint8_t*>(std::malloc(bundle.size()));
        std::memcpy(copy, bundle.data(), bundle.size());
        const auto pointer = reinterpret_cast<uintptr_t>(copy);
        const uint32_t words[6] = {source ? source : sender,          0,
                                   uint32_t(bundle.size()),           uint32_t(pointer),
                                   uint32_t(uint64_t(pointer) >> 32), sender};
        uint8_t payload[kBlockArrivedPayloadBytes];
        std::memcpy(payload, words, sizeof payload);
        server->ProcessEvent(event_code::kBlockArrived, payload);
    }
    std::vector<uint8_t> Bundle(uint32_t route, const std::vector<std::vector<uint8_t>>& packets,
                                uint32_t stamp = 0) {
        WbBundleHeader header;
        header.sessionStamp = stamp ? stamp : server->SessionStamp();
        header.route = route;
        std::vector<std::span<const uint8_t>> views(packets.begin(), packets.end());
        return MakeBundle(header, views);
    }
    static std::vector<uint8_t> StudentPacket(uint32_t address, uint32_t no, uint32_t type,
                                              Finish finish = kNotFinish) {
        ORVSB_PACKET h = Header(no, finish, 0);
        h.dwIpAddress = address;
        if (type == DATA_BEGIN) {
            WbBegin b;
            b.graphType = 1;
            return MakeBegin(h, b);
        }
        return MakeMiddle(h, WbMiddle{{1, 2}, 5});
    }
};

TEST_F(ServerClassModesTest, EachOperationMovesTheAnnouncedStateByTheTable) {
    std::vector<WhiteboardAnnouncement> announced;
    net.SetTap([&](const WireDatagram& d) {
        tagPACKET_HEADER header;
        std::span<const uint8_t> payload;
        WhiteboardAnnouncement a;
        if (d.Type() == packet_type::WBAN &&
            ReadPacketHeader(d.bytes, header, payload) == HeaderCheck::Ok &&
            ReadWhiteboardAnnouncement(payload, a))
            announced.push_back(a);
    });
    StartSharing();
    ASSERT_EQ(State(), 1u);
    struct Row {
        const char* name;
        std::function<void(WBServerMainWork&)> operation;
        uint32_t state;
        uint32_t announcedAddress;  // with the member's name when not 0
    };
    const uint32_t a = kLoggedIn;
    const Row rows[] = {
        {"free draw", [](auto& s) { s.StartFreeDraw(); }, 2, 0},
        {"detail open in 2", [a](auto& s) { s.SetStuDetail(a, true); }, 3, a},
        {"demo", [a](auto& s) { s.StartDemo(a); }, 4, a},
        {"detail open in 4 keeps it", [a](auto& s) { s.SetStuDetail(a, true); }, 4, a},
        {"demo stop", [a](auto& s) { s.StopDemo(a); }, 3, a},
        {"detail close in 3", [a](auto& s) { s.SetStuDetail(a, false); }, 2, 0},
        {"free draw stop", [](auto& s) { s.StopFreeDraw(); }, 8, 0},
        {"detail open in 8", [a](auto& s) { s.SetStuDetail(a, true); }, 9, a},
        {"comment", [a](auto& s) { s.StartComment(a); }, 10, a},
        {"detail close in 10", [a](auto& s) { s.SetStuDetail(a, false); }, 8, 0},
        {"demo of a stranger", [](auto& s) { s.StartDemo(0x0900000A); }, 8, 0},
        {"comment stop", [a](auto& s) { s.StopComment(a); }, 8, a},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.operation(*server);
        EXPECT_EQ(State(), row.state);
        announced.clear();
        net.RunFor(CWhiteboardTransaction::kAnnounceEveryMs + 1);
        ASSERT_FALSE(announced.empty());
        EXPECT_EQ(announced.back().state, row.state);
        EXPECT_EQ(announced.back().value, row.announcedAddress);
        EXPECT_EQ(announced.back().title[0], row.announcedAddress ? u'A' : 0);
    }
    EXPECT_EQ(server->DetailAddress(), 0u);
}

TEST_F(ServerClassModesTest, LateComersJoinOnceAndAKnownOneOnlyRestartsItsOrdering) {
    EXPECT_EQ(server->AddMember(kLoggedOut), 0) << "not sharing";
    StartSharing();
    EXPECT_EQ(server->AddMember(0x0900000A), 0) << "unknown to the core";
    EXPECT_EQ(server->AddMember(kLoggedOut), 1);
    EXPECT_EQ(core.codes.back(), IWhiteBoardServerCallback::kNotifyLateComer);
    const size_t notices = core.codes.size();
    EXPECT_EQ(server->AddMember(kLoggedIn), 1);
    EXPECT_EQ(core.codes.size(), notices) << "no second start command";
    EXPECT_EQ(server->MemberCount(), 2u);
}

TEST_F(ServerClassModesTest, CoDrawnBundlesAreRelayedOnlyFromTheirOwnSender) {
    StartSharing();
    // The student's own numbering; the server gives class graph ids and finish numbers.
    BlockFrom(kLoggedIn, kRouteCoDraw,
              {StudentPacket(kLoggedIn, 0, DATA_BEGIN),
               StudentPacket(kLoggedIn, 1, DATA_MIDDLE, kFinish)});
    // Refused: a packet naming another student, a block whose source word names another
    // student than the address it came from, a block from a student without a handler,
    // a bundle of another session, a packet whose type word overstates its bytes.
    BlockFrom(kLoggedIn, kRouteCoDraw, {StudentPacket(kLoggedOut, 2, DATA_MIDDLE)});
    std::vector<uint8_t> overstated = StudentPacket(kLoggedIn, 2, DATA_MIDDLE);
    PutWord(overstated, kOffType, 0xFFFF);
    BlockFrom(kLoggedIn, kRouteCoDraw, {overstated});
    BlockFrom(kLoggedOut, kRouteCoDraw, {StudentPacket(kLoggedIn, 2, DATA_MIDDLE)}, 0, kLoggedIn);
    BlockFrom(kLoggedOut, kRouteCoDraw, {StudentPacket(kLoggedOut, 0, DATA_BEGIN)});
    BlockFrom(kLoggedIn, kRouteCoDraw, {StudentPacket(kLoggedIn, 2, DATA_MIDDLE)},
              server->SessionStamp() + 1);
    runUntilIdle();
    EXPECT_EQ(server->Drops().foreignPacket, 1u);
    EXPECT_EQ(server->Drops().forgedSource, 1u);
    EXPECT_EQ(server->Drops().noHandler, 1u);
    EXPECT_EQ(server->Drops().otherSession, 1u);
    EXPECT_EQ(server->Drops().malformedPacket, 1u);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].dwIpAddress, kLoggedIn);
    EXPECT_EQ(frames[1].nFinishNo, 0u);
    server->SendQueue().SendQueued();
    server->StopWhiteBoard();  // joins the send thread, which may have sent a part already
    std::vector<uint32_t> numbers;
    for (const auto& f : sender.frames) {
        WbBundleView view;
        ASSERT_EQ(ParseBundle(f, view), BundleCheck::Ok);
        for (auto p : view.packets) numbers.push_back(GetWord(p, kOffPacketNo));
    }
    EXPECT_EQ(numbers, (std::vector<uint32_t>{0, 1})) << "relayed with the student's numbers";
}

// A snapshot of the teacher's board taken in any later turn of the main queue (the canvas
// file's timer) must hold every co-drawn graph the class was sent before it.
TEST_F(ServerClassModesTest, ACoDrawnGraphIsOnTheTeachersBoardInTheTurnItGoesToTheClass) {
    StartSharing();
    BlockFrom(kLoggedIn, kRouteCoDraw,
              {StudentPacket(kLoggedIn, 0, DATA_BEGIN),
               StudentPacket(kLoggedIn, 1, DATA_MIDDLE, kFinish)});
    std::vector<ORVSB_PACKET> atNextTurn;
    DispatchQueue::main().async([&] { atNextTurn = frames; });
    runUntilIdle();
    ASSERT_EQ(atNextTurn.size(), 2u);
    EXPECT_EQ(atNextTurn[1].bFinish, 1u);
    EXPECT_EQ(atNextTurn[1].nFinishNo, 0u);
}

TEST_F(ServerClassModesTest, BlocksCrossingTheLayerAreRoutedByTheAddressTheyCameFrom) {
    StartSharing();
    VirtualNetwork::Peer& student = net.AddPeer("10.0.0.2");
    auto send = [&](uint32_t sourceWord, const std::vector<uint8_t>& bundle) {
        auto* transaction = new CBlockSenderTransaction(student.layer.Get());
        ASSERT_TRUE(transaction->AddToTransactionManager());
        EXPECT_EQ(transaction->StartSendBlock(sourceWord, board.address, 0, bundle.data(),
                                              uint32_t(bundle.size())),
                  1);
        transaction->Release();
    };
    send(kLoggedIn, Bundle(kRouteCoDraw, {StudentPacket(kLoggedIn, 0, DATA_BEGIN),
                                          StudentPacket(kLoggedIn, 1, DATA_MIDDLE, kFinish)}));
    // The same student claims, in the block and in its packets, to be another one.
    send(kLoggedOut, Bundle(kRouteCoDraw, {StudentPacket(kLoggedOut, 0, DATA_BEGIN)}));
    ASSERT_TRUE(net.RunUntil(
        [&] {
            runUntilIdle();
            return frames.size() == 2 && server->Drops().forgedSource == 1;
        },
        10000));
    EXPECT_EQ(frames[0].dwIpAddress, kLoggedIn);
    EXPECT_EQ(server->Drops().noHandler, 0u);
    net.RunFor(30000);  // both transfers end
    runUntilIdle();
}

TEST_F(ServerClassModesTest, IndividualBundlesGoBackToTheDrawerOrToTheClassByState) {
    StartSharing();
    server->StartFreeDraw();
    const size_t before = sender.frames.size();
    BlockFrom(kLoggedIn, kRouteTeacher, {StudentPacket(kLoggedIn, 0, DATA_BEGIN)});
    runUntilIdle();
    ASSERT_EQ(frames.size(), 1u) << "shown on the detail canvas";
    server->StartDemo(kLoggedIn);
    BlockFrom(kLoggedIn, kRouteTeacher, {StudentPacket(kLoggedIn, 1, DATA_MIDDLE)});
    server->StopWhiteBoard();
    EXPECT_EQ(sender.frames.size(), before + 1) << "only the demonstrated packet is multicast";
}

}  // namespace
