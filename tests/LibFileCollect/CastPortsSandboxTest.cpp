// The file cast's parts on a host whose kernel-chosen (ephemeral) ports are narrowed onto one of
// the part's chosen ports: each part binds its chosen ports before its kernel-chosen socket, and
// a chosen port that one of our own kernel-chosen sockets took first is taken back by moving
// that socket.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "Library/LibFileCollect/FileCastMainWork.h"
#include "Library/LibFileCollect/FileReceiver.h"
#include "Library/LibFileCollect/FileSender.h"
#include "Library/LibNET/OwnPorts.h"
#include "Library/LibNET/RmInterfaces.h"
#include "Library/LibNET/RmSocketSupport.h"
#include "Library/LibNET/UdpSocket.h"
#include "tests/LibFileCollect/CastTestSupport.h"
#include "tests/support/NetSandbox.h"

using namespace casttest;

namespace {

constexpr int kExposedChannel =
    60;  // its class ports lie inside the kernel's usual ephemeral range
constexpr uint32_t kSmallRate = 1000;   // units of 1,024 bit/s: small windows, nothing is sent
constexpr uint16_t kElsewhere = 40000;  // two spare ports, far from the class ports
// A part binding its kernel-chosen socket first took the chosen port half the time or more:
// this many starts in a row all succeed by chance once in thousands.
constexpr int kStarts = 12;

uint16_t BoundPort(int fd) {
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    return ntohs(bound.sin_port);
}

class NoFrames : public IReliableMulticastReceiver::ICallback {
public:
    void OnNewSession(uint32_t, uint32_t) override {}
    void OnPayload(const void*, uint16_t, uint32_t, int, int) override {}
    void OnPayloadLost(uint16_t, uint8_t, uint32_t) override {}
};

using Running = std::shared_ptr<void>;  // the started part; letting go stops it

struct Part {
    const char* name;
    // The ephemeral range that covers the chosen port with one port to spare.
    uint16_t (*firstChosen)(const CASTPROPARAMS&);
    uint16_t spareAfter;  // ports from firstChosen to the spare one
    Running (*start)(const CASTPROPARAMS&);
};

Running StartMulticastReceiver(const CASTPROPARAMS& params) {
    static NoFrames frames;
    std::shared_ptr<IReliableMulticastReceiver> receiver(RMCreateReceiver(&frames, 0),
                                                         [](IReliableMulticastReceiver* r) {
                                                             r->LeaveSession();
                                                             r->Release();
                                                         });
    const std::string local = rm::DottedText(params.dwLocalIp);
    const std::string group = rm::DottedText(params.dwDataIp);
    if (!receiver->JoinSession(
            local.c_str(), group.c_str(), params.wDataPort, static_cast<float>(params.nBitRate),
            static_cast<float>(params.nWindowSeconds), static_cast<uint16_t>(params.nPacketSize),
            static_cast<uint16_t>(params.nGroupSize)))
        return nullptr;
    return receiver;
}

Running StartFileSender(const CASTPROPARAMS& params) {
    auto sender = std::make_shared<CFileSender>();
    const uint32_t member = params.dwLocalIp;
    return sender->Start(params, &member, 1) == 1 ? sender : nullptr;
}

Running StartFileReceiver(const CASTPROPARAMS& params) {
    auto receiver = std::make_shared<CFileReceiver>();
    return receiver->Start(params) == 1 ? receiver : nullptr;
}

// The multicast receiver's chosen ports are the data port and the next; its report socket's is
// the kernel's. The file cast's ends add their control port to their multicast's.
const Part kParts[] = {
    {"multicast receiver", [](const CASTPROPARAMS& p) { return p.wDataPort; }, 2,
     &StartMulticastReceiver},
    {"file sender", [](const CASTPROPARAMS& p) { return p.wControlPort; }, 1, &StartFileSender},
    {"file receiver", [](const CASTPROPARAMS& p) { return p.wControlPort; }, 1, &StartFileReceiver},
};

class CastPortsTest : public sandbox::NetTest {
protected:
    void SetUp() override {
        sandbox::NetTest::SetUp();
        if (HasFatalFailure()) return;
        net = std::make_unique<sandbox::SandboxNetwork>();
        host = &net->AddHost();
        ApplyCastGroupBlock(params,
                            MakeCastGroupBlock(host->addressNetOrder, kExposedChannel, false));
        params.nBitRate = kSmallRate;
        params.nWindowSeconds = 1;
        params.dwLocalIp = host->addressNetOrder;
        params.pfnGetAddFile = &ItemList::Get;
        params.pGetAddFileContext = &items;
        params.pEventSink = &sink;
        params.pPathTranslator = &folder;
    }

    std::unique_ptr<sandbox::SandboxNetwork> net;
    const sandbox::SandboxHost* host = nullptr;
    ItemList items;
    RecordingSink sink;
    TempTree tree;
    FixedFolder folder{tree.Root().string()};
    CASTPROPARAMS params;
};

TEST_F(CastPortsTest, EachPartBindsItsChosenPortsBeforeItsKernelChosenOne) {
    sandbox::ScopedHostNetns inside(*host);
    for (const Part& part : kParts) {
        SCOPED_TRACE(part.name);
        const uint16_t first = part.firstChosen(params);
        ASSERT_TRUE(sandbox::SetEphemeralPorts(first, first + part.spareAfter));
        int failed = 0;
        for (int start = 0; start < kStarts; ++start) failed += part.start(params) == nullptr;
        EXPECT_EQ(failed, 0) << "of " << kStarts << " starts";
    }
}

// The reverse order: one of our sockets took the chosen port when it was the host's only
// ephemeral one; the part's start moves it to a spare port, where it is the same socket still.
TEST_F(CastPortsTest, APartTakesItsChosenPortBackFromOurOwnKernelChosenSocket) {
    sandbox::ScopedHostNetns inside(*host);
    for (const Part& part : kParts) {
        SCOPED_TRACE(part.name);
        const uint16_t chosen = part.firstChosen(params);
        ASSERT_TRUE(sandbox::SetEphemeralPorts(chosen, chosen));
        CUDPSocket early;
        ASSERT_TRUE(early.Create(CIpAddress(), CIpAddress::FromHostPort(INADDR_ANY, 0)));
        const int descriptor = early.GetDescriptor();
        ASSERT_EQ(BoundPort(descriptor), chosen);

        // Room for the moved socket and the part's own kernel-chosen one.
        ASSERT_TRUE(sandbox::SetEphemeralPorts(kElsewhere, kElsewhere + 1));
        const Running running = part.start(params);
        EXPECT_NE(running, nullptr);
        EXPECT_EQ(early.GetDescriptor(), descriptor);
        const uint16_t now = BoundPort(descriptor);
        EXPECT_TRUE(now == kElsewhere || now == kElsewhere + 1) << now;
        unsigned sent = 0;
        const char hello[] = "hello";
        EXPECT_TRUE(early.Send(hello, sizeof hello, sent,
                               CIpAddress::FromHostPort(host->addressNetOrder, kElsewhere + 2)));
    }
}

// A distribution whose repeat group's ports another program holds is refused at its start, as
// one whose own group's ports are held: its repeats would bind them only later and fail then.
// The refused port is named.
TEST_F(CastPortsTest, ADistributionWhoseRepeatPortIsHeldIsRefusedAndNamesIt) {
    sandbox::ScopedHostNetns inside(*host);
    const tagCASTGROUPBLOCK own = MakeCastGroupBlock(host->addressNetOrder, kExposedChannel, false);
    tagCASTGROUPBLOCK repeat = own;
    repeat.wDataPort = static_cast<uint16_t>(own.wDataPort + 7);
    FileCastLaunch launch;
    launch.localAddress = host->addressNetOrder;
    WriteCastGroupBlock(launch.record, own);
    WriteCastGroupBlock(launch.repeatRecord, repeat);
    launch.steer = [](std::span<const uint32_t>, bool) {};
    FileCastFactory factory;
    ownports::ForgetRefused();
    EXPECT_TRUE(factory.CanBind(launch));

    // The repeat's loss reports come back on its data port + 2: another program sits there.
    const uint16_t held = static_cast<uint16_t>(repeat.wDataPort + 2);
    const int other = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(other, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(held);
    ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ownports::ForgetRefused();
    EXPECT_FALSE(factory.CanBind(launch));
    EXPECT_EQ(ownports::LastRefused().port, held);
    launch.steer = nullptr;  // no repeats: its group's ports do not matter
    EXPECT_TRUE(factory.CanBind(launch));
    close(other);
}

}  // namespace
