#include "tests/Cloud/CloudScreensFixture.h"

#include <algorithm>
#include <filesystem>

#include "Library/LibCloud/AccountStore.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/support/SmbdBoxUsers.h"
#include "tests/support/SmbdEnvironment.h"

namespace cloud_ui {

void CloudScreensTest::SetUp() {
    ClassroomUITest::SetUp();
    // Every disk browser's SMB client reads the tests' minimal configuration, as the SMB
    // layer's own tests do (the system's one makes the client keep a log name per context).
    static const std::string clientHome = smbtest::useClientConfigHome();
    NSUserDefaults::resetStandardUserDefaults();
    DataCenter& session = DataCenter::sharedInstance();
    session.setAppStoreMode(false);
    session.setDemoServerHost("");
    m_accountFolder = fnd::AppPaths::documents() + "/cloud-accounts";
    std::filesystem::create_directories(m_accountFolder);
}

void CloudScreensTest::TearDown() {
    stopCloud();
    ClassroomUITest::TearDown();
}

void CloudScreensTest::startBoxes(size_t boxes, size_t students) {
    startClass(students);
    for (size_t k = 0; k < boxes; ++k) {
        SimBox box;
        box.host = &live().addHost();
        CloudBoxHttpState state;
        state.box.hwid = "BOX" + std::to_string(k + 1);
        state.box.hostname = "Cloud box " + std::to_string(k + 1);
        state.box.description = "Room " + std::to_string(k + 101);
        state.box.ipList = {box.host->address + ":255.255.255.0"};
        state.box.macList = {"02:00:00:00:0b:0" + std::to_string(k + 1)};
        state.accounts[kTeacherAccount] = {kTeacherPassword, "teacher"};
        state.accounts[kStudentAccount] = {kStudentPassword, "student"};
        state.token = kToken;
        box.announcer = std::make_unique<CloudBoxAnnouncer>(state.box);
        box.http = std::make_unique<CloudBoxHttp>(state);
        {
            sandbox::ScopedHostNetns inside(*box.host);
            ASSERT_TRUE(box.announcer->Open());
            ASSERT_TRUE(box.http->Start(box.host->address, 80));
        }
        m_boxes.push_back(std::move(box));
    }
}

void CloudScreensTest::startDisk(size_t k) {
    smbtest::SmbdLayout layout;
    layout.address = box(k).host->address;
    layout.port = 445;
    layout.users = {{kTeacherAccount, kTeacherPassword},
                    {kStudentAccount, kStudentPassword},
                    {kOtherStudentAccount, kOtherStudentPassword}};
    layout.diskShare = box(k).http->State().diskAddress;
    layout.students = {kStudentAccount, kOtherStudentAccount};
    m_disk = std::make_unique<smbtest::SmbdServer>(layout);
    std::string why;
    sandbox::ScopedHostNetns inside(*box(k).host);
    ASSERT_TRUE(m_disk->start(&why)) << why;
    // The box's samba users are the disk's accounts: what the box changes, the disk follows.
    box(k).http->SetSambaUserHook(smbtest::followSambaUsers(*m_disk));
}

void CloudScreensTest::startManager(CloudAppConfig config) {
    // Nothing serves the well-known box-info host: only announcements list boxes.
    QZHttpRequest::Settings settings;
    settings.boxInfoHost = live().teacherHost().address;
    settings.timeoutSeconds = classroom_ui::kPatienceSeconds / 2;
    QZHttpRequest::configure(settings);
    m_inTeacherHost = std::make_unique<sandbox::ScopedHostNetns>(live().teacherHost());
    QZHttpRequest::sharedInstance().restartTransportForTesting();
    QZHttpRequest::sharedInstance().stopHeartBit();
    QZHttpRequest::sharedInstance().setToken(std::string());
    if (config.accountFolder.empty()) config.accountFolder = m_accountFolder;
    m_manager = fnd::make<CloudAppManager>(config);
    setRoot(m_manager->rootViewController());
    ASSERT_TRUE(waitFor("the reachability watch's first report", [&] {
        return m_manager->reachManager()->currentReachabilityStatus() == ReachableViaWiFi;
    }));
    runUntilIdle();
}

void CloudScreensTest::stopCloud() {
    if (m_manager) {
        setRoot(nullptr);
        QZHttpRequest::sharedInstance().stopHeartBit();
        m_manager = nullptr;
        QZHttpRequest::sharedInstance().restartTransportForTesting();
        runUntilIdle();
    }
    m_inTeacherHost.reset();
    for (SimBox& box : m_boxes) box.http->Stop();
    m_boxes.clear();
    m_disk.reset();
}

void CloudScreensTest::rememberLogin(size_t k, const std::string& address, bool withPassword) {
    AccountStore store(m_accountFolder, fnd::AppPaths::library());
    store.RecordLogin(box(k).hwid(), kTeacherAccount, withPassword ? kTeacherPassword : "",
                      address);
    ASSERT_TRUE(store.Save(store.Accounts()));
}

bool CloudScreensTest::announce(size_t k) {
    const std::string hwid = box(k).hwid();
    if (!box(k).announcer->AnnounceNow()) return false;
    return waitFor("box " + hwid + " listed", [&] {
        const auto& list = login().apList();
        return std::any_of(list.begin(), list.end(),
                           [&](const fnd::Ref<ApInfo>& ap) { return ap->m_strHWID() == hwid; });
    });
}

testing::AssertionResult CloudScreensTest::waitFor(const std::string& what,
                                                   const std::function<bool()>& done) {
    if (waitUntil(done)) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "waited " << classroom_ui::kPatienceSeconds << " s for " << what;
}

void CloudScreensTest::typeLogin(const std::string& account, const std::string& password) {
    LoginView* panel = login().loginView();
    panel->accountTextField()->setText("");
    typeInto(panel->accountTextField(), account);
    panel->passwordTextField()->setText("");
    typeInto(panel->passwordTextField(), password);
    pressReturn();
    runUntilIdle();
    tap(panel->loginBtn());
    runUntilIdle();
}

std::vector<SimRecord> CloudScreensTest::requestsTo(size_t k, const std::string& path) const {
    std::vector<SimRecord> out;
    for (const SimRecord& r : m_boxes.at(k).http->Records())
        if (r.path == path) out.push_back(r);
    return out;
}

}  // namespace cloud_ui
