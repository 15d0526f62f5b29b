#include "tools/sandbox/Sandbox.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tools/sandbox/LinkReady.h"
#include "tools/sandbox/SystemProgram.h"

namespace sandbox {

namespace {

bool HasDefaultRoute() {
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);  // column names
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string iface, destination;
        fields >> iface >> destination;
        if (destination == "00000000") return true;
    }
    return false;
}

bool IsSandboxInterface(const std::string& name) {
    return name == "lo" || name.rfind("sbr", 0) == 0 || name.rfind("sbv", 0) == 0;
}

void Require(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("sandbox: " + what);
}

// Runs `ip <options> -batch -` on the given lines; returns its exit status. Suites make and
// remove hosts for every case, so this spawns `ip` alone (no shell, and no copy of a large
// sanitized process's page tables as fork would make).
int RunIpBatch(std::vector<std::string> options, const std::string& lines, bool quiet) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string ip = FindSystemProgram("ip");
    if (ip.empty()) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        posix_spawn_file_actions_destroy(&actions);
        throw std::runtime_error("sandbox: ip is not installed (Debian package iproute2)");
    }
    options.insert(options.begin(), ip);
    options.push_back("-batch");
    options.push_back("-");
    std::vector<char*> argv;
    for (std::string& option : options) argv.push_back(option.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, ip.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[0]);
    bool written = spawned == 0;
    for (size_t sent = 0; written && sent < lines.size();) {
        const ssize_t n = write(pipeEnds[1], lines.data() + sent, lines.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) sent += static_cast<size_t>(n);
    }
    close(pipeEnds[1]);
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return written && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

template <typename Hosts>
void RemoveHosts(const Hosts& hosts) {
    std::string lines;
    // A host's link pair goes with its namespace, once nothing holds that any more. Deleting
    // each link first waited for the kernel link by link: seconds for a class of 100.
    for (const SandboxHost& host : hosts) lines += "netns del " + host.name + "\n";
    // Each host is removed as far as it exists: -force goes on past a missing part.
    if (!lines.empty()) RunIpBatch({"-force"}, lines, true);
}

}  // namespace

bool InsidePrivateNetns() {
    if (HasDefaultRoute()) return false;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool onlyOurs = true;
    for (ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        if (!IsSandboxInterface(it->ifa_name)) onlyOurs = false;
    }
    freeifaddrs(list);
    return onlyOurs;
}

SandboxNetwork::SandboxNetwork() {
    Require(InsidePrivateNetns(), "not inside a private network namespace");
    m_previous = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    Require(m_previous >= 0, "cannot remember the current namespace");
    std::string failure;
    if (unshare(CLONE_NEWNET) != 0) {
        failure = std::string("cannot make this process's own network namespace: ") +
                  std::strerror(errno);
    } else if (RunIpBatch({},
                          std::string("link add sbr0 type bridge mcast_snooping 0\n") +
                              "addr add " + kBridgeAddress + "/24 dev sbr0\n" +
                              "link set sbr0 up\nlink set lo up\n"
                              "route replace 224.0.0.0/4 dev sbr0\n"
                              "route replace 255.255.255.255/32 dev sbr0\n",
                          false) != 0) {
        failure = "cannot make the bridge (ip said why above)";
        setns(m_previous, CLONE_NEWNET);
    }
    if (!failure.empty()) close(m_previous);  // no destructor runs after a throw
    Require(failure.empty(), failure);
}

SandboxNetwork::~SandboxNetwork() {
    for (const SandboxHost& host : m_hosts) close(host.nsFd);
    RemoveHosts(m_hosts);
    setns(m_previous, CLONE_NEWNET);
    close(m_previous);
}

const SandboxHost& SandboxNetwork::AddHost() {
    AddHosts(1);
    return m_hosts.back();
}

void SandboxNetwork::AddHosts(size_t count) {
    // The hosts are made only inside this network's own namespace, never on a real one.
    Require(InsidePrivateNetns(), "not inside a private network namespace");
    std::vector<SandboxHost> made;
    std::string outer;
    for (size_t k = 0; k < count; ++k) {
        const size_t number = m_hosts.size() + k + 1;
        Require(number < 254, "too many hosts");
        SandboxHost host;
        host.name = "h" + std::to_string(getpid()) + "x" + std::to_string(number);
        host.address = "10.200.0." + std::to_string(number);
        inet_pton(AF_INET, host.address.c_str(), &host.addressNetOrder);
        host.mac = {0x02,
                    0x00,
                    0x00,
                    0x00,
                    static_cast<uint8_t>(number >> 8),
                    static_cast<uint8_t>(number & 0xFF)};
        char mac[32];
        std::snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", host.mac[0], host.mac[1],
                      host.mac[2], host.mac[3], host.mac[4], host.mac[5]);
        outer += "netns add " + host.name + "\nlink add sbv" + host.name +
                 " type veth peer name eth0 address " + mac + " netns " + host.name +
                 "\nlink set sbv" + host.name + " master sbr0 up\n";
        made.push_back(host);
    }
    if (made.empty()) return;
    bool ok = RunIpBatch({}, outer, false) == 0;
    for (size_t k = 0; ok && k < made.size(); ++k) {
        ok = RunIpBatch({"-n", made[k].name},
                        "link set lo up\naddr add " + made[k].address +
                            "/24 dev eth0\nlink set eth0 up\n"
                            "route add 224.0.0.0/4 dev eth0\n"
                            "route add 255.255.255.255/32 dev eth0\n",
                        false) == 0;
    }
    if (!ok) {
        RemoveHosts(made);  // a host made before the failure
        Require(false, "cannot make hosts from " + made.front().name + " (ip said why above)");
    }
    for (SandboxHost& host : made) {
        host.nsFd = open(("/run/netns/" + host.name).c_str(), O_RDONLY | O_CLOEXEC);
        Require(host.nsFd >= 0, "cannot open host namespace " + host.name);
        m_hosts.push_back(host);
    }
    // A host is handed out only once a datagram it sends or is sent gets through.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<LinkWanted> bridgeSide;
    for (const SandboxHost& host : made) bridgeSide.push_back({"sbv" + host.name, true});
    bool ready = WaitForLinksReady(bridgeSide, deadline);
    for (const SandboxHost& host : made) {
        if (!ready) break;
        ScopedHostNetns inside(host);
        ready = WaitForLinksReady({{"eth0", false}}, deadline);
    }
    Require(ready, "the links of hosts from " + made.front().name + " did not come up");
}

ScopedHostNetns::ScopedHostNetns(const SandboxHost& host) {
    m_previous = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    Require(m_previous >= 0, "cannot remember the current namespace");
    Require(setns(host.nsFd, CLONE_NEWNET) == 0, "cannot enter host " + host.name);
}

ScopedHostNetns::~ScopedHostNetns() {
    setns(m_previous, CLONE_NEWNET);
    close(m_previous);
}

}  // namespace sandbox
