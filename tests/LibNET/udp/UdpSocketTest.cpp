// The UDP socket classes on the sandbox's loopback: what each create call binds, joins and
// allows, the refusals of the general-purpose socket, address text, the seeded loss hook and
// batches, also those the kernel cuts from one buffer.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "Library/LibNET/UdpSocket.h"
#include "tests/support/NetSandbox.h"

namespace {

const uint32_t kLoopback = inet_addr("127.0.0.1");
constexpr int kPatienceMs = 5000;  // bound on a wait for a datagram already sent

int IntOption(int fd, int level, int name) {
    int value = -1;
    socklen_t length = sizeof value;
    getsockopt(fd, level, name, &value, &length);
    return value;
}

sockaddr_in BoundAddress(int fd) {
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    return bound;
}

// Reads every datagram already queued on the socket without waiting.
std::vector<uint32_t> DrainSequenceNumbers(int fd) {
    std::vector<uint32_t> seen;
    uint32_t number = 0;
    while (recv(fd, &number, sizeof number, MSG_DONTWAIT) == sizeof number) seen.push_back(number);
    return seen;
}

class UdpSocketTest : public sandbox::NetTest {
protected:
    void TearDown() override { CUdpLossHook::Disable(); }
};

TEST_F(UdpSocketTest, SenderTowardsBroadcastAllowsBroadcastAndJoinsNothing) {
    CUdpSocket sender;
    ASSERT_TRUE(sender.CreateSender(CIpAddress::FromHostPort(kLoopback, 0),
                                    CIpAddress::FromHostPort(INADDR_BROADCAST, 4705)));
    EXPECT_EQ(IntOption(sender.GetDescriptor(), SOL_SOCKET, SO_BROADCAST), 1);
    EXPECT_EQ(BoundAddress(sender.GetDescriptor()).sin_addr.s_addr, kLoopback);
    EXPECT_TRUE(sender.Destroy());
    EXPECT_FALSE(sender.Destroy());
}

TEST_F(UdpSocketTest, GroupReceiverBindsThePortOnAllInterfacesAndHearsTheGroup) {
    const uint32_t group = inet_addr("225.2.1.1");
    CUdpSocket receiver;
    ASSERT_TRUE(receiver.Create(CIpAddress::FromHostPort(kLoopback, 5001),
                                CIpAddress::FromHostPort(group, 5001)));
    const sockaddr_in bound = BoundAddress(receiver.GetDescriptor());
    EXPECT_EQ(bound.sin_addr.s_addr, INADDR_ANY);
    EXPECT_EQ(ntohs(bound.sin_port), 5001);
    EXPECT_EQ(IntOption(receiver.GetDescriptor(), SOL_SOCKET, SO_BROADCAST), 0);

    CUdpSocket sender;
    ASSERT_TRUE(sender.CreateSender(CIpAddress::FromHostPort(kLoopback, 0),
                                    CIpAddress::FromHostPort(group, 5001)));
    const char hello[] = "hello";
    ASSERT_TRUE(sender.Send(hello, sizeof hello));
    char buffer[64];
    unsigned received = 0;
    unsigned source = 0;
    ASSERT_TRUE(receiver.ReceiveFrom(buffer, sizeof buffer, received, source));
    EXPECT_EQ(received, sizeof hello);
    EXPECT_EQ(source, kLoopback);
    EXPECT_TRUE(receiver.Destroy());
}

TEST_F(UdpSocketTest, GeneralSocketRefusesASecondCreateAndNonGroupJoins) {
    CUDPSocket socket;
    const CIPAddress any = CIpAddress::FromHostPort(INADDR_ANY, 0);
    ASSERT_TRUE(socket.Create(any, CIpAddress::FromHostPort(INADDR_ANY, 6000)));
    const int first = socket.GetDescriptor();
    EXPECT_FALSE(socket.Create(any, CIpAddress::FromHostPort(INADDR_ANY, 6001)));
    EXPECT_EQ(socket.GetDescriptor(), first);
    EXPECT_EQ(ntohs(BoundAddress(first).sin_port), 6000);

    EXPECT_FALSE(socket.JoinMulticastGroup(CIpAddress::FromHostPort(inet_addr("192.168.1.255"), 0),
                                           CIpAddress::FromHostPort(kLoopback, 0)));
    EXPECT_EQ(socket.JoinedGroup().address(), 0u);
    EXPECT_FALSE(socket.LeaveMulticastGroup());
    EXPECT_TRUE(socket.JoinMulticastGroup(CIpAddress::FromHostPort(inet_addr("225.2.1.1"), 0),
                                          CIpAddress::FromHostPort(kLoopback, 0)));
    EXPECT_TRUE(socket.LeaveMulticastGroup());
    EXPECT_TRUE(socket.Destroy());
    EXPECT_FALSE(socket.SetTTL(16));  // closed
}

TEST_F(UdpSocketTest, AddressTextNeedsRoomForItsTerminator) {
    const uint32_t address = inet_addr("192.168.100.200");
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    unsigned long length = 8;
    EXPECT_FALSE(CIpAddress::GetAddressString(address, buffer, length));
    EXPECT_EQ(buffer[0], 'x');
    length = 16;
    ASSERT_TRUE(CIpAddress::GetAddressString(address, buffer, length));
    EXPECT_EQ(length, 16u);
    EXPECT_STREQ(buffer, "192.168.100.200");
}

TEST_F(UdpSocketTest, LossHookDropsTheChosenShareTheSameWayForTheSameSeed) {
    auto run = [](uint64_t seed) {
        CUdpLossHook::Configure({300, 0, seed});
        CUDPSocket receiver;
        CUDPSocket sender;
        EXPECT_TRUE(receiver.Create(CIpAddress(), CIpAddress::FromHostPort(INADDR_ANY, 6100)));
        EXPECT_TRUE(sender.Create(CIpAddress(), CIpAddress::FromHostPort(INADDR_ANY, 0)));
        for (uint32_t i = 0; i < 200; ++i) {
            unsigned sent = 0;
            sender.Send(&i, sizeof i, sent, CIpAddress::FromHostPort(kLoopback, 6100));
        }
        return DrainSequenceNumbers(receiver.GetDescriptor());
    };
    const auto first = run(11);
    EXPECT_EQ(run(11), first);
    EXPECT_NE(run(12), first);
    EXPECT_GT(first.size(), 110u);  // about 140 of 200 arrive
    EXPECT_LT(first.size(), 170u);
}

// Several datagrams per call: order kept, hook drops counted as sent, long ones cut at the
// slot, and an empty socket answers 0 at once.
TEST_F(UdpSocketTest, BatchesKeepOrderCountDropsAsSentAndCutAtTheSlot) {
    for (const uint32_t dropPerMille : {0u, 300u}) {
        CUdpLossHook::Configure({dropPerMille, 0, 7});
        CUDPSocket receiver;
        CUDPSocket sender;
        ASSERT_TRUE(receiver.Create(CIpAddress(), CIpAddress::FromHostPort(INADDR_ANY, 6101)));
        ASSERT_TRUE(sender.Create(CIpAddress(), CIpAddress::FromHostPort(INADDR_ANY, 0)));
        std::vector<std::vector<uint8_t>> datagrams;
        for (uint8_t i = 0; i < 24; ++i) datagrams.push_back(std::vector<uint8_t>(1 + i % 9, i));
        std::vector<std::span<const uint8_t>> views(datagrams.begin(), datagrams.end());
        const auto to = CIpAddress::FromHostPort(kLoopback, 6101);
        EXPECT_EQ(sender.SendBatch(std::span(views).first(16), to), 16u);
        EXPECT_EQ(sender.SendBatch(std::span(views).subspan(16), to), 8u);

        constexpr size_t kSlot = 4;
        std::vector<uint8_t> slots(64 * kSlot);
        std::vector<unsigned> lengths(64);
        std::vector<CIPAddress> sources(64);
        const size_t got = receiver.ReceiveBatch(slots, kSlot, lengths, sources);
        if (dropPerMille == 0) {
            ASSERT_EQ(got, 24u);
        }
        ASSERT_GT(got, 8u);
        int previous = -1;
        for (size_t i = 0; i < got; ++i) {
            const uint8_t number = slots[i * kSlot];
            EXPECT_GT(number, previous);
            previous = number;
            EXPECT_EQ(lengths[i], std::min<size_t>(datagrams[number].size(), kSlot));
            EXPECT_EQ(sources[i].address(), kLoopback);
        }
        EXPECT_EQ(receiver.ReceiveBatch(slots, kSlot, lengths, sources), 0u);
    }
}

// One receive of a socket that takes the kernel's segmented sends whole: the bytes, and the
// length they were cut at (0: one plain datagram); none when nothing came in time.
struct Receipt {
    std::vector<uint8_t> bytes;
    size_t segment = 0;
};

std::optional<Receipt> ReceiveWhole(int fd) {
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, kPatienceMs) != 1) return std::nullopt;
    Receipt receipt;
    receipt.bytes.resize(65536);
    iovec piece{receipt.bytes.data(), receipt.bytes.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr header{};
    header.msg_iov = &piece;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(fd, &header, 0);
    if (got < 0) return std::nullopt;
    receipt.bytes.resize(static_cast<size_t>(got));
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level != SOL_UDP || c->cmsg_type != UDP_GRO) continue;
        int segment = 0;
        std::memcpy(&segment, CMSG_DATA(c), sizeof segment);
        receipt.segment = static_cast<size_t>(segment);
    }
    return receipt;
}

// A socket that segments its batches hands one length with a shorter last one to the kernel as
// one send, which a receiver taking segmented sends whole gets in one receive (loopback never
// joins datagrams sent apart); uneven lengths go one by one, and so does a batch too large for
// one buffer (refused by the kernel). Either way each datagram arrives whole and in order.
TEST_F(UdpSocketTest, SegmentedBatchesGoAsOneSendAndArriveAsTheSameDatagrams) {
    struct Case {
        std::vector<size_t> sizes;
        size_t sends;  // what the kernel was handed, seen as receives
    };
    const std::vector<Case> cases = {
        {{1453, 1453, 1453, 1453, 1453, 1453, 1453, 200}, 1},
        {{1453, 13, 1453, 700}, 4},
        {{9000, 9000, 9000, 9000, 9000, 9000, 9000, 9000}, 8},
    };
    CUDPSocket receiver;
    CUDPSocket sender;
    ASSERT_TRUE(receiver.Create(CIpAddress(), CIpAddress::FromHostPort(INADDR_ANY, 6102)));
    ASSERT_TRUE(receiver.SetRecvBufferSize(1 << 20));
    const int whole = 1;
    ASSERT_EQ(setsockopt(receiver.GetDescriptor(), SOL_UDP, UDP_GRO, &whole, sizeof whole), 0);
    ASSERT_TRUE(sender.Create(CIpAddress(), CIpAddress::FromHostPort(INADDR_ANY, 0)));
    sender.SegmentBatches();
    const auto to = CIpAddress::FromHostPort(kLoopback, 6102);
    uint8_t mark = 0;
    for (const auto& [sizes, sends] : cases) {
        SCOPED_TRACE(testing::Message() << sizes.size() << " datagrams, first " << sizes[0]);
        std::vector<std::vector<uint8_t>> datagrams;
        for (size_t size : sizes) {
            datagrams.emplace_back(size);
            for (size_t i = 0; i < size; ++i) datagrams.back()[i] = static_cast<uint8_t>(mark + i);
            ++mark;
        }
        std::vector<std::span<const uint8_t>> views(datagrams.begin(), datagrams.end());
        EXPECT_EQ(sender.SendBatch(views, to), datagrams.size());
        std::vector<std::vector<uint8_t>> arrived;
        size_t receives = 0;
        while (arrived.size() < datagrams.size()) {
            const auto receipt = ReceiveWhole(receiver.GetDescriptor());
            ASSERT_TRUE(receipt) << "a datagram is missing";
            ++receives;
            const size_t cut = receipt->segment ? receipt->segment : receipt->bytes.size();
            for (size_t at = 0; at < receipt->bytes.size(); at += cut) {
                const auto end = receipt->bytes.begin() +
                                 static_cast<ptrdiff_t>(std::min(at + cut, receipt->bytes.size()));
                arrived.emplace_back(receipt->bytes.begin() + static_cast<ptrdiff_t>(at), end);
            }
        }
        EXPECT_EQ(receives, sends);
        ASSERT_EQ(arrived.size(), datagrams.size());
        for (size_t i = 0; i < datagrams.size(); ++i)
            EXPECT_TRUE(arrived[i] == datagrams[i])
                << "datagram " << i << " came as " << arrived[i].size() << " bytes";
        EXPECT_TRUE(DrainSequenceNumbers(receiver.GetDescriptor()).empty());
    }
}

// A socket on an ephemeral port never takes the port a receiver listens on, which would lose the
// receiver its unicast datagrams. A host whose only ephemeral port is the receiver's shows it.
TEST_F(UdpSocketTest, AnEphemeralSocketNeverTakesAReceiversPort) {
    constexpr uint16_t kPort = 46100;
    sandbox::SandboxNetwork net;
    const sandbox::SandboxHost& host = net.AddHost();
    sandbox::ScopedHostNetns inside(host);
    ASSERT_TRUE(sandbox::SetEphemeralPorts(kPort, kPort));
    const uint32_t group = inet_addr("225.2.1.1");
    const std::vector<std::pair<const char*, std::function<int(CUdpSocket&, CUDPSocket&)>>> kinds{
        {"group sender",
         [&](CUdpSocket& sender, CUDPSocket&) {
             return sender.CreateSender(CIpAddress::FromHostPort(host.addressNetOrder, 0),
                                        CIpAddress::FromHostPort(group, kPort))
                        ? sender.GetDescriptor()
                        : -1;
         }},
        {"general socket", [&](CUdpSocket&, CUDPSocket& socket) {
             return socket.Create(CIpAddress(), CIpAddress::FromHostPort(INADDR_ANY, 0))
                        ? socket.GetDescriptor()
                        : -1;
         }}};
    for (const auto& [kind, make] : kinds) {
        SCOPED_TRACE(kind);
        CUdpSocket receiver;
        ASSERT_TRUE(receiver.Create(CIpAddress::FromHostPort(host.addressNetOrder, kPort),
                                    CIpAddress::FromHostPort(group, kPort)));
        CUdpSocket sender;
        CUDPSocket general;
        const int made = make(sender, general);
        if (made >= 0) EXPECT_NE(ntohs(BoundAddress(made).sin_port), kPort);

        // On a port of its own: the host has no ephemeral one to spare.
        const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(probe, 0);
        const sockaddr_in from =
            CIpAddress::FromHostPort(host.addressNetOrder, static_cast<uint16_t>(kPort + 1))
                .ToSockaddr();
        ASSERT_EQ(bind(probe, reinterpret_cast<const sockaddr*>(&from), sizeof from), 0);
        const sockaddr_in to = CIpAddress::FromHostPort(host.addressNetOrder, kPort).ToSockaddr();
        const char hello[] = "hello";
        EXPECT_EQ(sendto(probe, hello, sizeof hello, 0, reinterpret_cast<const sockaddr*>(&to),
                         sizeof to),
                  static_cast<ssize_t>(sizeof hello));
        close(probe);
        pollfd readable{receiver.GetDescriptor(), POLLIN, 0};
        ASSERT_EQ(poll(&readable, 1, kPatienceMs), 1) << "the receiver heard nothing";
        char buffer[16];
        EXPECT_EQ(recv(receiver.GetDescriptor(), buffer, sizeof buffer, MSG_DONTWAIT),
                  static_cast<ssize_t>(sizeof hello));
    }
}

// Sends one datagram to `to` from a socket bound to `fromPort` (chosen: the test hosts spare no
// ephemeral port), leaving multicast on `host`'s interface; whether it went.
bool SendFromChosenPort(const sandbox::SandboxHost& host, uint16_t fromPort, const CIpAddress& to) {
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in from = CIpAddress::FromHostPort(host.addressNetOrder, fromPort).ToSockaddr();
    in_addr outgoing{};
    outgoing.s_addr = host.addressNetOrder;
    const sockaddr_in raw = to.ToSockaddr();
    const char hello[] = "hello";
    const bool sent =
        probe >= 0 && bind(probe, reinterpret_cast<const sockaddr*>(&from), sizeof from) == 0 &&
        setsockopt(probe, IPPROTO_IP, IP_MULTICAST_IF, &outgoing, sizeof outgoing) == 0 &&
        sendto(probe, hello, sizeof hello, 0, reinterpret_cast<const sockaddr*>(&raw),
               sizeof raw) == static_cast<ssize_t>(sizeof hello);
    if (probe >= 0) close(probe);
    return sent;
}

bool Hears(int fd) {
    pollfd readable{fd, POLLIN, 0};
    char buffer[16];
    return poll(&readable, 1, kPatienceMs) == 1 &&
           recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0;
}

// A receiver's port that one of our own kernel-chosen sockets took first (the host's only
// ephemeral port then) is freed by moving that socket to another port, where it keeps its
// descriptor, options and groups. A port held by a socket not of ours is still refused.
TEST_F(UdpSocketTest, AChosenPortHeldByOurOwnEphemeralSocketIsFreedByMovingIt) {
    constexpr uint16_t kPort = 46200, kElsewhere = 46201, kProbe = 46202, kForeign = 46203;
    sandbox::SandboxNetwork net;
    const sandbox::SandboxHost& host = net.AddHost();
    sandbox::ScopedHostNetns inside(host);
    const uint32_t group = inet_addr("225.2.1.7");
    ASSERT_TRUE(sandbox::SetEphemeralPorts(kPort, kPort));
    CUDPSocket held;
    ASSERT_TRUE(held.Create(CIpAddress(), CIpAddress::FromHostPort(INADDR_ANY, 0)));
    const int fd = held.GetDescriptor();
    ASSERT_EQ(ntohs(BoundAddress(fd).sin_port), kPort);
    ASSERT_TRUE(held.SetTTL(7));
    ASSERT_TRUE(held.SetSendBufferSize(40000));
    ASSERT_TRUE(held.EnableBroadcast());
    ASSERT_TRUE(held.JoinMulticastGroup(CIpAddress::FromHostPort(group, 0),
                                        CIpAddress::FromHostPort(host.addressNetOrder, 0)));
    ASSERT_EQ(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK), 0);
    const int sendBuffer = IntOption(fd, SOL_SOCKET, SO_SNDBUF);

    ASSERT_TRUE(sandbox::SetEphemeralPorts(kElsewhere, kElsewhere));
    CUdpSocket receiver;
    ASSERT_TRUE(receiver.Create(CIpAddress::FromHostPort(host.addressNetOrder, kPort),
                                CIpAddress::FromHostPort(group, kPort)));
    EXPECT_EQ(held.GetDescriptor(), fd);
    EXPECT_EQ(ntohs(BoundAddress(fd).sin_port), kElsewhere);
    EXPECT_EQ(IntOption(fd, IPPROTO_IP, IP_TTL), 7);
    EXPECT_EQ(IntOption(fd, SOL_SOCKET, SO_SNDBUF), sendBuffer);
    EXPECT_EQ(IntOption(fd, SOL_SOCKET, SO_BROADCAST), 1);
    EXPECT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ASSERT_TRUE(SendFromChosenPort(host, kProbe, CIpAddress::FromHostPort(group, kElsewhere)));
    EXPECT_TRUE(Hears(fd)) << "the moved socket left its group";
    ASSERT_TRUE(SendFromChosenPort(host, kProbe, CIpAddress::FromHostPort(group, kPort)));
    EXPECT_TRUE(Hears(receiver.GetDescriptor()));

    const int foreign = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in taken = CIpAddress::FromHostPort(INADDR_ANY, kForeign).ToSockaddr();
    ASSERT_EQ(bind(foreign, reinterpret_cast<const sockaddr*>(&taken), sizeof taken), 0);
    CUDPSocket refused;
    EXPECT_FALSE(refused.Create(CIpAddress(), CIpAddress::FromHostPort(INADDR_ANY, kForeign)));
    close(foreign);
}

// Ports belong to a network namespace: a receiver's bind on one host moves only that host's own
// socket off the port, never the socket of ours that holds the same port on another host.
TEST_F(UdpSocketTest, AMoveTakesOnlyTheSocketOfTheBindersOwnHost) {
    constexpr uint16_t kPort = 46300, kElsewhere = 46301, kProbe = 46302;
    sandbox::SandboxNetwork net;
    const sandbox::SandboxHost& other = net.AddHost();
    const sandbox::SandboxHost& host = net.AddHost();
    CUDPSocket elsewhere;
    {
        sandbox::ScopedHostNetns inside(other);
        ASSERT_TRUE(sandbox::SetEphemeralPorts(kPort, kPort));
        ASSERT_TRUE(elsewhere.Create(CIpAddress(), CIpAddress::FromHostPort(INADDR_ANY, 0)));
    }
    sandbox::ScopedHostNetns inside(host);
    ASSERT_TRUE(sandbox::SetEphemeralPorts(kPort, kPort));
    CUDPSocket held;
    ASSERT_TRUE(held.Create(CIpAddress(), CIpAddress::FromHostPort(INADDR_ANY, 0)));
    ASSERT_EQ(ntohs(BoundAddress(elsewhere.GetDescriptor()).sin_port), kPort);
    ASSERT_EQ(ntohs(BoundAddress(held.GetDescriptor()).sin_port), kPort);

    ASSERT_TRUE(sandbox::SetEphemeralPorts(kElsewhere, kElsewhere));
    CUDPSocket receiver;
    ASSERT_TRUE(receiver.Create(CIpAddress(), CIpAddress::FromHostPort(INADDR_ANY, kPort)));
    EXPECT_EQ(ntohs(BoundAddress(held.GetDescriptor()).sin_port), kElsewhere);
    EXPECT_EQ(ntohs(BoundAddress(elsewhere.GetDescriptor()).sin_port), kPort);
    sandbox::ScopedHostNetns back(other);
    ASSERT_TRUE(
        SendFromChosenPort(other, kProbe, CIpAddress::FromHostPort(other.addressNetOrder, kPort)));
    EXPECT_TRUE(Hears(elsewhere.GetDescriptor())) << "the other host's socket left its host";
}

}  // namespace
