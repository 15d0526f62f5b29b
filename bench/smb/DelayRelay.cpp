#include "bench/smb/DelayRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>

#include "bench/smb/Smb2Counter.h"

namespace smbbench {

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kReadSize = 256 * 1024;
constexpr size_t kQueueCap = 64 * 1024 * 1024;  // bytes held per direction at most
constexpr int kPollMs = 100;                    // how often a waiting thread looks at stop

bool writeAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

void noDelay(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

// One direction: a reader stamps what it reads, a writer sends it once its time has come.
struct Pipe {
    struct Block {
        Clock::time_point due;
        std::string bytes;  // empty: the end of the stream
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Block> blocks;  // mutex
    size_t held = 0;           // mutex
    bool closed = false;       // mutex: the writer gave up

    void run(int from, int to, std::chrono::microseconds delay,
             std::unique_ptr<Smb2Counter::FrameReader> frames) {
        std::thread writer([&] { send(to); });
        std::string buffer(kReadSize, '\0');
        for (;;) {
            const ssize_t n = ::recv(from, buffer.data(), buffer.size(), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0 && frames)
                frames->feed(reinterpret_cast<const uint8_t*>(buffer.data()),
                             static_cast<size_t>(n));
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return held < kQueueCap || closed; });
            if (closed) break;
            const size_t got = n > 0 ? static_cast<size_t>(n) : 0;
            blocks.push_back({Clock::now() + delay, buffer.substr(0, got)});
            held += got;
            changed.notify_all();
            if (got == 0) break;
        }
        writer.join();
    }

    void send(int to) {
        for (;;) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !blocks.empty(); });
            const Clock::time_point due = blocks.front().due;
            lock.unlock();
            std::this_thread::sleep_until(due);
            lock.lock();
            Block block = std::move(blocks.front());
            blocks.pop_front();
            held -= block.bytes.size();
            changed.notify_all();
            lock.unlock();
            if (block.bytes.empty()) {
                ::shutdown(to, SHUT_WR);
                return;
            }
            if (!writeAll(to, block.bytes.data(), block.bytes.size())) {
                lock.lock();
                closed = true;
                changed.notify_all();
                lock.unlock();
                ::shutdown(to, SHUT_RDWR);
                return;
            }
        }
    }
};

struct DelayRelay::Connection {
    int client = -1;
    int server = -1;
    Pipe up, down;
    std::thread upThread, downThread;

    ~Connection() {
        if (client >= 0) ::shutdown(client, SHUT_RDWR);
        if (server >= 0) ::shutdown(server, SHUT_RDWR);
        if (upThread.joinable()) upThread.join();
        if (downThread.joinable()) downThread.join();
        if (client >= 0) ::close(client);
        if (server >= 0) ::close(server);
    }
};

DelayRelay::DelayRelay(std::string host, uint16_t port, std::chrono::microseconds oneWay,
                       Smb2Counter* counter)
    : m_host(std::move(host)), m_targetPort(port), m_oneWay(oneWay), m_counter(counter) {}

DelayRelay::~DelayRelay() { stop(); }

bool DelayRelay::start(std::string* why) {
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listenFd < 0 ||
        ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, 16) != 0 ||
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (why) *why = "the relay cannot listen (errno " + std::to_string(errno) + ")";
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

void DelayRelay::acceptLoop() {
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) return;
        }
        pollfd waiting{m_listenFd, POLLIN, 0};
        if (::poll(&waiting, 1, kPollMs) <= 0) continue;
        const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(m_targetPort);
        if (server < 0 || ::inet_pton(AF_INET, m_host.c_str(), &target.sin_addr) != 1 ||
            ::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
            if (server >= 0) ::close(server);
            ::close(client);
            continue;
        }
        noDelay(client);
        noDelay(server);
        auto connection = std::make_unique<Connection>();
        connection->client = client;
        connection->server = server;
        Connection* c = connection.get();
        const auto frames = [this](bool fromClient) {
            return m_counter ? std::make_unique<Smb2Counter::FrameReader>(*m_counter, fromClient)
                             : nullptr;
        };
        c->upThread = std::thread([c, this, f = frames(true)]() mutable {
            c->up.run(c->client, c->server, m_oneWay, std::move(f));
        });
        c->downThread = std::thread([c, this, f = frames(false)]() mutable {
            c->down.run(c->server, c->client, m_oneWay, std::move(f));
        });
        std::lock_guard lock(m_mutex);
        m_connections.push_back(std::move(connection));
    }
}

void DelayRelay::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    if (m_acceptor.joinable()) m_acceptor.join();
    std::vector<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
    }
    connections.clear();
    if (m_listenFd >= 0) ::close(m_listenFd);
    m_listenFd = -1;
}

}  // namespace smbbench
