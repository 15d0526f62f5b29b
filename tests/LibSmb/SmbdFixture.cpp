#include "tests/LibSmb/SmbdFixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/NetSandbox.h"

extern char** environ;

namespace smbtest {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(15);

uint16_t freeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    uint16_t port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

bool acceptsConnections(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
}

int run(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

SmbdServer::SmbdServer() {
    char tmpl[] = "/tmp/classroom-smbd-XXXXXX";
    if (::mkdtemp(tmpl)) m_root = tmpl;
    m_user = {"smbt" + std::to_string(::getpid()), "Pa ss%w?rd#1"};
}

SmbdServer::~SmbdServer() {
    stop();
    if (m_madeUnixUser) run("userdel " + m_user.name + " >/dev/null 2>&1");
    std::error_code ec;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
}

std::string SmbdServer::shareURL(const std::string& share) const {
    return "smb://127.0.0.1:" + std::to_string(m_port) + "/" + share;
}

bool SmbdServer::writeConfig(std::string* why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const char* d : {"private", "lock", "state", "cache", "pid", "ncalrpc", "binddns", "log",
                          "share-rw", "share-ro"})
        fs::create_directories(fs::path(m_root) / d, ec);
    m_rwFolder = m_root + "/share-rw";
    m_roFolder = m_root + "/share-ro";
    // smbd serves the shares as the logged-in user, who must reach and write them.
    fs::permissions(m_root, fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write),
                    ec);
    fs::permissions(m_rwFolder, fs::perms::all, ec);
    m_port = freeLoopbackPort();
    m_conf = m_root + "/smb.conf";
    std::ofstream out(m_conf);
    const std::string& r = m_root;
    out << "[global]\n"
        << "server role = standalone server\n"
        << "workgroup = WORKGROUP\n"
        << "passdb backend = tdbsam:" << r << "/private/passdb.tdb\n"
        << "private dir = " << r << "/private\n"
        << "lock directory = " << r << "/lock\n"
        << "state directory = " << r << "/state\n"
        << "cache directory = " << r << "/cache\n"
        << "pid directory = " << r << "/pid\n"
        << "ncalrpc dir = " << r << "/ncalrpc\n"
        << "binddns dir = " << r << "/binddns\n"
        << "log file = " << r << "/log/smbd.log\n"
        << "interfaces = lo\n"
        << "bind interfaces only = yes\n"
        << "disable netbios = yes\n"
        << "smb ports = " << m_port << "\n"
        << "map to guest = never\n"
        << "server min protocol = SMB2\n"
        << "load printers = no\n"
        << "printing = bsd\n"
        << "printcap name = /dev/null\n"
        << "disable spoolss = yes\n"
        << "[rw]\n"
        << "path = " << m_rwFolder << "\n"
        << "read only = no\n"
        << "[ro]\n"
        << "path = " << m_roFolder << "\n"
        << "read only = yes\n";
    if (!out.good()) {
        *why = "cannot write " + m_conf;
        return false;
    }
    return true;
}

bool SmbdServer::addUser(std::string* why) {
    if (run("id -u " + m_user.name + " >/dev/null 2>&1") != 0) {
        if (run("useradd -M -s /usr/sbin/nologin " + m_user.name + " >/dev/null 2>&1") != 0) {
            *why = "useradd failed";
            return false;
        }
        m_madeUnixUser = true;
    }
    FILE* p =
        ::popen(("smbpasswd -c " + m_conf + " -a -s " + m_user.name + " >/dev/null").c_str(), "w");
    if (!p) {
        *why = "smbpasswd did not start";
        return false;
    }
    std::fprintf(p, "%s\n%s\n", m_user.password.c_str(), m_user.password.c_str());
    if (::pclose(p) != 0) {
        *why = "smbpasswd failed";
        return false;
    }
    return true;
}

bool SmbdServer::waitUntilListening() {
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (acceptsConnections(m_port)) return true;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // an outside process
    }
    return false;
}

bool SmbdServer::start(std::string* why) {
    if (m_root.empty()) {
        *why = "no temporary folder";
        return false;
    }
    if (!writeConfig(why) || !addUser(why)) return false;
    const std::string logPath = m_root + "/log/stdout";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);  // its own group, killed as one
    posix_spawnattr_setpgroup(&attr, 0);
    std::string conf = m_conf;
    // setpriv execs smbd with a parent-death signal, so a test that crashes leaves no smbd.
    char* argv[] = {const_cast<char*>("setpriv"),
                    const_cast<char*>("--pdeathsig"),
                    const_cast<char*>("KILL"),
                    const_cast<char*>("smbd"),
                    const_cast<char*>("--foreground"),
                    const_cast<char*>("--no-process-group"),
                    const_cast<char*>("-s"),
                    conf.data(),
                    nullptr};
    int rc = posix_spawnp(&m_pid, "setpriv", &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        m_pid = -1;
        *why = "smbd did not start";
        return false;
    }
    if (!waitUntilListening()) {
        *why = "smbd does not listen; see " + logPath;
        stop();
        return false;
    }
    return true;
}

void SmbdServer::stop() {
    if (m_pid <= 0) return;
    ::killpg(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

namespace {
SmbdServer* g_server = nullptr;
std::string g_startError;
std::string g_home;
}  // namespace

void SmbdEnvironment::SetUp() {
    if (!sandbox::InsidePrivateNetns()) {
        g_startError = "smbd runs only inside the network sandbox: use tools/netns";
        return;
    }
    char tmpl[] = "/tmp/classroom-smbhome-XXXXXX";
    if (::mkdtemp(tmpl)) {
        g_home = tmpl;
        std::filesystem::create_directories(g_home + "/.smb");
        std::ofstream(g_home + "/.smb/smb.conf") << "[global]\n"
                                                 << "client min protocol = SMB2\n"
                                                 << "client max protocol = SMB3\n";
        ::setenv("HOME", g_home.c_str(), 1);
    }
    g_server = new SmbdServer();
    if (!g_server->start(&g_startError)) g_startError = "smbd: " + g_startError;
}

void SmbdEnvironment::TearDown() {
    delete g_server;
    g_server = nullptr;
    std::error_code ec;
    if (!g_home.empty()) std::filesystem::remove_all(g_home, ec);
}

SmbdServer& SmbdEnvironment::server() { return *g_server; }
const std::string& SmbdEnvironment::startError() { return g_startError; }

}  // namespace smbtest
