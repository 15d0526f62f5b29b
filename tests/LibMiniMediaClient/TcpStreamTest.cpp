// A stream on one end of a loopback TCP pair: an idle writable stream does not wake the loop,
// a send larger than the socket takes completes once the peer drains it, queued buffers sent
// together arrive whole and in order, and the peer's close is reported once.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Library/LibMiniMediaClient/TcpStream.h"
#include "tests/support/NetSandbox.h"

namespace {

class RecordingStream final : public CTCPStream {
public:
    using CTCPStream::CTCPStream;
    std::atomic<int> sent{0};
    std::atomic<int> ended{0};
    std::vector<CTCPStreamBuffer*> completed;  // engine thread; read after a RunSync

private:
    void ProcessDataSent(CTCPStreamBuffer* buffer) override {
        completed.push_back(buffer);
        ++sent;
    }
    void ProcessDisconnected() override { ++ended; }
    void ProcessNetworkError(int) override { ++ended; }
};

template <class Pred>
bool WaitUntil(Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// A connected loopback TCP pair: fds[0] for the stream, fds[1] for the test.
bool TcpPair(int fds[2]) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool ok = bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    listen(listener, 1) == 0 &&
                    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    fds[1] = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected =
        ok && connect(fds[1], reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    fds[0] = connected ? accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    close(listener);
    return fds[0] >= 0;
}

using TcpStream = sandbox::NetTest;

// Runs the loop through count wake-ups of our own and says how many passes it made.
uint64_t PassesOverWakeUps(CIOEngine& engine, int count) {
    const uint64_t before = engine.GetPassCount();
    for (int i = 0; i < count; ++i) engine.RunSync([] {});
    return engine.GetPassCount() - before;
}

TEST_F(TcpStream, IdleWritableStreamDoesNotWakeTheLoop) {
    int fds[2];
    ASSERT_TRUE(TcpPair(fds));
    CIOEngine engine;
    ASSERT_TRUE(engine.Open(8));
    ASSERT_TRUE(engine.Start());
    RecordingStream stream(engine);
    CSimpleTCPStreamBuffer hello(std::vector<uint8_t>{'h', 'i'});
    engine.RunSync([&] {
        ASSERT_TRUE(stream.Attach(fds[0], true));
        ASSERT_TRUE(stream.QueueSend(&hello));
    });
    ASSERT_TRUE(WaitUntil([&] { return stream.sent == 1; }));
    // Each wake-up of ours costs a pass or two; a loop woken by writability would run
    // thousands of passes meanwhile.
    EXPECT_LE(PassesOverWakeUps(engine, 200), 400u);
    engine.RunSync([&] { stream.Destroy(); });
    engine.StopAndJoin();
    close(fds[1]);
}

TEST_F(TcpStream, BlockedSendCompletesWhenThePeerDrainsAndTheEndIsReportedOnce) {
    int fds[2];
    ASSERT_TRUE(TcpPair(fds));
    CIOEngine engine;
    ASSERT_TRUE(engine.Open(8));
    ASSERT_TRUE(engine.Start());
    RecordingStream stream(engine);
    CSimpleTCPStreamBuffer big(std::vector<uint8_t>(8 << 20, 0x42));  // far more than fits
    CSimpleTCPStreamBuffer receive(64);
    engine.RunSync([&] {
        ASSERT_TRUE(stream.Attach(fds[0], true));
        ASSERT_TRUE(stream.QueueSend(&big));
        ASSERT_TRUE(stream.QueueReceive(&receive));
    });
    EXPECT_EQ(stream.sent, 0);
    std::vector<uint8_t> sink(1 << 16);
    size_t drained = 0;
    while (drained < size_t(big.GetSize())) {
        const ssize_t n = read(fds[1], sink.data(), sink.size());
        ASSERT_GT(n, 0);
        drained += size_t(n);
    }
    ASSERT_TRUE(WaitUntil([&] { return stream.sent == 1; }));
    close(fds[1]);
    ASSERT_TRUE(WaitUntil([&] { return stream.ended == 1; }));
    engine.RunSync([] {});
    EXPECT_EQ(stream.ended, 1);
    engine.RunSync([&] { stream.Destroy(); });
    engine.StopAndJoin();
}

// More buffers than one call gathers, one of them far larger than the socket takes: the
// peer reads every byte in queue order and each buffer completes once, in order.
TEST_F(TcpStream, QueuedBuffersArriveWholeAndInOrderAcrossPartialSends) {
    int fds[2];
    ASSERT_TRUE(TcpPair(fds));
    CIOEngine engine;
    ASSERT_TRUE(engine.Open(8));
    ASSERT_TRUE(engine.Start());
    RecordingStream stream(engine);
    std::vector<std::unique_ptr<CSimpleTCPStreamBuffer>> buffers;
    std::vector<uint8_t> expected;
    for (int i = 0; i < 100; ++i) {
        const size_t size = i == 3 ? size_t(4 << 20) : size_t(1 + (i * 37) % 1500);
        std::vector<uint8_t> bytes(size);
        for (size_t j = 0; j < size; ++j) bytes[j] = uint8_t(i * 13 + j * 7);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        buffers.push_back(std::make_unique<CSimpleTCPStreamBuffer>(std::move(bytes)));
    }
    engine.RunSync([&] {
        ASSERT_TRUE(stream.Attach(fds[0], true));
        for (auto& buffer : buffers) ASSERT_TRUE(stream.QueueSend(buffer.get()));
    });
    std::vector<uint8_t> received(expected.size());
    size_t drained = 0;
    while (drained < received.size()) {
        const ssize_t n = read(fds[1], received.data() + drained, received.size() - drained);
        ASSERT_GT(n, 0) << "the stream stopped after " << drained << " bytes";
        drained += size_t(n);
    }
    EXPECT_TRUE(received == expected);
    ASSERT_TRUE(WaitUntil([&] { return stream.sent == 100; }));
    engine.RunSync([&] {
        ASSERT_EQ(stream.completed.size(), buffers.size());
        for (size_t i = 0; i < buffers.size(); ++i) {
            EXPECT_EQ(stream.completed[i], buffers[i].get()) << "buffer " << i;
        }
        stream.Destroy();
    });
    engine.StopAndJoin();
    close(fds[1]);
}

TEST(TcpStreamQueues, EmptyBufferIsNotQueuedAndPendingDestroyRefusesMore) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    CIOEngine engine;
    ASSERT_TRUE(engine.Open(8));
    RecordingStream stream(engine);  // no loop: this thread drives it
    ASSERT_TRUE(stream.Attach(fds[0], true));
    CSimpleTCPStreamBuffer empty(16);
    EXPECT_FALSE(stream.QueueSend(&empty));
    ASSERT_TRUE(stream.InitiateDestroy());
    EXPECT_FALSE(stream.InitiateDestroy());
    CSimpleTCPStreamBuffer data(std::vector<uint8_t>{1, 2, 3});
    EXPECT_FALSE(stream.QueueSend(&data));
    close(fds[1]);
}

}  // namespace
