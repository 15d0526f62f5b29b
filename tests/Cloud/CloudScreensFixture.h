// Fixture of the cloud screens' tests: a live class (ClassroomUITest) plus simulated cloud
// boxes, each announcing and serving HTTP from a host of its own, and the cloud application
// manager made inside the teacher's host. While the cloud part runs, the main thread stays in
// the teacher's namespace, as the console does, so every address the manager reads and every
// socket it opens is the teacher's; stopCloud stops discovery, the reachability watch and the
// HTTP client's worker, so no thread is left in the test's namespaces. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "View/Cloud/CloudAppManager.h"
#include "tests/support/ClassroomUITest.h"
#include "tests/support/SmbdServer.h"
#include "tools/cloudbox-sim/CloudBoxHttp.h"

namespace cloud_ui {

inline constexpr const char* kTeacherAccount = "t1";
inline constexpr const char* kTeacherPassword = "teacher-pw";
inline constexpr const char* kStudentAccount = "s1";
inline constexpr const char* kStudentPassword = "student-pw";
inline constexpr const char* kToken = "tok-cloud-ui";
// A second student of the box's disk.
inline constexpr const char* kOtherStudentAccount = "s2";
inline constexpr const char* kOtherStudentPassword = "student2-pw";

// One simulated box: its host, its announcer and its HTTP interface on port 80.
struct SimBox {
    const sandbox::SandboxHost* host = nullptr;
    std::unique_ptr<CloudBoxAnnouncer> announcer;
    std::unique_ptr<CloudBoxHttp> http;
    std::string hwid() const { return announcer->State().hwid; }
};

class CloudScreensTest : public classroom_ui::ClassroomUITest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The class with its students, then `boxes` boxes ("BOX1", "BOX2", ...) on their hosts.
    void startBoxes(size_t boxes, size_t students = 0);
    // The box's disk: an smbd in box k's host on port 445 with the teacher's and students'
    // accounts, the disk share (the box's disk address) with a folder per student and a share
    // per student account. The box's samba-user requests add, change and remove its accounts.
    void startDisk(size_t k);
    smbtest::SmbdServer& disk() { return *m_disk; }
    // The manager, made inside the teacher's host; the main thread stays there.
    void startManager(CloudAppConfig config = {});
    // Ends the manager, the client's worker and the boxes; run by TearDown too.
    void stopCloud();
    // A remembered login of the teacher's account on box k at that address, with or without
    // its password, as an earlier session leaves it in the account store.
    void rememberLogin(size_t k, const std::string& address, bool withPassword);

    // Box k announces once; waits until the login screen lists it.
    bool announce(size_t k);
    // Serves the main loop until the condition holds; a failure names what it waited for.
    testing::AssertionResult waitFor(const std::string& what, const std::function<bool()>& done);
    // The login panel's fields filled and the login button tapped.
    void typeLogin(const std::string& account, const std::string& password);
    // The requests box k received on that path.
    std::vector<SimRecord> requestsTo(size_t k, const std::string& path) const;

    SimBox& box(size_t k) { return m_boxes.at(k); }
    CloudAppManager& manager() { return *m_manager; }
    LoginViewController& login() { return *m_manager->loginViewController(); }
    std::string accountFolder() const { return m_accountFolder; }

private:
    std::vector<SimBox> m_boxes;
    fnd::Ref<CloudAppManager> m_manager;
    std::unique_ptr<sandbox::ScopedHostNetns> m_inTeacherHost;
    std::unique_ptr<smbtest::SmbdServer> m_disk;
    std::string m_accountFolder;
};

}  // namespace cloud_ui
