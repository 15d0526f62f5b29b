#include "tools/sandbox/Sandbox.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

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

std::string ToolsDir() {
    namespace fs = std::filesystem;
    if (const char* given = std::getenv("CLASSROOM_TOOLS_DIR"); given && *given) return given;
    std::error_code error;
    fs::path folder = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    for (folder = folder.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (fs::exists(folder / "tools" / "netns-host", error)) return folder / "tools";
        if (folder == folder.root_path()) break;
    }
    return {};
}

int RunTool(const std::string& commandLine) {
    const std::string tools = ToolsDir();
    if (tools.empty()) return -1;
    const std::string full = tools + "/" + commandLine;
    const int status = std::system(full.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SandboxNetwork::SandboxNetwork() {
    Require(InsidePrivateNetns(), "not inside a private network namespace");
    m_previous = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    Require(m_previous >= 0, "cannot remember the current namespace");
    std::string failure;
    if (unshare(CLONE_NEWNET) != 0) {
        failure = "cannot make this process's own network namespace";
    } else if (RunTool(std::string("netns-host bridge sbr0 ") + kBridgeAddress + "/24") != 0) {
        failure = "cannot make the bridge";
        setns(m_previous, CLONE_NEWNET);
    }
    if (!failure.empty()) close(m_previous);  // no destructor runs after a throw
    Require(failure.empty(), failure);
}

SandboxNetwork::~SandboxNetwork() {
    std::string names;
    for (const SandboxHost& host : m_hosts) {
        close(host.nsFd);
        names += " " + host.name;
    }
    if (!names.empty()) RunTool("netns-host del" + names);
    setns(m_previous, CLONE_NEWNET);
    close(m_previous);
}

const SandboxHost& SandboxNetwork::AddHost() {
    AddHosts(1);
    return m_hosts.back();
}

void SandboxNetwork::AddHosts(size_t count) {
    std::vector<SandboxHost> made;
    std::string command = "netns-host add sbr0";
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
        command += " " + host.name + " " + host.address + "/24 " + mac;
        made.push_back(host);
    }
    if (made.empty()) return;
    if (RunTool(command) != 0) {
        std::string names;
        for (const SandboxHost& host : made) names += " " + host.name;
        RunTool("netns-host del" + names);  // a host made before the failure
        Require(false, "cannot make hosts from " + made.front().name);
    }
    for (SandboxHost& host : made) {
        host.nsFd = open(("/run/netns/" + host.name).c_str(), O_RDONLY | O_CLOEXEC);
        Require(host.nsFd >= 0, "cannot open host namespace " + host.name);
        m_hosts.push_back(host);
    }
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
