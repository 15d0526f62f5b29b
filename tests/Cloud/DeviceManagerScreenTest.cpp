// The device manager after a real login on the simulated box with forty devices: the tabs group
// them without the teacher's own, each card shows its status, the selection follows the MAC
// addresses across the lists the station-flag poll brings, the function buttons send only the
// devices they change and fetch the list again, the lock button shows what the box confirmed
// even with two changes in flight, the no-network notice stands only while no list is held,
// and the follow picker hands its choice to the hub's follow strategy.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "View/Cloud/AccessCtrlMgrViewController.h"
#include "View/Cloud/CloudAppManager.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/DeviceInfoCollectionCell.h"
#include "View/Cloud/DeviceManagerView.h"
#include "View/Cloud/FollowDeviceAddView.h"
#include "tests/Cloud/CloudScreensFixture.h"

namespace cloud_ui {
namespace {

constexpr size_t kDevices = 40;
constexpr const char* kOwnMac = "02:00:00:00:aa:01";
constexpr const char* kMarkupName = "<b>Lab</b> PC";
constexpr int64_t kConnected = DeviceManagerView::kListConnected;
constexpr int64_t kUnlimited = DeviceManagerView::kListUnlimited;
constexpr int64_t kForbidden = DeviceManagerView::kListForbidden;

std::string cirrane(const std::string& key) { return CommonUtils::cirraneText(key); }

std::string macOf(size_t i) {
    char mac[32];
    std::snprintf(mac, sizeof mac, "02:00:00:00:d0:%02zx", i);
    return mac;
}

const char* yesNo(bool yes) { return yes ? "Y" : "N"; }

// Device i is online unless i % 4 == 3, unlimited when i % 5 == 0, forbidden when i % 7 == 0:
// 30 connected, 8 unlimited, 6 forbidden; device 2 has a name that looks like markup.
std::vector<std::map<std::string, std::string>> boxDevices() {
    std::vector<std::map<std::string, std::string>> devices;
    devices.push_back({{"name", "Teacher tablet"},
                       {"mac_address", kOwnMac},
                       {"is_localhost", "Y"},
                       {"is_online", "Y"}});
    for (size_t i = 0; i < kDevices; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Tablet %02zu", i);
        devices.push_back({{"name", i == 2 ? kMarkupName : name},
                           {"mac_address", macOf(i)},
                           {"is_localhost", "N"},
                           {"is_online", yesNo(i % 4 != 3)},
                           {"is_no_limit", yesNo(i % 5 == 0)},
                           {"is_forbidden", yesNo(i % 7 == 0)}});
    }
    return devices;
}

class DeviceManagerOnTheBox : public CloudScreensTest {
protected:
    // Box 0 with the forty devices and this one logs the teacher in; the hub's first answers in.
    void loginToHub(bool routed = true) {
        DataCenter::sharedInstance().setLatestFollowMacName(std::string(), std::string());
        startBoxes(1);
        CloudBoxState announced = box(0).announcer->State();
        announced.mode = routed ? "routed-AP" : "bridge";
        box(0).announcer->SetState(announced);
        changeBox([](CloudBoxHttpState& s) { s.devices = boxDevices(); });
        startManager();
        ASSERT_TRUE(announce(0));
        typeLogin(kTeacherAccount, kTeacherPassword);
        ASSERT_TRUE(waitFor("the hub's first answers", [&] {
            return hub() && requestsTo(0, "/cloud/get-samba-vlan-status").size() == 1 &&
                   (!routed || hub()->accessCtrlView()->curStrategyType() != 0) && settled();
        }));
    }
    void openDeviceManager() {
        tap(hub()->accessCtrlView()->deviceMgrBtn());
        ASSERT_TRUE(panel());
        ASSERT_TRUE(settle("the device manager's requests"));
    }
    AccessCtrlMgrViewController* hub() {
        return dynamic_cast<AccessCtrlMgrViewController*>(
            manager().rootNaviController()->topViewController());
    }
    DeviceManagerView* panel() { return dynamic_cast<DeviceManagerView*>(hub()->deviceMgrView()); }
    bool settled() {
        return QZHttpRequest::sharedInstance().requestsInFlight() == 0 &&
               CommonUtilsUI::activityIndicatorCount(UIWindow::keyWindow()) == 0 &&
               (!hub() || !panel() || CommonUtilsUI::activityIndicatorCount(panel()) == 0);
    }
    testing::AssertionResult settle(const std::string& what) {
        return waitFor(what, [&] { return settled(); });
    }
    template <class Change>
    void changeBox(Change change) {
        CloudBoxHttpState state = box(0).http->State();
        change(state);
        box(0).http->SetState(state);
    }
    void script(const std::string& path, SimScript answer) { box(0).http->Script(path, answer); }

    // The row of a MAC in a list of the panel, or -1.
    static NSInteger rowOf(DeviceManagerView* view, int64_t type, const std::string& mac) {
        const std::vector<DeviceData>& group = view->getDeviceListWithType(type);
        for (size_t row = 0; row < group.size(); ++row)
            if (group[row].mac_address == mac) return static_cast<NSInteger>(row);
        return -1;
    }
    // The card of that row, scrolled into sight.
    DeviceInfoCollectionCell* card(DeviceManagerView* view, NSInteger row) {
        UICollectionView* grid = view->deviceListView();
        const NSIndexPath ip = NSIndexPath::indexPathForItemInSection(row, 0);
        grid->scrollToItemAtIndexPathAtScrollPositionAnimated(
            ip, UICollectionViewScrollPositionCenteredVertically, false);
        runUntilIdle();
        return dynamic_cast<DeviceInfoCollectionCell*>(grid->cellForItemAtIndexPath(ip));
    }
    void tapCard(DeviceManagerView* view, const std::string& mac) {
        const NSInteger row = rowOf(view, view->curTabBtn()->tag(), mac);
        ASSERT_GE(row, 0) << mac;
        DeviceInfoCollectionCell* shown = card(view, row);
        ASSERT_TRUE(shown) << mac;
        tap(shown);
        runUntilIdle();
    }
    std::vector<std::string> selectedMacs(DeviceManagerView* view) {
        std::vector<std::string> macs;
        const std::vector<DeviceData>& group =
            view->getDeviceListWithType(view->curTabBtn()->tag());
        for (const NSIndexPath& ip : view->deviceListView()->indexPathsForSelectedItems())
            macs.push_back(group.at(static_cast<size_t>(ip.item())).mac_address.value_or(""));
        std::sort(macs.begin(), macs.end());
        return macs;
    }
    void showTab(int64_t type) {
        QZButtonWithNum* tabs[] = {nullptr, panel()->unlimitedTab(), panel()->connectedTab(),
                                   panel()->forbiddenTab()};
        tap(tabs[type]);
        runUntilIdle();
    }
    std::string count(QZButtonWithNum* tab) { return tab->numLbl()->text(); }
};

TEST_F(DeviceManagerOnTheBox, TabsGroupTheDevicesWithoutTheOwnAndCardsShowTheirStatus) {
    ASSERT_NO_FATAL_FAILURE(loginToHub());
    ASSERT_NO_FATAL_FAILURE(openDeviceManager());
    DeviceManagerView* view = panel();
    EXPECT_EQ(count(view->connectedTab()), "30");
    EXPECT_EQ(count(view->unlimitedTab()), "8");
    EXPECT_EQ(count(view->forbiddenTab()), "6");
    EXPECT_EQ(view->curTabBtn(), view->connectedTab());
    for (int64_t type : {kConnected, kUnlimited, kForbidden})
        EXPECT_EQ(rowOf(view, type, kOwnMac), -1) << "the own device in list " << type;
    EXPECT_FALSE(view->lockBoxBtn()->isHidden());
    expectSnapshot("cloud-device-manager-connected");

    struct Case {
        int64_t tab;
        size_t device;
        const char* icon;
    } cases[] = {
        {kConnected, 1, "device_online_icon"},  {kConnected, 5, "device_unlimited_icon"},
        {kConnected, 0, "device_forbid_icon"},  // online, unlimited and forbidden
        {kConnected, 2, "device_online_icon"},  {kUnlimited, 15, "device_offline_icon"},
        {kUnlimited, 0, "device_forbid_icon"},  {kForbidden, 7, "device_forbid_icon"},
        {kForbidden, 14, "device_forbid_icon"},
    };
    for (const Case& c : cases) {
        showTab(c.tab);
        const NSInteger row = rowOf(view, c.tab, macOf(c.device));
        ASSERT_GE(row, 0) << "device " << c.device << " in list " << c.tab;
        DeviceInfoCollectionCell* shown = card(view, row);
        ASSERT_TRUE(shown) << c.device;
        EXPECT_EQ(shown->statusImgView()->image(),
                  CommonUtilsUI::getImgFromBundleWithName(c.icon).get())
            << "device " << c.device << " in list " << c.tab;
        EXPECT_EQ(shown->macLbl()->text(), macOf(c.device));
        if (c.device == 2) EXPECT_EQ(shown->nameLbl()->text(), kMarkupName) << "as received";
    }
    EXPECT_EQ(rowOf(view, kConnected, macOf(15)), -1) << "offline";

    view->deviceListView()->setContentOffset(CGPointZero);
    showTab(kUnlimited);
    EXPECT_TRUE(view->unlimitedTab()->isSelected());
    EXPECT_FALSE(view->connectedTab()->isSelected());
    EXPECT_TRUE(isVisible(view->cancelUnlimitBtn()));
    EXPECT_FALSE(view->addToUnlimitBtn()->superview());
    expectSnapshot("cloud-device-manager-unlimited");
    showTab(kForbidden);
    EXPECT_TRUE(isVisible(view->removeForbiddenBtn()));
    expectSnapshot("cloud-device-manager-forbidden");
}

TEST_F(DeviceManagerOnTheBox, ABridgedBoxHasNoUnlimitedTab) {
    ASSERT_NO_FATAL_FAILURE(loginToHub(false));
    ASSERT_NO_FATAL_FAILURE(openDeviceManager());
    DeviceManagerView* view = panel();
    EXPECT_FALSE(isVisible(view->unlimitedTab()));
    EXPECT_FALSE(isVisible(view->addToUnlimitBtn()));
    EXPECT_TRUE(isVisible(view->forbidConnectionBtn()));
    const CGRect connected = frameInWindow(view->connectedTab());
    const CGRect forbidden = frameInWindow(view->forbiddenTab());
    EXPECT_GE(forbidden.size.width, 100);
    EXPECT_GE(CGRectGetMinX(frameInWindow(view->forbiddenTab()->numLbl())),
              CGRectGetMaxX(frameInWindow(view->forbiddenTab()->titleLabel())))
        << "the count clear of the title";
    EXPECT_EQ(forbidden.origin.x, CGRectGetMaxX(connected) + 20);
    EXPECT_EQ(count(view->connectedTab()), "30") << "the list came on opening";
}

// In a short window, a laptop's and a large one, each tab's function buttons keep their titles
// under their icons, both inside the button.
TEST_F(DeviceManagerOnTheBox, FunctionButtonTitlesStayClearOfTheirIconsAtEveryWindowSize) {
    ASSERT_NO_FATAL_FAILURE(loginToHub());
    ASSERT_NO_FATAL_FAILURE(openDeviceManager());
    DeviceManagerView* view = panel();
    for (const CGSize size :
         {CGSizeMake(1024, 640), CGSizeMake(1366, 705), CGSizeMake(1920, 1017)}) {
        resizeWindow(size);
        runUntilIdle();
        for (int64_t tab : {kConnected, kUnlimited, kForbidden}) {
            showTab(tab);
            for (QZButton* button : {view->addToUnlimitBtn(), view->forbidConnectionBtn(),
                                     view->cancelUnlimitBtn(), view->removeForbiddenBtn()}) {
                if (!button->superview()) continue;
                SCOPED_TRACE(std::to_string(int(size.height)) + " " + button->currentTitle());
                const CGRect whole = frameInWindow(button);
                const CGRect icon = frameInWindow(button->imageView());
                const CGRect title = frameInWindow(button->titleLabel());
                const CGFloat text = button->titleLabel()->sizeThatFits(CGSizeZero).height;
                EXPECT_GE(CGRectGetMinY(title) + (title.size.height - text) / 2,
                          CGRectGetMaxY(icon));
                EXPECT_TRUE(CGRectContainsRect(whole, icon));
                EXPECT_LE(CGRectGetMaxY(title), CGRectGetMaxY(whole));
            }
        }
    }
}

// Escape goes back as the way back on screen does: a dialog closes first, then the page, then
// the hub itself leaves the cloud part.
TEST_F(DeviceManagerOnTheBox, EscapeGoesBackOnePageAtATime) {
    ASSERT_NO_FATAL_FAILURE(loginToHub(false));
    bool quit = false;
    auto token = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        kQuitLumoraNoti, nullptr, nullptr, [&quit](NSNotification*) { quit = true; });
    ASSERT_NO_FATAL_FAILURE(openDeviceManager());
    ASSERT_TRUE(hub()->backBtn()->window());
    pressEscape();
    EXPECT_FALSE(panel());
    EXPECT_FALSE(hub()->backBtn()->window());
    EXPECT_FALSE(manager().rootNaviController()->isNavigationBarHidden());
    EXPECT_FALSE(quit);

    tap(hub()->userBtn());
    auto* sheet = dynamic_cast<UIAlertController*>(hub()->presentedViewController());
    ASSERT_TRUE(sheet);
    tap(sheet->buttonForAction(cirrane("changePassword")));
    ASSERT_TRUE(hub()->popView() && hub()->popView()->window());
    pressEscape();
    EXPECT_FALSE(hub()->popView() && hub()->popView()->window()) << "Escape is the dialog's Cancel";
    EXPECT_FALSE(quit);

    pressEscape();
    EXPECT_TRUE(quit);
}

TEST_F(DeviceManagerOnTheBox, TheSelectionFollowsMacsAcrossTheListsThePollBrings) {
    ASSERT_NO_FATAL_FAILURE(loginToHub());
    ASSERT_NO_FATAL_FAILURE(openDeviceManager());
    DeviceManagerView* view = panel();
    const std::string near = macOf(1), far = macOf(38);  // far: out of sight at first
    tapCard(view, near);
    tapCard(view, far);
    EXPECT_EQ(selectedMacs(view), (std::vector<std::string>{near, far}));
    EXPECT_TRUE(view->addToUnlimitBtn()->isEnabled());
    EXPECT_TRUE(view->forbidConnectionBtn()->isEnabled());
    EXPECT_FALSE(view->selectAllBtn()->isSelected());

    // A device whose name sorts first comes online: every row moves down by one. The poll
    // sees the changed flag and the list comes again.
    view->deviceListView()->setContentOffset(CGPointZero);
    const size_t listsBefore = requestsTo(0, "/cloud/get-equip-list").size();
    changeBox([](CloudBoxHttpState& s) {
        s.devices.push_back(
            {{"name", "Aardvark"}, {"mac_address", "02:00:00:00:d1:00"}, {"is_online", "Y"}});
        ++s.stationFlag;
    });
    advance(AccessCtrlMgrViewController::kStationFlagSeconds);
    ASSERT_TRUE(waitFor("the list after the poll", [&] {
        return requestsTo(0, "/cloud/get-equip-list").size() == listsBefore + 1 && settled();
    }));
    EXPECT_EQ(count(view->connectedTab()), "31");
    EXPECT_EQ(selectedMacs(view), (std::vector<std::string>{near, far}));
    DeviceInfoCollectionCell* nearCard = card(view, rowOf(view, kConnected, near));
    ASSERT_TRUE(nearCard);
    EXPECT_TRUE(nearCard->isSelected());
    EXPECT_FALSE(card(view, 0)->isSelected()) << "the newcomer took the old first row";

    // Select-all marks every card; one deselected unmarks it; selecting it again marks it.
    tap(view->selectAllBtn());
    runUntilIdle();
    EXPECT_EQ(view->deviceListView()->indexPathsForSelectedItems().size(), 31u);
    EXPECT_EQ(view->selectedItems().size(), 31u);
    EXPECT_TRUE(view->selectAllBtn()->isSelected());
    tapCard(view, near);
    EXPECT_FALSE(view->selectAllBtn()->isSelected());
    EXPECT_TRUE(view->addToUnlimitBtn()->isEnabled());
    tapCard(view, near);
    EXPECT_TRUE(view->selectAllBtn()->isSelected());
    tap(view->selectAllBtn());
    runUntilIdle();
    EXPECT_TRUE(view->deviceListView()->indexPathsForSelectedItems().empty());
    EXPECT_TRUE(view->selectedItems().empty());
    EXPECT_FALSE(view->addToUnlimitBtn()->isEnabled());
    EXPECT_FALSE(view->selectAllBtn()->isSelected());

    // A tap on the current tab keeps the selection; another tab starts with none.
    tapCard(view, near);
    tap(view->connectedTab());
    runUntilIdle();
    EXPECT_EQ(selectedMacs(view), std::vector<std::string>{near});
    showTab(kUnlimited);
    EXPECT_TRUE(view->selectedItems().empty());
    EXPECT_TRUE(view->deviceListView()->indexPathsForSelectedItems().empty());
    EXPECT_FALSE(view->cancelUnlimitBtn()->isEnabled());
}

TEST_F(DeviceManagerOnTheBox, ListChangesSendOnlyTheDevicesTheyChangeThenFetchTheListAgain) {
    ASSERT_NO_FATAL_FAILURE(loginToHub());
    ASSERT_NO_FATAL_FAILURE(openDeviceManager());
    DeviceManagerView* view = panel();
    struct Case {
        const char* name;
        int64_t tab;
        std::vector<size_t> picked;
        QZButton* (DeviceManagerView::*button)() const;
        const char* path;
        const char* macs;  // "" when nothing may be sent
    } cases[] = {
        {"add a mixed selection",
         kConnected,
         {6, 5, 1},
         &DeviceManagerView::addToUnlimitBtn,
         "/cloud/set-equip-nolimit",
         ""},
        {"add the unlimited only",
         kConnected,
         {5, 20},
         &DeviceManagerView::addToUnlimitBtn,
         "/cloud/set-equip-nolimit",
         ""},
        {"forbid",
         kConnected,
         {2, 9, 14},
         &DeviceManagerView::forbidConnectionBtn,
         "/cloud/set-equip-forbidden",
         ""},
        {"take off unlimited",
         kUnlimited,
         {15, 25},
         &DeviceManagerView::cancelUnlimitBtn,
         "/cloud/remove-equip-nolimit",
         ""},
        {"allow again",
         kForbidden,
         {7},
         &DeviceManagerView::removeForbiddenBtn,
         "/cloud/remove-equip-forbidden",
         ""},
    };
    // The expected lists, in the order of the grid's rows (the rows sorted by name).
    cases[0].macs = "02:00:00:00:d0:01,02:00:00:00:d0:06";  // 5 is unlimited already
    cases[2].macs = "02:00:00:00:d0:02,02:00:00:00:d0:09";  // "<b>" sorts first; 14 forbidden
    cases[3].macs = "02:00:00:00:d0:0f,02:00:00:00:d0:19";
    cases[4].macs = "02:00:00:00:d0:07";
    for (const Case& c : cases) {
        showTab(c.tab);
        for (size_t device : c.picked) ASSERT_NO_FATAL_FAILURE(tapCard(view, macOf(device)));
        const size_t sent = requestsTo(0, c.path).size();
        const size_t lists = requestsTo(0, "/cloud/get-equip-list").size();
        SimScript held;
        held.hold = true;
        script(c.path, held);
        tap((view->*c.button)());
        tapAlertButton(cirrane("confirm"));
        if (std::string(c.macs).empty()) {
            advance(1);
            EXPECT_TRUE(settle(c.name));
            EXPECT_EQ(requestsTo(0, c.path).size(), sent) << c.name;
            EXPECT_EQ(view->selectedItems().size(), c.picked.size()) << c.name << ": kept";
            box(0).http->ClearScripts();
            tap(view->curTabBtn() == view->connectedTab() ? view->unlimitedTab()
                                                          : view->connectedTab());
            continue;
        }
        ASSERT_TRUE(waitFor(c.name, [&] { return requestsTo(0, c.path).size() == sent + 1; }));
        EXPECT_EQ(CommonUtilsUI::activityIndicatorCount(view), 1) << c.name;
        EXPECT_EQ(requestsTo(0, c.path).back().fields().at("macs"), c.macs) << c.name;
        box(0).http->ClearScripts();
        box(0).http->Release(c.path);
        ASSERT_TRUE(waitFor(c.name, [&] {
            return requestsTo(0, "/cloud/get-equip-list").size() == lists + 1 && settled();
        }));
        EXPECT_TRUE(view->selectedItems().empty()) << c.name;
        EXPECT_TRUE(view->deviceListView()->indexPathsForSelectedItems().empty()) << c.name;
        EXPECT_FALSE(view->selectAllBtn()->isSelected()) << c.name;
        EXPECT_FALSE((view->*c.button)()->isEnabled()) << c.name;
    }
    EXPECT_EQ(count(view->unlimitedTab()), "8") << "two added, two taken off";
    EXPECT_EQ(count(view->forbiddenTab()), "7") << "two added, one allowed";
    EXPECT_EQ(DataCenter::sharedInstance().getDeviceList()->size(), kDevices + 1)
        << "the panel's own lists leave the hub's cache alone";

    // "Cancel" sends nothing, nor does "confirm" with nothing selected.
    showTab(kConnected);
    const size_t before = box(0).http->Records().size();
    tapCard(view, macOf(1));
    tap(view->forbidConnectionBtn());
    tapAlertButton(cirrane("cancel"));
    view->deviceListView()->deselectItemAtIndexPathAnimated(
        NSIndexPath::indexPathForItemInSection(rowOf(view, kConnected, macOf(1)), 0), false);
    view->forbidConnectionAction(nullptr);
    tapAlertButton(cirrane("confirm"));
    advance(1);
    EXPECT_TRUE(settle("nothing sent"));
    EXPECT_EQ(box(0).http->Records().size(), before);
    EXPECT_EQ(CommonUtilsUI::activityIndicatorCount(view), 0);
}

TEST_F(DeviceManagerOnTheBox, TheLockShowsWhatTheBoxSetEvenWithTwoChangesInFlight) {
    ASSERT_NO_FATAL_FAILURE(loginToHub());
    changeBox([](CloudBoxHttpState& s) { s.locked = true; });
    ASSERT_NO_FATAL_FAILURE(openDeviceManager());
    DeviceManagerView* view = panel();
    EXPECT_TRUE(view->bLockStatus()) << "the hub's answer of the box's state";
    EXPECT_EQ(view->lockBoxBtn()->titleForState(UIControlStateNormal), cirrane("locked"));

    tap(view->lockBoxBtn());
    ASSERT_TRUE(currentAlertController());
    EXPECT_EQ(currentAlertController()->title(), cirrane("unlockHint"));
    tapAlertButton(cirrane("confirm"));
    ASSERT_TRUE(settle("unlocked"));
    EXPECT_FALSE(box(0).http->State().locked);
    EXPECT_EQ(view->lockBoxBtn()->titleForState(UIControlStateNormal), cirrane("unlocked"));

    // Two locks before either answer: both ask to lock, and the button shows locked.
    SimScript held;
    held.hold = true;
    script("/cloud/set-equip-lock-state", held);
    for (int i = 0; i < 2; ++i) {
        tap(view->lockBoxBtn());
        EXPECT_EQ(currentAlertController()->title(), cirrane("lockHint"));
        tapAlertButton(cirrane("confirm"));
    }
    ASSERT_TRUE(waitFor("both lock requests",
                        [&] { return requestsTo(0, "/cloud/set-equip-lock-state").size() == 3; }));
    box(0).http->ClearScripts();
    box(0).http->Release("/cloud/set-equip-lock-state");
    box(0).http->Release("/cloud/set-equip-lock-state");
    ASSERT_TRUE(settle("both answers"));
    const std::vector<SimRecord> locks = requestsTo(0, "/cloud/set-equip-lock-state");
    EXPECT_EQ(locks[1].fields().at("lock_type"), "1");
    EXPECT_EQ(locks[2].fields().at("lock_type"), "1");
    EXPECT_TRUE(box(0).http->State().locked);
    EXPECT_TRUE(view->bLockStatus());
    EXPECT_EQ(view->lockBoxBtn()->titleForState(UIControlStateNormal), cirrane("locked"));

    // A refused change keeps what the button showed.
    SimScript refused;
    refused.body = R"({"errorcode": 7, "errormsg": "busy"})";
    script("/cloud/set-equip-lock-state", refused);
    tap(view->lockBoxBtn());
    tapAlertButton(cirrane("confirm"));
    ASSERT_TRUE(settle("the refusal"));
    EXPECT_TRUE(view->bLockStatus());
}

TEST_F(DeviceManagerOnTheBox, TheNoNetworkNoticeStandsOnlyWhileNoListIsHeld) {
    ASSERT_NO_FATAL_FAILURE(loginToHub());
    DataCenter::sharedInstance().getDeviceList().reset();
    SimScript drop;
    drop.closeConnection = true;
    script("/cloud/get-equip-list", drop);
    ASSERT_NO_FATAL_FAILURE(openDeviceManager());
    DeviceManagerView* view = panel();
    EXPECT_FALSE(view->deviceList());
    EXPECT_FALSE(view->noNetworkView()) << "the hub's request failed, not the panel's";
    EXPECT_FALSE(view->listEmptyView()) << "no list yet, so no empty notice";

    view->sendDeviceListReq();
    EXPECT_EQ(CommonUtilsUI::activityIndicatorCount(view), 1);
    ASSERT_TRUE(settle("a lost list"));
    ASSERT_TRUE(view->noNetworkView());
    EXPECT_TRUE(isVisible(view->noNetworkView()));

    SimScript refused;
    refused.body = R"({"errorcode": 7, "errormsg": "busy"})";
    script("/cloud/get-equip-list", refused);
    view->sendDeviceListReq();
    ASSERT_TRUE(settle("a refused list"));
    EXPECT_FALSE(view->noNetworkView()) << "an error answer removes it";

    script("/cloud/get-equip-list", drop);
    view->sendDeviceListReq();
    ASSERT_TRUE(settle("lost again"));
    ASSERT_TRUE(view->noNetworkView());
    box(0).http->ClearScripts();
    changeBox([](CloudBoxHttpState& s) { s.devices.clear(); });
    view->sendDeviceListReq();
    ASSERT_TRUE(settle("an empty list"));
    EXPECT_FALSE(view->noNetworkView());
    ASSERT_TRUE(view->listEmptyView());
    EXPECT_TRUE(isVisible(view->listEmptyView()));
    EXPECT_EQ(count(view->connectedTab()), "0");

    script("/cloud/get-equip-list", drop);
    view->sendDeviceListReq();
    ASSERT_TRUE(settle("lost with a list held"));
    EXPECT_FALSE(view->noNetworkView()) << "an empty list is a list";
}

TEST_F(DeviceManagerOnTheBox, TheFollowPickerHandsTheChosenDeviceToTheFollowStrategy) {
    ASSERT_NO_FATAL_FAILURE(loginToHub());
    tap(hub()->accessCtrlView()->funcBtnGroup()->buttonWithId(AccessControlView::kStrategyFollow));
    runUntilIdle();
    auto* ask = dynamic_cast<UIAlertController*>(hub()->presentedViewController());
    ASSERT_TRUE(ask) << "no follow question";
    tap(ask->buttonForAction(cirrane("other")));
    runUntilIdle();
    UIView* container = hub()->view()->viewWithTag(AccessCtrlMgrViewController::kFollowPickerTag);
    ASSERT_TRUE(container);
    auto* picker = find<FollowDeviceAddView>({}, container);
    ASSERT_TRUE(picker);
    EXPECT_FALSE(picker->tabBar()->superview()) << "no tabs, counts or legend";
    EXPECT_FALSE(picker->lockBoxBtn()->superview());
    EXPECT_FALSE(picker->deviceMgrLbl()->superview());
    EXPECT_EQ(picker->collectionViewNumberOfItemsInSection(picker->deviceListView(), 0), 30);
    EXPECT_FALSE(picker->finishBtn()->isEnabled());

    tapCard(picker, macOf(1));
    tapCard(picker, macOf(0));  // online and forbidden: it may be followed
    EXPECT_EQ(selectedMacs(picker), std::vector<std::string>{macOf(0)}) << "one at a time";
    EXPECT_TRUE(picker->finishBtn()->isEnabled());
    picker->deviceListView()->setContentOffset(CGPointZero);
    {
        // OK's tick beside its word, both inside the button.
        QZButton* ok = picker->finishBtn();
        ok->layoutIfNeeded();
        const CGRect tick = ok->imageView()->frame(), word = ok->titleLabel()->frame();
        EXPECT_FALSE(CGRectIntersectsRect(tick, word));
        EXPECT_TRUE(CGRectContainsRect(ok->bounds(), tick));
        EXPECT_GE(word.size.width, ok->titleLabel()->sizeThatFits({1e5, 1e5}).width - 1);
        EXPECT_LE(CGRectGetMaxX(word), ok->bounds().size.width);
    }
    expectSnapshot("cloud-follow-picker");

    tap(picker->finishBtn());
    ASSERT_TRUE(settle("following the chosen device"));
    EXPECT_FALSE(hub()->view()->viewWithTag(AccessCtrlMgrViewController::kFollowPickerTag));
    EXPECT_EQ(requestsTo(0, "/cloud/set-strategy-mode").back().fields().at("mac"), macOf(0));
    EXPECT_EQ(box(0).http->State().followMac, macOf(0));
    EXPECT_EQ(DataCenter::sharedInstance().getLatestFollowName(), "Tablet 00");
    EXPECT_FALSE(hub()->bFollowLocal());
}

}  // namespace
}  // namespace cloud_ui
