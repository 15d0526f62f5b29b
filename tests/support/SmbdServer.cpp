#include "tests/support/SmbdServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "tools/sandbox/SystemProgram.h"

extern char** environ;

namespace smbtest {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(15);
// How long a stop waits for smbd's killed helpers to end.
constexpr auto kHelperEndBound = std::chrono::seconds(10);

uint16_t freePort(const std::string& address) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    socklen_t len = sizeof a;
    uint16_t port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

bool acceptsConnections(const std::string& address, uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
}

int run(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The samba tool's absolute path, or its bare name so that the failure names it.
std::string sambaTool(const char* name) {
    const std::string found = sandbox::FindSystemProgram(name);
    return found.empty() ? name : found;
}

// The log's last non-empty line: what smbd or setpriv said before it ended.
std::string lastLine(const std::string& path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t") != std::string::npos) last = line;
    return last;
}

bool isPlainName(const std::string& name) {
    return !name.empty() && name.size() <= 64 &&
           std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0 || c == '_'; });
}

bool isOneLine(const std::string& text) {
    return text.find_first_of("\r\n", 0) == std::string::npos &&
           text.find('\0') == std::string::npos;
}

// Servers made by this process so far: each one's unix users are its own.
std::atomic<int> g_servers{0};

// Ids of the accounts added here: above the machine's users, inside the 65536 ids that a user
// namespace maps from an ordinary user's subordinate ids.
constexpr long kFirstAccountId = 20000;
constexpr long kLastAccountId = 65000;

// Accounts go only into the run's own copy of the user database, never into the host's:
// tools/netns lays a layer over /etc of its own, an overlay mounted on /etc itself.
bool userDatabaseIsPrivate() {
    struct stat etc {};
    struct stat root {};
    struct statfs fs {};
    return ::stat("/etc", &etc) == 0 && ::stat("/", &root) == 0 && etc.st_dev != root.st_dev &&
           ::statfs("/etc", &fs) == 0 && fs.f_type == OVERLAYFS_SUPER_MAGIC;
}

// The names and the numeric third fields of a passwd or group file.
void readDatabase(const char* path, std::set<std::string>* names, std::set<long>* ids) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, password, id;
        if (!std::getline(fields, name, ':') || !std::getline(fields, password, ':') ||
            !std::getline(fields, id, ':'))
            continue;
        names->insert(name);
        char* end = nullptr;
        const long value = std::strtol(id.c_str(), &end, 10);
        if (!id.empty() && *end == '\0') ids->insert(value);
    }
}

bool appendLine(const char* path, const std::string& line) {
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
    ::close(fd);
    return written;
}

// Adds an account and its group of one free id unless the name is there. Every process of the
// run shares the database: one at a time, under a lock on the passwd file. Accounts stay until
// the namespace goes with its database.
bool addPrivateAccount(const std::string& name, std::string* why) {
    if (!userDatabaseIsPrivate()) {
        *why = "the user database is the host's: run inside tools/netns";
        return false;
    }
    const int lock = ::open("/etc/passwd", O_RDONLY | O_CLOEXEC);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        if (lock >= 0) ::close(lock);
        *why = "cannot lock the user database";
        return false;
    }
    std::set<std::string> names;
    std::set<long> ids;
    readDatabase("/etc/passwd", &names, &ids);
    std::set<std::string> groups;
    readDatabase("/etc/group", &groups, &ids);
    bool added = names.count(name) > 0;
    if (!added) {
        long id = kFirstAccountId;
        while (id <= kLastAccountId && ids.count(id) > 0) ++id;
        const std::string number = std::to_string(id);
        added = id <= kLastAccountId && groups.count(name) == 0 &&
                appendLine("/etc/group", name + ":x:" + number + ":\n") &&
                appendLine("/etc/passwd", name + ":x:" + number + ":" + number +
                                              "::/nonexistent:/usr/sbin/nologin\n");
        if (!added) *why = "cannot add " + name + " to the user database";
    }
    ::close(lock);
    return added;
}

}  // namespace

SmbdServer::SmbdServer(SmbdLayout layout) : m_layout(std::move(layout)) {
    std::error_code ec;
    std::string tmpl =
        (std::filesystem::temp_directory_path(ec) / "classroom-smbd-XXXXXX").string();
    if (!ec && ::mkdtemp(tmpl.data())) m_root = tmpl;
    // The process number repeats in every PID namespace (a run under tools/netns is process 2
    // of its own); with the namespace's number the name is this process's alone.
    struct stat pidNamespace {};
    const std::string space = ::stat("/proc/self/ns/pid", &pidNamespace) == 0
                                  ? "n" + std::to_string(pidNamespace.st_ino)
                                  : std::string();
    m_prefix =
        "smbt" + std::to_string(::getpid()) + space + "x" + std::to_string(g_servers.fetch_add(1));
    if (m_layout.users.empty()) m_layout.users.push_back({m_prefix, "Pa ss%w?rd#1"});
    for (size_t i = 0; i < m_layout.users.size(); ++i)
        m_unixNames.push_back(m_prefix + "u" + std::to_string(m_unixCount++));
}

SmbdServer::~SmbdServer() {
    stop();
    std::error_code ec;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
}

std::string SmbdServer::shareURL(const std::string& share) const {
    const std::string port = m_port == 445 ? std::string() : ":" + std::to_string(m_port);
    return "smb://" + m_layout.address + port + "/" + share;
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
    std::vector<std::string> writable = {m_rwFolder};
    if (!m_layout.diskShare.empty()) writable.push_back(diskFolder());
    for (const std::string& student : m_layout.students) {
        if (!m_layout.diskShare.empty()) writable.push_back(diskFolder() + "/" + student);
        writable.push_back(studentShareFolder(student));
    }
    for (const std::string& folder : writable) {
        fs::create_directories(folder, ec);
        fs::permissions(folder, fs::perms::all, ec);
    }
    m_port = m_layout.port ? m_layout.port : freePort(m_layout.address);
    const std::string map = m_root + "/users.map";
    if (!writeSharesAndMap(why)) return false;
    m_conf = m_root + "/smb.conf";
    std::ofstream out(m_conf);
    const std::string& r = m_root;
    const std::string interfaces =
        m_layout.address == "127.0.0.1" ? std::string("lo") : m_layout.address + "/24";
    out << "[global]\n"
        << "server role = standalone server\n"
        << "workgroup = WORKGROUP\n"
        << "passdb backend = tdbsam:" << r << "/private/passdb.tdb\n"
        << "username map = " << map << "\n"
        << "private dir = " << r << "/private\n"
        << "lock directory = " << r << "/lock\n"
        << "state directory = " << r << "/state\n"
        << "cache directory = " << r << "/cache\n"
        << "pid directory = " << r << "/pid\n"
        << "ncalrpc dir = " << r << "/ncalrpc\n"
        << "binddns dir = " << r << "/binddns\n"
        << "log file = " << r << "/log/smbd.log\n"
        << "interfaces = " << interfaces << "\n"
        << "bind interfaces only = yes\n"
        << "disable netbios = yes\n"
        << "smb ports = " << m_port << "\n"
        << "map to guest = never\n"
        << "server min protocol = SMB2\n"
        << "load printers = no\n"
        << "printing = bsd\n"
        << "printcap name = /dev/null\n"
        << "disable spoolss = yes\n"
        << "include = " << m_root << "/students.conf\n"
        << "[rw]\n"
        << "path = " << m_rwFolder << "\n"
        << "read only = no\n"
        << "[ro]\n"
        << "path = " << m_roFolder << "\n"
        << "read only = yes\n";
    if (!m_layout.diskShare.empty())
        out << "[" << m_layout.diskShare << "]\npath = " << diskFolder() << "\nread only = no\n";
    if (!out.good()) {
        *why = "cannot write " + m_conf;
        return false;
    }
    return true;
}

bool SmbdServer::writeSharesAndMap(std::string* why) {
    std::ofstream shares(m_root + "/students.conf");
    for (const std::string& student : m_layout.students)
        shares << "[" << student << "]\npath = " << studentShareFolder(student)
               << "\nread only = no\n";
    std::ofstream users(m_root + "/users.map");
    for (size_t i = 0; i < m_layout.users.size(); ++i)
        users << m_unixNames[i] << " = " << m_layout.users[i].name << "\n";
    if (!shares.good() || !users.good()) {
        *why = "cannot write the shares or the name map";
        return false;
    }
    return true;
}

bool SmbdServer::addUnixUser(size_t index, std::string* why) {
    return addPrivateAccount(m_unixNames[index], why);
}

bool SmbdServer::setPassword(size_t index, std::string* why) {
    FILE* p = ::popen(
        (sambaTool("smbpasswd") + " -c " + m_conf + " -a -s " + m_unixNames[index] + " >/dev/null")
            .c_str(),
        "w");
    if (!p) {
        *why = "smbpasswd did not start";
        return false;
    }
    const std::string& password = m_layout.users[index].password;
    std::fprintf(p, "%s\n%s\n", password.c_str(), password.c_str());
    if (::pclose(p) != 0) {
        *why = "smbpasswd failed";
        return false;
    }
    return true;
}

bool SmbdServer::addUsers(std::string* why) {
    for (size_t i = 0; i < m_layout.users.size(); ++i) {
        if (!addUnixUser(i, why) || !setPassword(i, why)) return false;
    }
    return true;
}

int SmbdServer::indexOf(const std::string& name) const {
    for (size_t i = 0; i < m_layout.users.size(); ++i)
        if (m_layout.users[i].name == name) return static_cast<int>(i);
    return -1;
}

void SmbdServer::reloadConfig() {
    run(sambaTool("smbcontrol") + " -s " + m_conf + " smbd reload-config >/dev/null 2>&1");
}

bool SmbdServer::addStudent(const SmbUser& user, std::string* why) {
    std::lock_guard<std::mutex> guard(m_usersLock);
    // The name goes into commands, the name map and a share's section: nothing but these.
    if (!isPlainName(user.name) || !isOneLine(user.password)) {
        *why = "unusable name or password";
        return false;
    }
    if (!isRunning() || indexOf(user.name) >= 0) {
        *why = isRunning() ? "the account exists" : "smbd is not running";
        return false;
    }
    m_layout.users.push_back(user);
    m_unixNames.push_back(m_prefix + "u" + std::to_string(m_unixCount++));
    m_layout.students.push_back(user.name);
    std::error_code ec;
    for (const std::string& folder :
         {diskFolder() + "/" + user.name, studentShareFolder(user.name)}) {
        std::filesystem::create_directories(folder, ec);
        std::filesystem::permissions(folder, std::filesystem::perms::all, ec);
    }
    const size_t index = m_layout.users.size() - 1;
    if (!addUnixUser(index, why) || !setPassword(index, why) || !writeSharesAndMap(why))
        return false;
    reloadConfig();
    return true;
}

bool SmbdServer::changePassword(const SmbUser& user, std::string* why) {
    std::lock_guard<std::mutex> guard(m_usersLock);
    const int index = indexOf(user.name);
    if (index < 0 || !isOneLine(user.password)) {
        *why = index < 0 ? "no such account" : "unusable password";
        return false;
    }
    m_layout.users[static_cast<size_t>(index)].password = user.password;
    return setPassword(static_cast<size_t>(index), why);
}

bool SmbdServer::removeUser(const std::string& name, std::string* why) {
    std::lock_guard<std::mutex> guard(m_usersLock);
    const int index = indexOf(name);
    if (index < 0) {
        *why = "no such account";
        return false;
    }
    const std::string unixName = m_unixNames[static_cast<size_t>(index)];
    if (run(sambaTool("smbpasswd") + " -c " + m_conf + " -x " + unixName + " >/dev/null 2>&1") !=
        0) {
        *why = "smbpasswd -x failed";
        return false;
    }
    m_layout.users.erase(m_layout.users.begin() + index);
    m_unixNames.erase(m_unixNames.begin() + index);
    std::erase(m_layout.students, name);
    if (!writeSharesAndMap(why)) return false;
    reloadConfig();
    return true;
}

bool SmbdServer::waitUntilListening() {
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (acceptsConnections(m_layout.address, m_port)) return true;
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
    // Found before anything is made: a user's PATH may lack /usr/sbin, where smbd lives.
    std::string smbd = sandbox::FindSystemProgram("smbd");
    std::string setpriv = sandbox::FindSystemProgram("setpriv");
    if (smbd.empty() || setpriv.empty()) {
        *why = smbd.empty() ? "smbd is not installed (Debian package samba)"
                            : "setpriv is not installed (Debian package util-linux)";
        return false;
    }
    if (!writeConfig(why) || !addUsers(why)) return false;
    const std::string logPath = m_root + "/log/stdout";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // smbd ends itself when its input is a closed pipe, as a caller's may be.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);  // its own group, killed as one
    posix_spawnattr_setpgroup(&attr, 0);
    std::string conf = m_conf;
    // setpriv execs smbd with a parent-death signal, so a test that crashes leaves no smbd.
    char* argv[] = {setpriv.data(),
                    const_cast<char*>("--pdeathsig"),
                    const_cast<char*>("KILL"),
                    smbd.data(),
                    const_cast<char*>("--foreground"),
                    const_cast<char*>("--no-process-group"),
                    const_cast<char*>("-s"),
                    conf.data(),
                    nullptr};
    int rc = posix_spawn(&m_pid, setpriv.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        m_pid = -1;
        *why = "cannot run " + setpriv + ": " + std::strerror(rc);
        return false;
    }
    if (!waitUntilListening()) {
        std::string said = lastLine(logPath);  // setpriv's complaint, or smbd's own output
        if (said.empty()) said = lastLine(m_root + "/log/smbd.log");
        *why = "smbd does not listen on " + m_layout.address + " port " + std::to_string(m_port) +
               (said.empty() ? std::string(" and said nothing") : ": " + said);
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
    // smbd starts its RPC helpers in sessions of their own, out of its group, and they outlive
    // it; they carry this server's configuration on their command line.
    // Each is waited for until it has ended (its pid descriptor readable), within a bound: a
    // killed process runs on until the kernel gets to it, the more so on a busy machine.
    const std::string mark = "--configfile=" + m_conf;
    const auto deadline = std::chrono::steady_clock::now() + kHelperEndBound;
    for (;;) {
        const std::vector<pid_t> helpers = HelpersOf(mark);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (helpers.empty() || left.count() <= 0) break;
        for (const pid_t helper : helpers) {
            ::kill(helper, SIGKILL);
            const int ended = static_cast<int>(::syscall(SYS_pidfd_open, helper, 0));
            if (ended < 0) continue;  // gone already
            pollfd wait{ended, POLLIN, 0};
            ::poll(&wait, 1, static_cast<int>(left.count()));
            ::close(ended);
        }
    }
}

std::vector<pid_t> SmbdServer::HelpersOf(const std::string& argument) {
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        for (std::string arg; std::getline(in, arg, '\0');)
            if (arg == argument) {
                found.push_back(static_cast<pid_t>(std::stol(name)));
                break;
            }
    }
    return found;
}

}  // namespace smbtest
