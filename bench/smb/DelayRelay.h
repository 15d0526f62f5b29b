// A TCP relay on loopback that holds every byte for a fixed time in each direction before
// passing it on, so that a client connecting to it sees its server one round trip away (the
// kernel here has no netem). Bandwidth is kept: bytes queue up behind the delay, up to a cap
// per direction, beyond which the reading side waits. Given a Smb2Counter, it counts the SMB2
// reads and writes in flight through it, as they leave and reach the relay.
// Made and stopped on one thread; each connection runs on threads of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace smbbench {

class Smb2Counter;

class DelayRelay {
public:
    // Relays to `host`:`port` with `oneWay` added to each direction; `counter` (which outlives
    // the relay) watches every connection.
    DelayRelay(std::string host, uint16_t port, std::chrono::microseconds oneWay,
               Smb2Counter* counter = nullptr);
    ~DelayRelay();
    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    // Listens on 127.0.0.1 at a port of the system's choice.
    bool start(std::string* why);
    uint16_t port() const { return m_port; }
    void stop();

private:
    struct Connection;
    void acceptLoop();

    std::string m_host;
    uint16_t m_targetPort;
    std::chrono::microseconds m_oneWay;
    Smb2Counter* m_counter;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    bool m_stopping = false;  // m_mutex
    std::mutex m_mutex;
    std::thread m_acceptor;
    std::vector<std::unique_ptr<Connection>> m_connections;  // m_mutex
};

}  // namespace smbbench
