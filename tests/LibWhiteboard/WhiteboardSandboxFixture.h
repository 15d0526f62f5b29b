// The whiteboard server's sandbox world for tests: the teacher's server on its own host with
// the core's layer beside it, simulated students on theirs, each with the announcement's
// receiver and a whiteboard client fed the start command the core sends; the server's
// notifications recorded.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "Library/LibBaseTrans/StandingFields.h"
#include "Library/LibBaseTrans/WhiteboardAnnouncePackets.h"
#include "Library/LibBaseTrans/WhiteboardAnnounceTransaction.h"
#include "Library/LibCommChannel/CommunicationLayer.h"
#include "Library/LibCommChannel/RefPtr.h"
#include "Library/LibOcNetworkDataModel/WhiteboardParams.h"
#include "Library/LibWhiteboard/WBServerMainWork.h"
#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tools/sandbox/Sandbox.h"
#include "tools/student-sim/FunctionCommand.h"
#include "tools/student-sim/SimStudent.h"
#include "tools/student-sim/WhiteboardClient.h"

namespace wbsandbox {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr size_t kStudents = 3;
constexpr int kChannel = 1;

// The core's start command around the 40-byte record: {u32 length, u64 word, record, spare}.
std::vector<uint8_t> Command(uint64_t word, std::span<const uint8_t> record) {
    std::vector<uint8_t> command(FunctionCommand::kHeadSize + wb::kNetworkParamsSize + 1);
    const auto length = static_cast<uint32_t>(command.size());
    std::memcpy(command.data(), &length, 4);
    std::memcpy(command.data() + 4, &word, 8);
    if (!record.empty())
        std::memcpy(command.data() + FunctionCommand::kHeadSize, record.data(),
                    wb::kNetworkParamsSize);
    return command;
}

// The teacher core as the server sees it: members by address, and the commands it sends to
// the students' clients on the server's notices.
class SandboxCore final : public IWhiteBoardServerCallback {
public:
    void WhiteBoardNotify(uint32_t code, const void* a, const void* b) override {
        if (code == kNotifyStart) {
            const auto* picked = static_cast<const WhiteboardMembers*>(b);
            for (uint32_t i = 0; i < picked->count; ++i) Deliver(picked->addresses[i], a);
        } else if (code == kNotifyLateComer) {
            uint32_t address = 0;
            std::memcpy(&address, b, 4);
            Deliver(address, a);
        }
    }
    bool FindMemberByIp(uint32_t address, WhiteboardMember& out) override {
        for (auto& r : records)
            if (r.address == address) {
                out.view = MemberView{&r.loggedIn, &r.address};
                out.userName = MakeNameField("Student");
                return true;
            }
        return false;
    }
    void Deliver(uint32_t address, const void* record) {
        const auto bytes = Command(CWhiteboardClient::kStartWord,
                                   {static_cast<const uint8_t*>(record), wb::kNetworkParamsSize});
        for (size_t i = 0; i < clients.size(); ++i)
            if (records[i].address == address) joined += clients[i]->OnCommand(bytes) ? 1 : 0;
    }
    struct Record {
        uint32_t loggedIn, address;
    };
    std::vector<Record> records;
    std::vector<CWhiteboardClient*> clients;
    int joined = 0;
};

// The world of a sandbox test over `Base`, a main-loop test fixture (a view test's, when the
// test draws what the server posts).
template <class Base>
class WhiteboardSandboxFixture : public Base {
protected:
    static void SetUpTestSuite() {
        Base::SetUpTestSuite();
        if (!sandbox::InsidePrivateNetns()) return;
        s_network = new sandbox::SandboxNetwork();
        for (size_t i = 0; i <= kStudents; ++i) s_network->AddHost();
    }
    static void TearDownTestSuite() {
        delete s_network;
        s_network = nullptr;
        Base::TearDownTestSuite();
    }

    void SetUp() override {
        Base::SetUp();
        ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "run under tools/netns";
        const auto& teacher = s_network->Host(0);
        {
            sandbox::ScopedHostNetns inside(teacher);
            coreEvents = RefPtr<IEventItemManager>::Adopt(CreateEventManager(1u << 20));
            coreLayer =
                RefPtr<ICommunicationLayer>::Adopt(CreateCommunicationLayer(coreEvents.Get()));
            ASSERT_EQ(
                coreLayer->Startup(teacher.addressNetOrder, inet_addr(SimStudent::kChannelGroup),
                                   SimStudent::kChannelPort),
                1);
        }
        for (size_t i = 1; i <= kStudents; ++i) {
            const auto& host = s_network->Host(i);
            students.push_back(std::make_unique<SimStudent>(host, teacher.addressNetOrder));
            clients.push_back(std::make_unique<CWhiteboardClient>(host, teacher.addressNetOrder));
            core.records.push_back({1, host.addressNetOrder});
            core.clients.push_back(clients.back().get());
        }
        server = std::make_unique<WBServerMainWork>(WhiteboardServerWorld::Real());
        WBSERVER_PARAM param;
        param.callback = &core;
        param.localAddress = teacher.addressNetOrder;
        param.teacherLayer = coreLayer.Get();
        wb::WbNetworkParams network;
        network.drawGroup = inet_addr(("225.2." + std::to_string(kChannel + 1) + ".51").c_str());
        network.bundleGroup = inet_addr(("225.2." + std::to_string(kChannel + 1) + ".52").c_str());
        network.drawPort = kChannel * 512 + 5150;
        network.bundlePort = kChannel * 512 + 5153;
        network.kbps = 2048;
        network.windowSeconds = 10;
        network.redundancy = 1.2f;
        network.payloadSize = 1440;
        network.groupSize = 16;
        param.network = wb::WriteNetworkParams(network);
        server->CreateWhiteBoard(param);
        for (const char* name :
             {"whiteboardputframe", "whiteboardaddselfpacket", "whiteboardrecvcmd"})
            tokens.push_back(
                NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                    name, nullptr, nullptr, [this](NSNotification* n) { Heard(n); }));
    }
    void TearDown() override {
        if (server) server->DestroyWhiteBoard();
        server.reset();
        tokens.clear();
        clients.clear();
        students.clear();
        if (coreLayer) coreLayer->Shutdown();
        coreLayer.Reset();
        std::printf("[ whiteboard ] main queue's worst delay: %.1f ms\n", worstDelayMs);
        Base::TearDown();
    }

    struct Frame {
        uint32_t dataType, address;
        wb::ORVSB_PACKET header;
        std::vector<uint8_t> packet;
    };
    void Heard(NSNotification* n) {
        if (n->name() == "whiteboardrecvcmd") {
            ++commands;
            return;
        }
        const fnd::Value& v = n->userInfo().begin()->second;
        if (n->name() == "whiteboardaddselfpacket") {
            ++selfPackets;
            return;
        }
        auto* frame = v.object<WhiteboardServerPutFrame>();
        wb::ORVSB_PACKET header;
        wb::ReadHeader({frame->packetBuffer(), frame->cbFrame()}, header);
        frames.push_back({frame->nDataType(),
                          frame->dwAddress(),
                          header,
                          {frame->packetBuffer(), frame->packetBuffer() + frame->cbFrame()}});
    }

    bool StartSharing(std::vector<size_t> picked) {
        std::vector<uint32_t> addresses;
        for (size_t i : picked) addresses.push_back(Address(i));
        sandbox::ScopedHostNetns inside(s_network->Host(0));
        return server->StartWhiteBoard(addresses.data(), static_cast<int>(addresses.size())) == 1;
    }
    static uint32_t Address(size_t student) { return s_network->Host(student + 1).addressNetOrder; }

    // Runs the main queue and the virtual clock (the own graphs' hold) until pred holds, and
    // measures how long a post waits on the main queue meanwhile.
    bool Pump(const std::function<bool()>& pred, double seconds = 15) {
        return this->waitFor(
            [&] {
                const auto posted = Clock::now();
                DispatchQueue::main().async([this, posted] {
                    const double ms =
                        std::chrono::duration<double, std::milli>(Clock::now() - posted).count();
                    worstDelayMs = std::max(worstDelayMs, ms);
                });
                this->advance(0.02);
                return pred();
            },
            seconds);
    }
    bool AnnouncedTo(size_t student, uint32_t state) {
        return students[student]->Packets().WaitFor(
            [&] {
                const auto all = students[student]->Packets().OfKind(packet_type::WBAN);
                WhiteboardAnnouncement last;
                return !all.empty() && ReadWhiteboardAnnouncement(all.back().bytes, last) &&
                       last.state == state;
            },
            5s);
    }
    // The teacher's canvas hands the server a packet not yet numbered.
    static std::vector<uint8_t> TeacherPacket(uint32_t type, bool finish) {
        wb::ORVSB_PACKET h;
        h.dwKind = wb::PT_GRAPH;
        h.dwCanvasId = wb::ORV_CANVAS_ID_CODRAW;
        h.bFinish = finish ? 1 : 0;
        if (type == wb::DATA_BEGIN) {
            wb::WbBegin b;
            b.graphType = 1;
            return wb::MakeBegin(h, b);
        }
        return wb::MakeMiddle(h, wb::WbMiddle{{3, 4}, 5});
    }
    static std::vector<uint8_t> StudentPacket(uint32_t type, bool finish = false) {
        return TeacherPacket(type, finish);  // the client numbers and addresses it
    }
    static std::vector<wb::ORVSB_PACKET> Headers(const std::vector<CWhiteboardClient::Received>& r,
                                                 CWhiteboardClient::Origin origin) {
        std::vector<wb::ORVSB_PACKET> out;
        for (const auto& entry : r) {
            wb::ORVSB_PACKET h;
            if (entry.origin == origin && wb::ReadHeader(entry.packet, h)) out.push_back(h);
        }
        return out;
    }
    size_t MulticastFrom(size_t client, uint32_t address) {
        size_t n = 0;
        for (const auto& h :
             Headers(clients[client]->Journal(), CWhiteboardClient::Origin::Multicast))
            n += h.dwIpAddress == address ? 1 : 0;
        return n;
    }
    void TeacherDrawsOneGraph() {
        server->SendWhiteBoardData(TeacherPacket(wb::DATA_BEGIN, false));
        server->SendWhiteBoardData(TeacherPacket(wb::DATA_MIDDLE, false));
        server->SendWhiteBoardData(TeacherPacket(wb::DATA_MIDDLE, true));
    }

    static inline sandbox::SandboxNetwork* s_network = nullptr;
    RefPtr<IEventItemManager> coreEvents;
    RefPtr<ICommunicationLayer> coreLayer;
    std::vector<std::unique_ptr<SimStudent>> students;
    std::vector<std::unique_ptr<CWhiteboardClient>> clients;
    SandboxCore core;
    std::unique_ptr<WBServerMainWork> server;
    std::vector<fnd::ObserverToken> tokens;
    std::vector<Frame> frames;
    size_t selfPackets = 0;
    size_t commands = 0;
    double worstDelayMs = 0;
};

}  // namespace wbsandbox
