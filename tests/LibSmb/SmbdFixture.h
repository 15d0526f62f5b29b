// A throwaway smbd for tests and benchmarks inside the network sandbox: standalone server,
// tdbsam and every state folder under a temporary folder, listening on loopback only on a
// free port, with a writable share "rw" and a read-only share "ro", and users made with
// useradd -M + smbpasswd (removed again). SmbdEnvironment starts one per test binary and
// points the client's HOME at a minimal .smb/smb.conf (SMB2 at least).
// Main thread only.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace smbtest {

struct SmbUser {
    std::string name;
    std::string password;
};

class SmbdServer {
public:
    SmbdServer();
    ~SmbdServer();
    SmbdServer(const SmbdServer&) = delete;
    SmbdServer& operator=(const SmbdServer&) = delete;

    // Writes the configuration, adds the users and starts smbd; waits (bounded) until it
    // accepts connections. False with a reason in `why`.
    bool start(std::string* why);
    // Kills the smbd process group this server started and reaps it.
    void stop();
    bool isRunning() const { return m_pid > 0; }

    uint16_t port() const { return m_port; }
    const SmbUser& user() const { return m_user; }
    // "smb://127.0.0.1:<port>/<share>"
    std::string shareURL(const std::string& share) const;
    // The local folders behind the shares.
    const std::string& writableFolder() const { return m_rwFolder; }
    const std::string& readOnlyFolder() const { return m_roFolder; }
    const std::string& root() const { return m_root; }

private:
    bool writeConfig(std::string* why);
    bool addUser(std::string* why);
    bool waitUntilListening();

    std::string m_root;
    std::string m_conf;
    std::string m_rwFolder;
    std::string m_roFolder;
    uint16_t m_port = 0;
    pid_t m_pid = -1;
    SmbUser m_user;
    bool m_madeUnixUser = false;
};

// One server per test binary; the client's HOME holds .smb/smb.conf.
class SmbdEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    static SmbdServer& server();
    static const std::string& startError();
};

}  // namespace smbtest
