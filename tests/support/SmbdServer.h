// A throwaway smbd for tests, benchmarks and the demo inside the network sandbox: standalone
// server, tdbsam and every state folder under a temporary folder (in TMPDIR), with a writable
// share "rw" and a read-only share "ro". It listens on loopback on a free port, or where a
// layout says (a box's address on port 445, started inside that box's host). A cloud-disk
// layout adds its accounts, a disk share holding one folder per student and one share per
// student account. Each account is a unix user of the run's private user database (tools/netns
// mounts it; the host's is never touched), mapped from its login name, so login names never
// clash with the machine's users. While it runs, students can be added (a folder and a share of
// their own, served without a restart), given a new password and removed. No test framework.
// Start it on a thread that sits in the namespace it should listen in; start and stop on one
// thread, the student changes on any (one lock).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace smbtest {

struct SmbUser {
    std::string name;
    std::string password;
};

struct SmbdLayout {
    std::string address = "127.0.0.1";
    uint16_t port = 0;  // 0: a free one
    // Accounts; none: one generated user (user()).
    std::vector<SmbUser> users;
    // A share of this name holding a folder per student; "" for none.
    std::string diskShare;
    // Account names (of `users`) that get a folder in the disk share and a share of their own.
    std::vector<std::string> students;
};

class SmbdServer {
public:
    explicit SmbdServer(SmbdLayout layout = {});
    ~SmbdServer();
    SmbdServer(const SmbdServer&) = delete;
    SmbdServer& operator=(const SmbdServer&) = delete;

    // Writes the configuration, adds the users and starts smbd; waits (bounded) until it
    // accepts connections. False with a reason in `why`.
    bool start(std::string* why);
    // Kills the smbd process group this server started and reaps it, and the RPC helpers smbd
    // started for it.
    void stop();
    // Processes with this exact argument on their command line.
    static std::vector<pid_t> HelpersOf(const std::string& argument);
    bool isRunning() const { return m_pid > 0; }

    // While running. A student's name must be 1 to 64 of [0-9A-Za-z_] and a password one line;
    // false with a reason in `why` otherwise or when a step fails.
    bool addStudent(const SmbUser& user, std::string* why);
    bool changePassword(const SmbUser& user, std::string* why);
    // The account can no longer log in and its share goes; its folders stay.
    bool removeUser(const std::string& name, std::string* why);

    uint16_t port() const { return m_port; }
    const std::string& address() const { return m_layout.address; }
    // The first account.
    const SmbUser& user() const { return m_layout.users.front(); }
    // "smb://<address>[:<port>]/<share>" (no port when it is 445).
    std::string shareURL(const std::string& share) const;
    // The local folders behind the shares.
    const std::string& writableFolder() const { return m_rwFolder; }
    const std::string& readOnlyFolder() const { return m_roFolder; }
    // The disk share's folder, and a student's own share's folder.
    std::string diskFolder() const { return m_root + "/disk"; }
    std::string studentShareFolder(const std::string& student) const {
        return m_root + "/home-" + student;
    }
    const std::string& root() const { return m_root; }
    // Where smbd and its start-up write what they say: kept by a caller whose start failed.
    std::string logFolder() const { return m_root + "/log"; }

private:
    bool writeConfig(std::string* why);
    // The students' shares (included by the configuration) and the login-name map.
    bool writeSharesAndMap(std::string* why);
    bool addUsers(std::string* why);
    bool addUnixUser(size_t index, std::string* why);
    bool setPassword(size_t index, std::string* why);
    // The account's index in the layout; -1 when unknown.
    int indexOf(const std::string& name) const;
    // Tells the running smbd to read its configuration again.
    void reloadConfig();
    bool waitUntilListening();

    SmbdLayout m_layout;
    std::string m_root;
    std::string m_conf;
    std::string m_rwFolder;
    std::string m_roFolder;
    uint16_t m_port = 0;
    pid_t m_pid = -1;
    std::vector<std::string> m_unixNames;  // per account, in order
    std::string m_prefix;                  // of this server's unix names
    size_t m_unixCount = 0;                // unix names made, so a removed one is never made again
    std::mutex m_usersLock;                // the student changes, one at a time
};

}  // namespace smbtest
