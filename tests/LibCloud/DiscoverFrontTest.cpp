// The discovery front on the main loop: box-list events become "CloudApInfoMsg" posts, and
// each post becomes one delegate call by event code. No sockets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/LibCloud/APDiscover.h"
#include "Library/LibCloud/CloudMulticast.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace discover_front_test {

class RecordingDelegate : public NSObject, public CloudMulticastDelegate {
public:
    void onReceiveAPWithTypeDevice(int64_t type, ApInfo* device) override {
        calls.push_back("ap " + std::to_string(type) + " " + (device ? device->m_strHWID() : "-"));
    }
    void onReceiveSMBStatus(const std::string& status) override {
        calls.push_back("smb " + status);
    }
    void onReceiveAPChanged() override { calls.push_back("changed"); }
    void onReceiveReqAPInfo(ApInfo* device) override {
        calls.push_back("probe " + (device ? device->m_strHWID() : "-"));
    }
    std::vector<std::string> calls;
};

class OnlyBoxesDelegate : public NSObject, public CloudMulticastDelegate {
public:
    void onReceiveAPWithTypeDevice(int64_t type, ApInfo*) override { codes.push_back(type); }
    std::vector<int64_t> codes;
};

AP_Entity_Struct Box(const std::string& hwid) {
    AP_Entity_Struct box;
    box.m_strHWID = hwid;
    box.m_strHostName = "host";
    box.m_strIp = "10.0.0.1";
    box.m_strAccountName = "acct";
    box.m_strPassword = "pw";
    box.m_strDescription = "desc";
    box.m_strMode = "bridge";
    return box;
}

class DiscoverFront : public fnd::test::MainLoopTest {
protected:
    // Raises every event code through the receiver, as the box list would.
    void RaiseAll(CloudMulticast& cast) {
        for (int code : {0, 1, 2, 3, 7}) {
            AP_Entity_Struct box = Box("H" + std::to_string(code));
            cast.OnCTJNotify(static_cast<TYPE_NOTIFY_UI>(code), reinterpret_cast<char*>(&box));
        }
        char status[] = "1";
        cast.OnCTJNotify(NOTIFY_SMB_STATUS, status);
        char empty[] = "";
        cast.OnCTJNotify(NOTIFY_LOGIN_AP_CHANGED, empty);
        AP_Entity_Struct silent = Box("H6");
        cast.OnCTJNotify(NOTIFY_PROBE_REQUEST, reinterpret_cast<char*>(&silent));
        cast.OnCTJNotify(NOTIFY_AP_FOUND, nullptr);  // a missing record posts nothing
    }
};

TEST_F(DiscoverFront, ReceiverPostsEventsWithTheirObjects) {
    std::vector<std::pair<int64_t, std::string>> seen;
    auto token = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        kCloudApInfoMsg, nullptr, nullptr, [&](NSNotification* n) {
            const int64_t type = n->userInfo().at("type").toInt();
            std::string what = "none";
            if (auto* info = dynamic_cast<ApInfo*>(n->object())) {
                what = info->m_strHWID() + "|" + info->m_strHostName() + "|" +
                       info->m_strAccountName() + "|" + info->m_strPassword() + "|" +
                       info->m_strIp() + "|" + info->m_strDescription() + "|" + info->m_strMode();
            } else if (auto* text = dynamic_cast<CloudStatusText*>(n->object())) {
                what = "text " + text->text();
            }
            seen.emplace_back(type, what);
        });
    CloudMulticast cast;
    AP_Entity_Struct removed;
    removed.m_strHWID = "H0";
    cast.OnCTJNotify(NOTIFY_AP_REMOVED, reinterpret_cast<char*>(&removed));
    AP_Entity_Struct found = Box("H1");
    found.m_strHostName = "bad\xC0\xAF";  // not UTF-8: left empty
    cast.OnCTJNotify(NOTIFY_AP_FOUND, reinterpret_cast<char*>(&found));
    found.m_strHWID = "gone";  // the post copied the record already
    char status[] = "1";
    cast.OnCTJNotify(NOTIFY_SMB_STATUS, status);
    char empty[] = "";
    cast.OnCTJNotify(NOTIFY_LOGIN_AP_CHANGED, empty);
    EXPECT_TRUE(seen.empty());  // delivered on the main loop, not on the raising call
    runUntilIdle();
    const std::vector<std::pair<int64_t, std::string>> expected = {
        {0, "H0||||||"}, {1, "H1||acct|pw|10.0.0.1|desc|bridge"}, {4, "text 1"}, {5, "none"}};
    EXPECT_EQ(seen, expected);
}

TEST_F(DiscoverFront, EachEventCodeReachesItsDelegateOperation) {
    auto front = fnd::make<APDiscover>();
    auto delegate = fnd::make<RecordingDelegate>();
    front->setDelegate(delegate.get());
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        front.get(), &APDiscover::OnGetApInfo, kCloudApInfoMsg);
    CloudMulticast cast;
    RaiseAll(cast);
    runUntilIdle();
    const std::vector<std::string> expected = {"ap 0 H0", "ap 1 H1", "ap 2 H2", "ap 3 H3",
                                               "ap 7 H7", "smb 1",   "changed", "probe H6"};
    EXPECT_EQ(delegate->calls, expected);
}

TEST_F(DiscoverFront, DelegateWithOneOperationHearsOnlyBoxEvents) {
    auto front = fnd::make<APDiscover>();
    auto delegate = fnd::make<OnlyBoxesDelegate>();
    front->setDelegate(delegate.get());
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        front.get(), &APDiscover::OnGetApInfo, kCloudApInfoMsg);
    CloudMulticast cast;
    RaiseAll(cast);
    runUntilIdle();
    EXPECT_EQ(delegate->codes, (std::vector<int64_t>{0, 1, 2, 3, 7}));

    delegate.reset();  // a gone delegate makes events vanish
    RaiseAll(cast);
    runUntilIdle();
}

TEST_F(DiscoverFront, CallsBeforeAnyStartDoNothing) {
    auto front = fnd::make<APDiscover>();
    EXPECT_FALSE(front->leaveCloudMulticast());
    EXPECT_TRUE(front->getApList().empty());
    front->clearAPList();
    front->setBoxInfo(nullptr);
    front->loginSuccessAccountPassword("H1", "a", "p", LoginMemory::WithPassword);
    EXPECT_EQ(CloudMulticast::getProcessObject(), nullptr);
}

TEST_F(DiscoverFront, ChangeInfoTakesOnlyTheThreeNamedTexts) {
    auto target = ApInfo::fromRecord(Box("H1"));
    auto source = fnd::make<ApInfo>();
    source->setM_strHWID("other");
    source->setM_strIp("10.9.9.9");
    source->setM_strAccountName("x");
    target->changeInfoWithAnotherAP(source.get());
    EXPECT_EQ(target->m_strHostName(), "");
    EXPECT_EQ(target->m_strDescription(), "");
    EXPECT_EQ(target->m_strMode(), "");
    EXPECT_EQ(target->m_strHWID(), "H1");
    EXPECT_EQ(target->m_strIp(), "10.0.0.1");
    EXPECT_EQ(target->m_strAccountName(), "acct");
    EXPECT_EQ(target->m_strPassword(), "pw");
}

TEST(Utf8Check, AcceptsOnlyWellFormedText) {
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("\xE6\x95\x99\xE5\xAE\xA4 \xF0\x9F\x98\x80"));
    for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                            "\xE6\x95", "\x80", "\xFF"}) {
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    }
}

}  // namespace discover_front_test
