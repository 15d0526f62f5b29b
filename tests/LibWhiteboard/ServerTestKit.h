// Test kit of the teacher's whiteboard server: a virtual network for the core's layer and the
// server's own, a recording reliable-multicast sender, a fake core with one logged-in and one
// logged-out student, and the notifications the server posts, read back as headers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "Library/LibBaseTrans/WhiteboardAnnounceTransaction.h"
#include "Library/LibOcNetworkDataModel/WhiteboardParams.h"
#include "Library/LibWhiteboard/WBServerMainWork.h"
#include "Library/LibWhiteboard/WhiteboardBundle.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "WhiteboardTestPackets.h"
#include "tests/LibCommChannel/VirtualChannel.h"

namespace wbserver_test {

using namespace wb;
using namespace wbtest;

class RecordingSender final : public IReliableMulticastSender {
public:
    void Release() override { released = true; }
    bool JoinSession(const char* local, const char* group, uint16_t port, float kbps, float, int,
                     int, float, uint16_t payload, uint16_t k, int) override {
        joined = std::string(local) + " " + group + ":" + std::to_string(port) + " " +
                 std::to_string(int(kbps)) + " " + std::to_string(payload) + "/" +
                 std::to_string(k);
        return true;
    }
    void LeaveSession() override { left = true; }
    bool SendPayload(const void*, uint16_t, uint32_t, int, int, int) override { return true; }
    bool SendFrame(const void* data, uint32_t length, uint32_t, int) override {
        const auto* b = static_cast<const uint8_t*>(data);
        frames.emplace_back(b, b + length);
        return true;
    }
    uint32_t GetSentPacketCount() override { return 0; }
    double GetSentBytes() override { return 0; }
    void SetRepairCallback(IRepairCallback*) override {}

    std::string joined;
    bool left = false, released = false;
    std::vector<std::vector<uint8_t>> frames;  // read after the send thread stopped
};

class IdleReceiver final : public IReliableMulticastReceiver {
public:
    void Release() override {}
    bool JoinSession(const char*, const char*, uint16_t, float, float, uint16_t,
                     uint16_t) override {
        return true;
    }
    void LeaveSession() override {}
    uint32_t GetPendingGroupCount() override { return 0; }
    uint32_t GetWindowGroupCount() override { return 0; }
    void SetSenderFilter(uint32_t, uint16_t) override {}
    void SetCallback(ICallback*, uint32_t) override {}
};

class IdleAssembler final : public IFrameAssembler {
public:
    void Release() override {}
    IReliableMulticastReceiver::ICallback* GetCallback() override { return nullptr; }
};

// The core's side: members by address, and every notice.
class FakeCore final : public IWhiteBoardServerCallback {
public:
    void WhiteBoardNotify(uint32_t code, const void* a, const void* b) override {
        codes.push_back(code);
        if (code == kNotifyStart) {
            std::memcpy(record.data(), a, record.size());
            const auto* list = static_cast<const WhiteboardMembers*>(b);
            started.assign(list->addresses, list->addresses + list->count);
        }
    }
    bool FindMemberByIp(uint32_t address, WhiteboardMember& out) override {
        for (auto& r : records)
            if (r.address == address) {
                out.view = MemberView{&r.loggedIn, &r.address};
                out.userName = MakeNameField("Ann");
                return true;
            }
        return false;
    }
    struct Record {
        uint32_t loggedIn, address;
    };
    std::vector<Record> records;
    std::vector<uint32_t> codes, started;
    std::array<uint8_t, kNetworkParamsSize> record{};
};

constexpr uint8_t kGroup1[4] = {225, 2, 1, 51};
constexpr uint8_t kGroup2[4] = {225, 2, 1, 52};

// The server's world over the kit's fakes: the board peer's event manager and layer, and the
// idle or recording sender, assembler and receiver (all outlive the server).
inline WhiteboardServerWorld FakeWorld(VirtualNetwork::Peer& board, RecordingSender& sender,
                                       IdleAssembler& assembler, IdleReceiver& receiver) {
    WhiteboardServerWorld world;
    world.createEventManager = [&board](uint32_t) {
        board.events->AddRef();
        return board.events.Get();
    };
    world.createLayer = [&board](IEventItemManager*) -> ICommunicationLayer* {
        board.layer->AddRef();
        return board.layer.Get();
    };
    world.createSender = [&sender] { return &sender; };
    world.createAssembler = [&assembler](uint32_t, IFrameAssembler::ICallback*) {
        return &assembler;
    };
    world.createReceiver = [&receiver](IReliableMulticastReceiver::ICallback*) {
        return &receiver;
    };
    return world;
}

class ServerTest : public fnd::test::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        server = std::make_unique<WBServerMainWork>(FakeWorld(board, sender, assembler, receiver));
        core.records = {{1, kLoggedIn}, {0, kLoggedOut}};
        WBSERVER_PARAM param;
        param.callback = &core;
        param.localAddress = teacher.address;
        param.teacherLayer = teacher.layer.Get();
        WbNetworkParams p;
        std::memcpy(&p.drawGroup, kGroup1, 4);
        std::memcpy(&p.bundleGroup, kGroup2, 4);
        p.drawPort = 5150;
        p.bundlePort = 5153;
        p.kbps = 2048;
        p.windowSeconds = 10;
        p.redundancy = 1.2f;
        p.payloadSize = 1440;
        p.groupSize = 16;
        param.network = WriteNetworkParams(p);
        server->CreateWhiteBoard(param);
        for (const char* name : {"whiteboardputframe", "whiteboardaddselfpacket"})
            tokens.push_back(
                NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                    name, nullptr, nullptr, [this](NSNotification* n) {
                        auto& list = n->name() == "whiteboardputframe" ? frames : selfPackets;
                        const fnd::Value& v = n->userInfo().begin()->second;
                        auto* frame = v.object<WhiteboardFrameParam>();
                        ASSERT_NE(frame, nullptr);
                        const auto* bytes =
                            n->name() == "whiteboardputframe"
                                ? v.object<WhiteboardServerPutFrame>()->packetBuffer()
                                : v.object<WhiteboardServerAddSelfPacket>()->packetBuffer();
                        list.push_back(HeaderOf({bytes, bytes + frame->cbFrame()}));
                    }));
    }
    void TearDown() override {
        server.reset();
        tokens.clear();
        MainLoopTest::TearDown();
    }

    // One of the teacher's canvas packets, before the server numbers it.
    static std::vector<uint8_t> Canvas(uint32_t type, Finish finish) {
        ORVSB_PACKET h = Header(0, finish, 0);
        h.dwIpAddress = 0;
        h.bNumbered = 0;
        if (type == DATA_BEGIN) {
            WbBegin b;
            b.graphType = 1;
            return MakeBegin(h, b);
        }
        return MakeMiddle(h, WbMiddle{{1, 2}, 5});
    }

    static constexpr uint32_t kLoggedIn = 0x0200000A;   // 10.0.0.2
    static constexpr uint32_t kLoggedOut = 0x0300000A;  // 10.0.0.3
    VirtualNetwork net;
    VirtualNetwork::Peer& teacher = net.AddPeer("10.0.0.1");
    VirtualNetwork::Peer& board = net.AddPeer("10.0.0.1");
    RecordingSender sender;
    IdleReceiver receiver;
    IdleAssembler assembler;
    FakeCore core;
    std::unique_ptr<WBServerMainWork> server;
    std::vector<fnd::ObserverToken> tokens;
    std::vector<ORVSB_PACKET> frames, selfPackets;
};

}  // namespace wbserver_test
