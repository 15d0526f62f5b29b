// The whiteboard server over the core's member records: a member the core removes while the
// whiteboard is shared leaves the server and its announcements before its record is freed
// (run under the address sanitizer, a view kept past that would be a use after free).
#include <gtest/gtest.h>

#include <cstring>

#include "Library/LibBaseTrans/WhiteboardAnnouncePackets.h"
#include "Library/LibComm/ByteCursor.h"
#include "Library/LibTeacherFrame/WhiteboardCoreCallback.h"
#include "Library/LibWhiteboard/WBServerMainWork.h"
#include "tests/LibTeacherFrame/functions/FunctionsFixture.h"
#include "tests/LibWhiteboard/ServerTestKit.h"

namespace functions_test {
namespace {

class WhiteboardMembersTest : public FunctionsFixture {
protected:
    void SetUp() override {
        FunctionsFixture::SetUp();
        net.SetTap([this](const WireDatagram& d) { wire.push_back(d); });
        server = std::make_unique<WBServerMainWork>(
            wbserver_test::FakeWorld(board, sender, assembler, receiver));
        functions.SetMachinery({&screen, &monitor, &fileCast, server.get()});

        WBSERVER_PARAM param;
        param.callback = &core;
        param.localAddress = teacher.address;
        param.teacherLayer = teacher.layer.Get();
        wb::WbNetworkParams p;
        std::memcpy(&p.drawGroup, wbserver_test::kGroup1, 4);
        std::memcpy(&p.bundleGroup, wbserver_test::kGroup2, 4);
        p.drawPort = 5150;
        p.bundlePort = 5153;
        p.kbps = 2048;
        p.windowSeconds = 10;
        p.redundancy = 1.2f;
        p.payloadSize = 1440;
        p.groupSize = 16;
        param.network = wb::WriteNetworkParams(p);
        server->CreateWhiteBoard(param);
    }
    void TearDown() override {
        server.reset();
        FunctionsFixture::TearDown();
    }

    // A member's question for its co-drawing flag, from its own address.
    void Ask(uint32_t address) {
        std::vector<uint8_t> bytes(1440);
        CByteWriter out(bytes);
        ASSERT_TRUE(WriteWhiteboardAsk(out, address));
        bytes.resize(out.Written());
        net.Inject(address, CIpAddress::FromHostPort(teacher.address, VirtualNetwork::kPort),
                   bytes);
        net.RunFor(0);
    }
    // The answers sent to an address, as their co-drawing values.
    std::vector<uint32_t> AnswersTo(uint32_t address) {
        std::vector<uint32_t> values;
        for (const WireDatagram& d : wire) {
            if (d.Type() != packet_type::WBAR || d.destination.address() != address) continue;
            uint32_t stamp = 0, value = 0;
            const std::span<const uint8_t> payload(d.bytes);
            if (payload.size() < tagPACKET_HEADER::kSize) continue;
            if (ReadWhiteboardPair(payload.subspan(tagPACKET_HEADER::kSize), stamp, value))
                values.push_back(value);
        }
        return values;
    }

    VirtualNetwork net;
    VirtualNetwork::Peer& teacher = net.AddPeer("10.0.0.1");
    VirtualNetwork::Peer& board = net.AddPeer("10.0.0.1");
    std::vector<WireDatagram> wire;
    wbserver_test::RecordingSender sender;
    wbserver_test::IdleReceiver receiver;
    wbserver_test::IdleAssembler assembler;
    CWhiteboardCoreCallback core{functions, members};
    std::unique_ptr<WBServerMainWork> server;
};

TEST_F(WhiteboardMembersTest, RemovedMemberLeavesTheServerBeforeItsRecordIsFreed) {
    LogIn(1);
    LogIn(2);
    const uint32_t both[] = {Ip(1), Ip(2)};
    ASSERT_EQ(server->StartWhiteBoard(both, 2), 1);
    server->SetStusCodraw(both, 2, true);
    net.RunFor(0);

    ASSERT_TRUE(actions.RemoveMember(session_test::Mac(1).data()));
    EXPECT_EQ(server->MemberCount(), 1u);
    EXPECT_EQ(server->getWhitebaordTransaction()->PendingGrants(), 1u);  // only the other's
    tagWHITEBOARD_CONTEXT context;
    EXPECT_FALSE(server->getWhitebaordTransaction()->FindMemberContext(Ip(1), context));

    server->StopCodraw();
    net.RunFor(0);
    Ask(Ip(2));
    EXPECT_EQ(AnswersTo(Ip(2)), (std::vector<uint32_t>{0}));
    Ask(Ip(1));
    EXPECT_TRUE(AnswersTo(Ip(1)).empty());
    EXPECT_EQ(server->StopWhiteBoard(), 1);
}

}  // namespace
}  // namespace functions_test
