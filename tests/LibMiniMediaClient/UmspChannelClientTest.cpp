// The channel client against a bare listening socket on loopback: what it sends first, how it
// reassembles pieces, how it reconnects, its KEEP rhythm, and the cap on announced lengths.
// Its retry and keep-alive intervals are shortened; waits are bounded conditions.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Library/LibMiniMediaClient/UmspChannelClient.h"
#include "tests/LibMiniMediaClient/UmspTestPeer.h"
#include "tests/support/NetSandbox.h"

namespace umsptest {
namespace {

class Recorder : public IUMSPChannelClientCallback {
public:
    void OnChannelConnected(uint32_t context) override { Note(context, connected); }
    void OnChannelConnectFailed(uint32_t context) override { Note(context, failed); }
    void OnDisconnected(uint32_t context) override { Note(context, disconnected); }
    void OnChannelPacket(uint32_t context, uint32_t channel, void* data, uint32_t length) override {
        std::lock_guard<std::mutex> lock(m_lock);
        EXPECT_EQ(context, kContext);
        packets.emplace_back(channel, std::vector<uint8_t>(static_cast<uint8_t*>(data),
                                                           static_cast<uint8_t*>(data) + length));
        m_changed.notify_all();
    }
    template <class Pred>
    bool WaitFor(Pred pred) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), pred);
    }

    static constexpr uint32_t kContext = 0xC0FFEE;
    int connected = 0;
    int failed = 0;
    int disconnected = 0;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> packets;

private:
    void Note(uint32_t context, int& counter) {
        std::lock_guard<std::mutex> lock(m_lock);
        EXPECT_EQ(context, kContext);
        ++counter;
        m_changed.notify_all();
    }
    std::mutex m_lock;
    std::condition_variable m_changed;
};

// A listening socket the test accepts on, with bounded waits.
class BareServer {
public:
    BareServer() {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(kLoopback);
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_fd, 4);
        socklen_t length = sizeof address;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~BareServer() {
        if (m_fd >= 0) close(m_fd);
    }
    // An accepted connection, or -1 after kWaitMs.
    int Accept() {
        pollfd entry{m_fd, POLLIN, 0};
        if (poll(&entry, 1, kWaitMs) != 1) return -1;
        const int fd = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        timeval wait{kWaitMs / 1000, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        return fd;
    }
    uint16_t port = 0;

private:
    int m_fd = -1;
};

bool ReadExactly(int fd, std::vector<uint8_t>& out, size_t count) {
    out.resize(count);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = recv(fd, out.data() + done, count - done, 0);
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

class ChannelClient : public sandbox::NetTest {
protected:
    UMSPChannelClientPtr Start(uint16_t port, uint32_t connectTimeoutMs = 2000) {
        const std::vector<uint32_t> ids = {10, 11};
        UMSPChannelClientOptions options;
        options.reconnectMs = 20;
        options.keepAliveMs = 30;
        UMSPChannelClientPtr client(
            CreateUMSPChannelClient(&recorder, Recorder::kContext, options));
        firstAttempt =
            client->Connect(0, kLoopback, port, connectTimeoutMs, uint32_t(ids.size()), ids.data());
        return client;
    }
    Recorder recorder;
    bool firstAttempt = false;
};

const std::vector<uint8_t> kOpenTenAndEleven = {
    0x00, 0x00, 0x01, 0x00, 'S', 'H', 'C', 'O', 12, 0, 0, 0, 2, 0, 0, 0, 10, 0, 0, 0, 11, 0, 0, 0};

TEST_F(ChannelClient, OpensItsChannelsAndReassemblesAPacketArrivingInPieces) {
    BareServer bare;
    auto client = Start(bare.port);
    const int fd = bare.Accept();
    ASSERT_GE(fd, 0);
    std::vector<uint8_t> first;
    ASSERT_TRUE(ReadExactly(fd, first, 24));
    EXPECT_EQ(first, kOpenTenAndEleven);
    std::vector<uint8_t> data(5000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 13);
    auto message = umsp::BuildChannelPacket(10, data);
    const auto other = umsp::BuildMessage(umsp::FourCC("XTRA"), U32s({1}));  // ignored
    message.insert(message.begin(), other.begin(), other.end());
    for (size_t at = 0; at < message.size(); at += 1024) {
        const size_t n = std::min<size_t>(1024, message.size() - at);
        ASSERT_EQ(send(fd, message.data() + at, n, MSG_NOSIGNAL), ssize_t(n));
    }
    ASSERT_TRUE(recorder.WaitFor([&] { return !recorder.packets.empty(); }));
    client.reset();  // joins the client's thread: the records are ours now
    ASSERT_EQ(recorder.packets.size(), 1u);
    EXPECT_EQ(recorder.packets[0].first, 10u);
    EXPECT_EQ(recorder.packets[0].second, data);
    EXPECT_EQ(recorder.connected, 1);
    close(fd);
}

TEST_F(ChannelClient, SendsKeepWhileIdle) {
    BareServer bare;
    auto client = Start(bare.port);
    const int fd = bare.Accept();
    ASSERT_GE(fd, 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadExactly(fd, bytes, 24));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(ReadExactly(fd, bytes, 12));
        EXPECT_EQ(bytes, umsp::BuildMessage(umsp::kKeep));
    }
    close(fd);
}

TEST_F(ChannelClient, ReconnectsAfterTheServerClosesAndOpensItsChannelsAgain) {
    BareServer bare;
    auto client = Start(bare.port);
    int fd = bare.Accept();
    ASSERT_GE(fd, 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadExactly(fd, bytes, 24));
    close(fd);
    ASSERT_TRUE(recorder.WaitFor([&] { return recorder.disconnected == 1; }));
    fd = bare.Accept();
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(ReadExactly(fd, bytes, 24));
    EXPECT_EQ(bytes, kOpenTenAndEleven);
    ASSERT_TRUE(recorder.WaitFor([&] { return recorder.connected == 2; }));
    close(fd);
}

TEST_F(ChannelClient, AnnouncedLengthOverTheCapDropsTheConnection) {
    BareServer bare;
    auto client = Start(bare.port);
    int fd = bare.Accept();
    ASSERT_GE(fd, 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadExactly(fd, bytes, 24));
    const auto header = U32s({umsp::kVersion, umsp::kChannelPacket, kUMSPClientMaxMessage + 1});
    ASSERT_EQ(send(fd, header.data(), header.size(), MSG_NOSIGNAL), 12);
    // The client ends this connection (the test sees the end) and comes back.
    uint8_t byte;
    ssize_t n = 0;
    while ((n = recv(fd, &byte, 1, 0)) > 0) {
    }
    EXPECT_EQ(n, 0);
    close(fd);
    fd = bare.Accept();
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(ReadExactly(fd, bytes, 24));
    EXPECT_TRUE(recorder.WaitFor([&] { return recorder.disconnected >= 1; }));
    EXPECT_TRUE(recorder.packets.empty());
    close(fd);
}

TEST_F(ChannelClient, RefusedConnectionIsReportedAndRetried) {
    uint16_t closedPort = 0;
    {
        BareServer gone;  // a port that nobody listens on once it closes
        closedPort = gone.port;
    }
    auto client = Start(closedPort, 50);
    EXPECT_TRUE(recorder.WaitFor([&] { return recorder.failed >= 3; }));
    client.reset();
    EXPECT_EQ(recorder.connected, 0);
}

}  // namespace
}  // namespace umsptest
