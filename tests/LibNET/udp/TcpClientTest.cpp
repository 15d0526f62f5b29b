// The TCP client sockets against a plain listening socket on the sandbox's loopback: connect
// results, the order of send callbacks across queued buffers, a peer closing during a receive,
// buffers discarded by Destroy, time-outs and requests on the socket's thread.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Library/LibNET/AsyncClientSocket.h"
#include "tests/support/NetSandbox.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(10);  // bound on waiting, never a measurement
const uint32_t kLoopback = inet_addr("127.0.0.1");

// A listening socket on an ephemeral loopback port.
struct Listener {
    Listener() {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = kLoopback;
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd, 4);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~Listener() { close(fd); }
    int Accept() { return accept(fd, nullptr, nullptr); }
    int fd = -1;
    uint16_t port = 0;
};

// Writes a line per callback; the test waits for lines.
class Recorder final : public CAsyncClientSocket::ICallback {
public:
    void OnConnected() override { Add("connected"); }
    void OnConnectFailed(int) override { Add("connect failed"); }
    void OnSendComplete() override { Add("send complete"); }
    void OnSendFailed(int) override { Add("send failed"); }
    void OnReceiveComplete() override { Add("receive complete"); }
    void OnReceiveFailed(int) override { Add("receive failed"); }
    void OnClosed() override { Add("closed"); }
    void OnDataReceived(const void*, uint32_t length) override {
        Add("received " + std::to_string(length));
    }
    void OnDataSent(const void* data, uint32_t) override {
        Add(std::string("sent from ") + Which(data));
    }
    void OnTimeout(uint64_t a, uint64_t b, uint64_t c) override {
        Add("timeout " + std::to_string(a) + std::to_string(b) + std::to_string(c));
    }
    uint32_t OnRequest(uint32_t a, uint32_t b, uint32_t c) override {
        onSocketThread = std::this_thread::get_id() != owner;
        return a + b + c;
    }
    void OnSendBufferDone(void* buffer, uint32_t) override {
        Add(std::string("done ") + Which(buffer));
    }
    void OnSendBufferDiscarded(void* buffer, uint32_t) override {
        Add(std::string("discarded ") + Which(buffer));
    }

    bool WaitFor(const std::string& line) {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, kPatience, [&] {
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        });
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return lines;
    }
    const char* Which(const void* data) {
        for (size_t i = 0; i < buffers.size(); ++i) {
            const auto* start = buffers[i]->data();
            if (data >= start && data < start + buffers[i]->size()) return names[i];
        }
        return "?";
    }

    std::vector<std::vector<uint8_t>*> buffers;
    std::vector<const char*> names;
    std::thread::id owner = std::this_thread::get_id();
    bool onSocketThread = false;

private:
    void Add(std::string line) {
        std::lock_guard<std::mutex> hold(m_mutex);
        lines.push_back(std::move(line));
        m_changed.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> lines;
};

class TcpClientTest : public sandbox::NetTest {
protected:
    void Connect() {
        ASSERT_TRUE(socket.Initialize());
        ASSERT_EQ(socket.Create(), 0);
        ASSERT_EQ(socket.Connect(kLoopback, listener.port), 0);
        ASSERT_TRUE(recorder.WaitFor("connected"));
        peer = listener.Accept();
    }
    void TearDown() override {
        socket.Destroy();
        socket.Deinitialize();
        if (peer >= 0) close(peer);
    }
    Listener listener;
    Recorder recorder;
    CAsyncClientSocket socket{&recorder};
    int peer = -1;
};

TEST_F(TcpClientTest, BlockingConnectReportsSuccessRefusalAndUnusedSocket) {
    CClientSocket client;
    EXPECT_EQ(client.Connect(kLoopback, listener.port, 1000), -1);  // no socket yet
    ASSERT_EQ(client.Create(), 0);
    EXPECT_EQ(client.Connect(kLoopback, listener.port, 1000), 0);

    Listener closed;
    const uint16_t deadPort = closed.port;
    close(closed.fd);
    closed.fd = -1;
    CClientSocket refused;
    ASSERT_EQ(refused.Create(), 0);
    EXPECT_EQ(refused.Connect(kLoopback, deadPort, 1000), ECONNREFUSED);
}

TEST_F(TcpClientTest, QueuedBuffersFinishInOrderOneBeforeTheNext) {
    EXPECT_EQ(socket.Send(nullptr, 0), -1);
    ASSERT_TRUE(socket.Initialize());
    ASSERT_EQ(socket.Create(), 0);
    std::vector<uint8_t> first(100, 1);
    std::vector<uint8_t> second(50, 2);
    recorder.buffers = {&first, &second};
    recorder.names = {"first", "second"};
    EXPECT_EQ(socket.Send(first.data(), 100), -1);  // not connected yet
    ASSERT_EQ(socket.Connect(kLoopback, listener.port), 0);
    ASSERT_TRUE(recorder.WaitFor("connected"));
    peer = listener.Accept();

    ASSERT_EQ(socket.Send(first.data(), 100), 0);
    ASSERT_EQ(socket.Send(second.data(), 50), 0);
    ASSERT_TRUE(recorder.WaitFor("done second"));
    const auto lines = recorder.Lines();
    const auto doneFirst = std::find(lines.begin(), lines.end(), "done first");
    const auto firstOfSecond = std::find(lines.begin(), lines.end(), "sent from second");
    ASSERT_NE(doneFirst, lines.end());
    EXPECT_LT(doneFirst, firstOfSecond);
    EXPECT_EQ(socket.GetSendQueueCount(), 0u);

    uint8_t got[150];
    size_t total = 0;
    while (total < sizeof got) {
        const ssize_t n = recv(peer, got + total, sizeof got - total, 0);
        ASSERT_GT(n, 0);
        total += size_t(n);
    }
    EXPECT_EQ(got[99], 1);
    EXPECT_EQ(got[100], 2);
}

TEST_F(TcpClientTest, PeerClosingDuringAReceiveIsAClose) {
    Connect();
    std::vector<uint8_t> buffer(64);
    ASSERT_EQ(socket.Receive(buffer.data(), 64), 0);
    ASSERT_EQ(send(peer, "abc", 3, 0), 3);
    ASSERT_TRUE(recorder.WaitFor("received 3"));
    close(peer);
    peer = -1;
    ASSERT_TRUE(recorder.WaitFor("closed"));
    const auto lines = recorder.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "receive failed"), 0);
}

TEST_F(TcpClientTest, DestroyDiscardsEveryQueuedBufferInOrder) {
    Connect();
    // The peer reads nothing, so the first buffer cannot finish and the others wait.
    std::vector<uint8_t> a(32 << 20), b(16), c(16);
    recorder.buffers = {&a, &b, &c};
    recorder.names = {"a", "b", "c"};
    ASSERT_EQ(socket.Send(a.data(), uint32_t(a.size())), 0);
    ASSERT_EQ(socket.Send(b.data(), 16), 0);
    ASSERT_EQ(socket.Send(c.data(), 16), 0);
    socket.Destroy();
    auto lines = recorder.Lines();
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.rfind("discarded", 0) != 0; }),
                lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"discarded a", "discarded b", "discarded c"}));
    EXPECT_EQ(socket.GetState(), CAsyncClientSocket::kClosed);
}

TEST_F(TcpClientTest, TimeoutsAndRequestsRunOnTheSocketThread) {
    ASSERT_TRUE(socket.Initialize());
    ASSERT_TRUE(socket.RegisterTimeout(5, 1, 2, 3));
    ASSERT_TRUE(socket.RegisterTimeout(5, 7, 8, 9));
    socket.UnregisterTimeout(7);
    ASSERT_TRUE(recorder.WaitFor("timeout 123"));
    uint32_t result = 0;
    ASSERT_TRUE(socket.SyncRequest(1, 2, 40, &result));
    EXPECT_EQ(result, 43u);
    EXPECT_TRUE(recorder.onSocketThread);
    const auto lines = recorder.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "timeout 789"), 0);

    sem_t done;
    sem_init(&done, 0, 0);
    uint32_t later = 0;
    ASSERT_TRUE(socket.AsyncRequest(2, 2, 2, &later, &done));
    sem_wait(&done);
    EXPECT_EQ(later, 6u);
    sem_destroy(&done);
}

}  // namespace
