// The console's header buttons and its notices of class events, on a console over an idle
// class: the message badge counts to 10, raised hands and messages become local
// notifications, the received-files item shows the files waiting, the website opens only as
// a web address, and a menu press reaches the dispatcher.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Library/LibGroupSession/MemberRecord.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibOcUtils/OrvPreferences.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/App/ExternalOpener.h"
#include "Platform/UIKit/App/UIApplication.h"
#include "Platform/UIKit/App/UILocalNotification.h"
#include "Platform/UIKit/Controllers/UIStoryboard.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/MainView/AppManager.h"
#include "View/MainView/MainViewController.h"
#include "View/Options/OptionsStoryboard.h"
#include "tests/MainView/RecordingAppManager.h"
#include "tests/support/SetApart.h"

namespace {

fnd::Ref<StudentMessageParam> message(const std::string& from, const std::string& text) {
    auto m = fnd::make<StudentMessageParam>();
    m->setStudentName(from);
    m->setMessage(text);
    return m;
}

void post(const char* name, const char* key, fnd::Ref<NSObject> object) {
    fnd::Dictionary info;
    info[key] = fnd::Value(std::move(object));
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(name, nullptr, info);
}

fnd::Ref<MemberInfo> classMember(const std::string& name, uint8_t host, bool loggedIn,
                                 uint8_t platform = 0) {
    tagMEMBERINFO record{};
    record.bLoggedIn = loggedIn ? 1 : 0;
    record.platForm = platform;
    record.ipAddress = 10u | (static_cast<uint32_t>(host) << 24);  // 10.0.0.host, network order
    StoreMemberName(record.defaultName, name);
    record.macAddress = {0x02, 0, 0, 0, 0xab, host};
    const auto bytes = WriteMemberInfo(record);
    auto m = fnd::make<MemberInfo>();
    m->initWithBufferSize(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return m;
}

// Puts a recording cloud application in place for one test.
struct InstalledAppManager {
    RecordingAppManager app;
    InstalledAppManager() { AppManager::setShareInstance(&app); }
    ~InstalledAppManager() { AppManager::setShareInstance(nullptr); }
};

class ConsoleActionsTest : public uik::test::UITestCase {
protected:
    MainViewController& load(const std::string& website = "") {
        const std::string folder = fnd::AppPaths::documents() + "/features";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/FeatureList.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
            << (website.empty()
                    ? ""
                    : "<key>Classroom website url</key><string>" + website + "</string>\n")
            << "</dict></plist>\n";
        m_features = std::make_unique<Preferences>(NSBundle::bundleWithPath(folder));
        m_classroom = Classroom::create(fnd::AppPaths::documents());
        m_console = fnd::make<MainViewController>(m_classroom.get(), m_features.get());
        m_console->view()->setFrame(window()->bounds());
        window()->addSubview(m_console->view());
        runUntilIdle();
        return *m_console;
    }
    UIImage* badge() {
        return static_cast<UIImageView*>(
                   m_console->messageButton()->viewWithTag(MainViewController::kBadgeTag))
            ->image();
    }

    fnd::Ref<Classroom> m_classroom;
    std::unique_ptr<Preferences> m_features;
    fnd::Ref<MainViewController> m_console;
};

TEST_F(ConsoleActionsTest, MessageBadgeCountsToTenAndEveryNoticeBadgesTheIconOnce) {
    auto& console = load();
    OrvPreferences::shareInstance()->setIsNotifyReceiveMsg(1);
    for (int k = 1; k <= 11; ++k) {
        post("receiveMessage", "StudentMessageParam", message("Ana", "hello " + std::to_string(k)));
        runUntilIdle();
        const std::string expected =
            k < 10 ? "new_message_" + std::to_string(k) + ".png" : "new_message_m.png";
        EXPECT_EQ(badge(), UIImage::imageNamed(expected).get()) << "message " << k;
    }
    EXPECT_EQ(console.newMessageNum(), MainViewController::kMessageBadgeCap);
    const auto notices = UIApplication::sharedApplication()->scheduledLocalNotifications();
    ASSERT_EQ(notices.size(), 11u);
    EXPECT_EQ(notices.front()->alertBody(),
              text_apart::SetApart("Ana") + ": " + text_apart::SetApart("hello 1"));
    for (auto* n : notices) EXPECT_EQ(n->applicationIconBadgeNumber(), 1);

    console.enableMessageView();  // opening the panel clears the count and the badge
    EXPECT_EQ(console.newMessageNum(), 0);
    EXPECT_EQ(badge(), nullptr);
    post("receiveMessage", "StudentMessageParam", message("Ben", "hi"));
    runUntilIdle();
    EXPECT_EQ(console.newMessageNum(), 0) << "the open panel shows it";
}

TEST_F(ConsoleActionsTest, RaisedHandsAndFileRequestsBecomeNotices) {
    auto& console = load();
    auto ana = fnd::make<MemberInfo>();
    ana->setDefaultName("Ana %@ %s");  // a name is never a format
    OrvPreferences::shareInstance()->setIsNotifyHandup(0);
    post("handUp", "MemberInfo", ana);
    runUntilIdle();
    EXPECT_TRUE(UIApplication::sharedApplication()->scheduledLocalNotifications().empty());

    OrvPreferences::shareInstance()->setIsNotifyHandup(1);
    post("handUp", "MemberInfo", ana);
    runUntilIdle();
    const std::string text = text_apart::SetApart("Ana %@ %s") + " raised a hand.";
    EXPECT_NE(EventMessageView::shareInstance()->messageView()->text().find(text),
              std::string::npos)
        << "the corner toast";
    auto notices = UIApplication::sharedApplication()->scheduledLocalNotifications();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->alertBody(), text);

    auto hits = fnd::make<IntObject>();
    hits->setValue(4);
    NSNotificationCenter::defaultCenter().postNotificationNameObject("fileCollectNewRequestHit",
                                                                     hits.get());
    runUntilIdle();
    const auto& items = console.headViewSegment()->buttons();
    auto received = std::find_if(items.begin(), items.end(), [](auto& b) { return b->tag() == 3; });
    ASSERT_NE(received, items.end());
    auto* mark = static_cast<UIImageView*>((*received)->viewWithTag(MainViewController::kBadgeTag));
    ASSERT_NE(mark, nullptr);
    EXPECT_NE(mark->image(), nullptr) << "the count of files waiting";
}

TEST_F(ConsoleActionsTest, AnotherTeacherOnTheChannelShowsANoticeUntilItLeaves) {
    auto& console = load();
    const auto holds = [](int64_t value) {
        auto object = fnd::make<IntObject>();
        object->setValue(value);
        post("otherTeacherOnChannel", "IntObject", object);
    };
    holds(0);  // nobody came: nothing to take back
    runUntilIdle();
    EXPECT_EQ(console.channelNotice(), nullptr);

    holds(1);
    runUntilIdle();
    ASSERT_NE(console.channelNotice(), nullptr);
    EXPECT_FALSE(console.channelNotice()->isHidden());
    EXPECT_EQ(console.channelNotice()->text(),
              oc::localizedText("frm_classroom_other_teacher_on_channel"));
    EXPECT_EQ(console.channelNotice()->superview(), console.contentView());
    EXPECT_EQ(console.contentView()->subviews().back().get(), console.channelNotice()) << "on top";
    advance(120);  // a notice, not a toast: it lasts
    EXPECT_FALSE(console.channelNotice()->isHidden());

    holds(0);
    runUntilIdle();
    EXPECT_TRUE(console.channelNotice()->isHidden());
}

TEST_F(ConsoleActionsTest, TheWebsiteOpensOnlyAsAWebAddress) {
    struct Case {
        const char* setting;
        const char* opened;
    };
    for (const Case& c :
         {Case{"school.example/7a", "http://school.example/7a"},
          Case{"https://school.example", "https://school.example"},
          Case{"HTTPS://school.example", "http://HTTPS://school.example"},
          Case{"mailto:head@school.example", "http://mailto:head@school.example"}}) {
        uik::ExternalOpener::shared().clearRecorded();
        auto& console = load(c.setting);
        BaseButton* website = nullptr;
        for (auto* b : console.headerButtons())
            if (b->tag() == MainViewController::kWebsiteButton) website = b;
        ASSERT_NE(website, nullptr) << c.setting;
        tap(website);
        EXPECT_EQ(uik::ExternalOpener::shared().openedURLs(), (std::vector<std::string>{c.opened}))
            << c.setting;
    }
}

TEST_F(ConsoleActionsTest, AMenuPressWithNobodyInIsRefusedAndTheEntryStaysOff) {
    auto& console = load();
    console.leftMenu()->menuPressedWithType(0);
    runUntilIdle();
    EXPECT_EQ(console.leftMenu()->selectedMenu(), nullptr);
    EXPECT_NE(EventMessageView::shareInstance()->alertView(), nullptr);
}

// Without the cloud part the console has no cloud screens: the cloud button opens nothing
// and no stand-in page of the product takes their place.
TEST_F(ConsoleActionsTest, WithoutTheCloudPartTheCloudButtonOpensNothing) {
    ASSERT_EQ(AppManager::shareInstance(), nullptr);
    auto& console = load();
    setRoot(&console);
    m_classroom->addMember(classMember("Ana", 21, true).get());
    auto button = BaseButton::button();
    button->setTag(MainViewController::kCloudButton);
    console.optionChanged(button.get());
    advance(1.0);
    EXPECT_EQ(console.presentedViewController(), nullptr) << dumpTree();
    post("MemberLogin", "MemberInfo", classMember("Ben", 22, true));
    runUntilIdle();
}

TEST_F(ConsoleActionsTest, TheCloudScreensKeepTheClassModelWhileOpenAndTheOptionsPageCloses) {
    InstalledAppManager cloud;
    auto& console = load();
    const auto ana = classMember("Ana", 21, true), ben = classMember("Ben", 22, false),
               cleo = classMember("Cleo", 23, true, 5);
    for (const auto& m : {ana, ben, cleo}) m_classroom->addMember(m.get());
    post("MemberLogin", "MemberInfo", ben);
    runUntilIdle();
    EXPECT_TRUE(cloud.app.calls().empty()) << "nothing goes to the cloud while it is closed";

    auto button = BaseButton::button();  // the cloud button, shown when the cloud part is in
    button->setTag(MainViewController::kCloudButton);
    console.optionChanged(button.get());
    runUntilIdle();
    EXPECT_EQ(console.presentedViewController(), cloud.app.rootViewController());
    EXPECT_TRUE(cloud.app.calls().empty());
    advance(1.0);
    const std::string anaEntry = " Ana/10.0.0.21/02:00:00:00:ab:15";
    const std::string benEntry = " Ben/10.0.0.22/02:00:00:00:ab:16";    // in since the login
    const std::string cleoEntry = " Cleo/10.0.0.23/00:00:00:00:00:00";  // no hardware address
    EXPECT_EQ(cloud.app.calls(),
              (std::vector<std::string>{"update" + anaEntry + benEntry + cleoEntry}));

    cloud.app.clearCalls();
    post("MemberLogin", "MemberInfo", ben);
    post("MemberLogout", "MemberInfo", ana);
    NSNotificationCenter::defaultCenter().postNotificationNameObject("updateClassModel", nullptr);
    runUntilIdle();
    EXPECT_EQ(cloud.app.calls(), (std::vector<std::string>{"add" + benEntry, "del" + anaEntry,
                                                           "update" + benEntry + cleoEntry}));

    NSNotificationCenter::defaultCenter().postNotificationNameObject("QuitLumoraNoti", nullptr);
    advance(1.0);
    EXPECT_EQ(console.presentedViewController(), nullptr);
    cloud.app.clearCalls();
    post("MemberLogin", "MemberInfo", ana);
    runUntilIdle();
    EXPECT_TRUE(cloud.app.calls().empty());

    RegisterOptionsStoryboard();
    console.clickedSetting(5);
    ASSERT_NE(console.optionsMainViewController(), nullptr);
    fnd::Ref<UIView> options(console.optionsMainViewController()->view());
    EXPECT_EQ(options->superview(), console.view());
    EXPECT_EQ(options->frame(), console.view()->bounds());
    EXPECT_EQ(console.optionsMainViewController()->parentViewController(), &console);
    NSNotificationCenter::defaultCenter().postNotificationNameObject("hideOptionsView", nullptr);
    runUntilIdle();
    EXPECT_EQ(console.optionsMainViewController(), nullptr);
    EXPECT_EQ(options->superview(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(fnd::AppPaths::documents() + "/config.xml"));
    uik::StoryboardRegistry::removeAllForTesting();
}

}  // namespace
