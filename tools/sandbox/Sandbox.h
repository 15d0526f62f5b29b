// Network sandbox: refuses to run outside a private network namespace, and makes extra hosts
// (each with its own IPv4 and hardware address) on a private bridge. Used from the process's
// main thread; ScopedHostNetns may be used on any thread.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

namespace sandbox {

// True only without a default route and with no interface but loopback and the sandbox's own.
bool InsidePrivateNetns();

struct SandboxHost {
    std::string name;              // namespace name under /run/netns
    std::string address;           // dotted IPv4 address
    uint32_t addressNetOrder = 0;  // the same, in network byte order
    std::array<uint8_t, 6> mac{};  // hardware address of its interface
    int nsFd = -1;                 // open descriptor of its network namespace
};

// A bridge 10.200.0.0/24 in a network namespace of this process's own (the process itself
// sits on it at 10.200.0.254), and hosts 10.200.0.1, .2, ... on veth pairs.
// Create it on the main thread before any other thread starts; destroying it takes that thread
// back to the namespace it was in, so the next test of the same process starts from there.
class SandboxNetwork {
public:
    SandboxNetwork();
    ~SandboxNetwork();
    SandboxNetwork(const SandboxNetwork&) = delete;
    SandboxNetwork& operator=(const SandboxNetwork&) = delete;

    const SandboxHost& AddHost();
    // That many hosts at once, numbered on from the last: one run of the host tool for all.
    void AddHosts(size_t count);
    const SandboxHost& Host(size_t index) const { return m_hosts.at(index); }
    size_t HostCount() const { return m_hosts.size(); }
    static constexpr const char* kBridgeAddress = "10.200.0.254";

private:
    std::deque<SandboxHost> m_hosts;  // deque: references handed out stay valid
    int m_previous = -1;              // the creating thread's namespace before this one
};

// Moves the calling thread into a host's network namespace until destroyed. Sockets made and
// threads started meanwhile stay in that host.
class ScopedHostNetns {
public:
    explicit ScopedHostNetns(const SandboxHost& host);
    ~ScopedHostNetns();
    ScopedHostNetns(const ScopedHostNetns&) = delete;
    ScopedHostNetns& operator=(const ScopedHostNetns&) = delete;

private:
    int m_previous = -1;
};

}  // namespace sandbox
