// Fuzz target: a student's block through the teacher's server as it routes it: the event
// record, the bundle, the session and route checks, the per-student handler or individual
// sender, and the frames posted to the canvas. The first input byte picks the sender and
// whether the bundle carries the current session stamp; the rest is the block.
#include <cstdlib>
#include <cstring>

#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibWhiteboard/WBServerMainWork.h"
#include "Platform/Foundation/Dispatch.h"
#include "tests/LibCommChannel/VirtualChannel.h"

namespace {

constexpr uint32_t kStudent = 0x0200000A;  // 10.0.0.2

struct Sender final : IReliableMulticastSender {
    void Release() override {}
    bool JoinSession(const char*, const char*, uint16_t, float, float, int, int, float, uint16_t,
                     uint16_t, int) override {
        return true;
    }
    void LeaveSession() override {}
    bool SendPayload(const void*, uint16_t, uint32_t, int, int, int) override { return true; }
    bool SendFrame(const void*, uint32_t, uint32_t, int) override { return true; }
    uint32_t GetSentPacketCount() override { return 0; }
    double GetSentBytes() override { return 0; }
    void SetRepairCallback(IRepairCallback*) override {}
};
struct Receiver final : IReliableMulticastReceiver {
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
struct Assembler final : IFrameAssembler {
    void Release() override {}
    IReliableMulticastReceiver::ICallback* GetCallback() override { return nullptr; }
};
struct Core final : IWhiteBoardServerCallback {
    uint32_t loggedIn = 1, address = kStudent;
    void WhiteBoardNotify(uint32_t, const void*, const void*) override {}
    bool FindMemberByIp(uint32_t a, WhiteboardMember& out) override {
        if (a != address) return false;
        out.view = MemberView{&loggedIn, &address};
        return true;
    }
};

struct World {
    VirtualNetwork net;
    VirtualNetwork::Peer& teacher = net.AddPeer("10.0.0.1");
    VirtualNetwork::Peer& board = net.AddPeer("10.0.0.1");
    Sender sender;
    Receiver receiver;
    Assembler assembler;
    Core core;
    WBServerMainWork* server = nullptr;

    World() {
        fnd::MainLoop::initialize();
        WhiteboardServerWorld w;
        w.createEventManager = [this](uint32_t) {
            board.events->AddRef();
            return board.events.Get();
        };
        w.createLayer = [this](IEventItemManager*) -> ICommunicationLayer* {
            board.layer->AddRef();
            return board.layer.Get();
        };
        w.createSender = [this] { return &sender; };
        w.createAssembler = [this](uint32_t, IFrameAssembler::ICallback*) { return &assembler; };
        w.createReceiver = [this](IReliableMulticastReceiver::ICallback*) { return &receiver; };
        server = new WBServerMainWork(std::move(w));  // lives for the whole run
        WBSERVER_PARAM param;
        param.callback = &core;
        param.localAddress = teacher.address;
        param.teacherLayer = teacher.layer.Get();
        wb::WbNetworkParams p;
        p.drawGroup = p.bundleGroup = VirtualNetwork::GroupAddress();
        p.drawPort = p.bundlePort = VirtualNetwork::kPort;
        p.kbps = 2048;
        p.windowSeconds = 10;
        p.payloadSize = 1440;
        p.groupSize = 16;
        param.network = wb::WriteNetworkParams(p);
        server->CreateWhiteBoard(param);
        server->StartWhiteBoard(&core.address, 1);
        server->StartFreeDraw();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* world = new World();
    if (size < 1) return 0;
    const uint8_t control = data[0];
    auto* copy = static_cast<uint8_t*>(std::malloc(size));  // freed by the server's routing
    std::memcpy(copy, data + 1, size - 1);
    if ((control & 1) && size - 1 >= 8) {
        const uint32_t stamp = world->server->SessionStamp();
        std::memcpy(copy + 4, &stamp, 4);
    }
    const uint32_t source = (control & 2) ? kStudent : 0x0300000A;
    const auto pointer = reinterpret_cast<uintptr_t>(copy);
    // The block's datagrams come from the student; its source word may claim another.
    const uint32_t words[6] = {source,
                               0,
                               static_cast<uint32_t>(size - 1),
                               static_cast<uint32_t>(pointer),
                               static_cast<uint32_t>(static_cast<uint64_t>(pointer) >> 32),
                               kStudent};
    uint8_t payload[sizeof words];
    std::memcpy(payload, words, sizeof payload);
    world->server->ProcessEvent(event_code::kBlockArrived, payload);
    fnd::MainLoop::runUntilIdle();
    return 0;
}
