// The class model reaching the box through the console's cloud button on a live class:
// students who log in go as additions, students who leave as deletions, an empty model sends
// nothing, and no token travels in the upload's address.
#include <json/reader.h>

#include <algorithm>
#include <sstream>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/TopView.h"
#include "View/MainView/MainViewController.h"
#include "tests/Cloud/CloudScreensFixture.h"
#include "tools/student-sim/GroupSessionStudent.h"

namespace cloud_ui {
namespace {

constexpr const char* kUploadPath = "/cms/operate-student";

struct Upload {
    int64_t dealType = 0;
    std::vector<std::string> names;
};

Upload readUpload(const SimRecord& record) {
    Upload upload;
    Json::Value data;
    std::istringstream text(record.query.count("data") ? record.query.at("data") : "");
    Json::CharReaderBuilder reader;
    std::string errors;
    if (!Json::parseFromStream(reader, text, &data, &errors)) return upload;
    upload.dealType = data["dealType"].asInt64();
    for (const Json::Value& member : data["memberList"])
        upload.names.push_back(member["userName"].asString());
    std::sort(upload.names.begin(), upload.names.end());
    return upload;
}

class CloudClassModel : public CloudScreensTest {
protected:
    void SetUp() override {
        CloudScreensTest::SetUp();
        TopView::setSuperView(window());
    }
    void TearDown() override {
        AppManager::setShareInstance(nullptr);
        if (m_console) m_console->view()->removeFromSuperview();
        m_console = nullptr;
        TopView::setSuperView(nullptr);
        CloudScreensTest::TearDown();
    }
    // Waits for an upload after the first `skip` of that deal type and those members.
    testing::AssertionResult waitForUpload(int64_t dealType, std::vector<std::string> names,
                                           size_t skip = 0) {
        std::sort(names.begin(), names.end());
        return waitFor("a class-model upload of deal type " + std::to_string(dealType), [&] {
            const std::vector<SimRecord> uploads = requestsTo(0, kUploadPath);
            for (size_t i = skip; i < uploads.size(); ++i) {
                const Upload u = readUpload(uploads[i]);
                if (u.dealType == dealType && u.names == names) return true;
            }
            return false;
        });
    }
    std::vector<std::string> loggedInNames() {
        std::vector<std::string> names;
        for (const auto& m : classroom().members())
            if (m->bLoggedIn()) names.push_back(m->defaultName());
        return names;
    }
    fnd::Ref<MainViewController> m_console;
};

TEST_F(CloudClassModel, LoginsAndLogoutsOfTheLiveClassReachTheBox) {
    startBoxes(1, 3);
    startManager();
    ASSERT_TRUE(announce(0));
    typeLogin(kTeacherAccount, kTeacherPassword);
    ASSERT_TRUE(waitFor("the login", [&] { return login().getLoginStatus(); }));
    ASSERT_TRUE(logInStudents(2));

    manager().updateClassModel({});
    runUntilIdle();
    AppManager::setShareInstance(&manager());
    m_console = fnd::make<MainViewController>(&classroom());
    setRoot(m_console.get());
    auto button = BaseButton::button();
    button->setTag(MainViewController::kCloudButton);
    m_console->optionChanged(button.get());
    runUntilIdle();
    ASSERT_EQ(m_console->presentedViewController(), manager().rootViewController());
    const std::vector<std::string> inClass = loggedInNames();
    ASSERT_GE(inClass.size(), 2u);
    advance(1.0);
    ASSERT_TRUE(waitForUpload(1, inClass)) << "the whole logged-in class, a second later";
    EXPECT_EQ(readUpload(requestsTo(0, kUploadPath).at(0)).names.size(), inClass.size())
        << "the empty model before sent nothing";

    size_t sent = requestsTo(0, kUploadPath).size();
    if (std::find(inClass.begin(), inClass.end(), "Student 3") == inClass.end()) {
        live().group(2).LogIn();
        ASSERT_TRUE(waitForUpload(1, {"Student 3"}, sent)) << "a student logging in is added";
        sent = requestsTo(0, kUploadPath).size();
    }
    live().group(0).LogOut();
    ASSERT_TRUE(waitForUpload(2, {"Student 1"}, sent)) << "a leaving student is deleted";

    for (const SimRecord& r : requestsTo(0, kUploadPath)) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.query.count("token"), 0u) << "no token in the address";
    }
}

}  // namespace
}  // namespace cloud_ui
