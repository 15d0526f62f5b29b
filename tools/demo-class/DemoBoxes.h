// DemoBoxes: simulated cloud boxes beside the demo class, each on a sandbox host of its own,
// announcing itself once a second and serving the box's HTTP interface on port 80, so the
// console's cloud button finds boxes to log in to (account "teacher", password "demo"). The
// first box's disk is a throwaway smbd in its host on port 445, with a few files (a recorded
// class song of some MB among them) and a folder for the student account "s01" (password
// "demo"). The box's samba users are the disk's accounts: what the account manager changes on
// the box, the disk follows.
// Made and stepped on the demo's main thread; the HTTP servers answer on their own threads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/SmbdServer.h"
#include "tools/cloudbox-sim/CloudBoxHttp.h"
#include "tools/sandbox/Sandbox.h"

class DemoBoxes {
public:
    static constexpr const char* kAccount = "teacher";
    static constexpr const char* kPassword = "demo";
    static constexpr const char* kStudent = "s01";

    // Starts count boxes on new hosts of the network; false, with the reason in `why`, when one
    // cannot start.
    bool Start(sandbox::SandboxNetwork& network, size_t count, std::string* why);
    // Announces every box once.
    void Announce();
    // The folder that holds what the disk's SMB server said; empty without boxes.
    std::string DiskLogFolder() const { return m_disk ? m_disk->logFolder() : std::string(); }
    // The folder the first box's disk serves; empty without boxes.
    std::string DiskFolder() const { return m_disk ? m_disk->diskFolder() : std::string(); }
    void Stop();
    ~DemoBoxes() { Stop(); }

private:
    struct Box {
        std::unique_ptr<CloudBoxAnnouncer> announcer;
        std::unique_ptr<CloudBoxHttp> http;
    };
    // The first box's disk with its sample files; false when smbd cannot start.
    bool StartDisk(const sandbox::SandboxHost& host, const CloudBoxHttpState& state,
                   std::string* why);

    std::vector<Box> m_boxes;
    std::unique_ptr<smbtest::SmbdServer> m_disk;
};
