// The device manager and the follow picker on their own, given lists as the hub gives them:
// what they show before any list, for an empty one and for one without online devices, and
// what the picker hands its delegate.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibCloud/BoxPolicyRequests.h"
#include "Library/LibCloud/CommonUtils.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/DeviceInfoCollectionCell.h"
#include "View/Cloud/DeviceManagerView.h"
#include "View/Cloud/FollowDeviceAddView.h"
#include "tests/Cloud/CloudWidgetTestCase.h"

namespace {

DeviceData deviceRecord(const std::string& name, const std::string& mac, const char* online,
                        const char* forbidden = "N", const char* own = "N") {
    DeviceData d;
    d.name = name;
    d.mac_address = mac;
    d.is_online = online;
    d.is_forbidden = forbidden;
    d.is_localhost = own;
    return d;
}

class Chooser : public NSObject, public UnlimitedDeviceAddViewProtocol {
public:
    void selectedItemNameMac(const OptText& name, const OptText& mac) override {
        chosen.push_back(name.value_or("") + " " + mac.value_or(""));
    }
    void optionSuccess() override { ++taken; }
    std::vector<std::string> chosen;
    int taken = 0;
};

class DeviceAddViewTest : public CloudWidgetTestCase {
protected:
    template <class V>
    V* place(fnd::Ref<V> view) {
        view->init();
        view->setFrame(CGRectMake(20, 20, 984, 700));
        m_root->view()->addSubview(view.get());
        runUntilIdle();
        return view.get();
    }
    DeviceInfoCollectionCell* card(DeviceManagerView* view, NSInteger row) {
        runUntilIdle();
        return dynamic_cast<DeviceInfoCollectionCell*>(
            view->deviceListView()->cellForItemAtIndexPath(
                NSIndexPath::indexPathForItemInSection(row, 0)));
    }
};

TEST_F(DeviceAddViewTest, NoListShowsNoNoticeAndAnEmptyOneShowsItOnEveryTab) {
    DeviceManagerView* view = place(fnd::make<DeviceManagerView>());
    view->setDeviceList(std::nullopt);
    EXPECT_FALSE(view->deviceList());
    EXPECT_FALSE(view->listEmptyView());
    EXPECT_EQ(view->unlimitedTab()->numLbl()->text(), "0");

    view->setDeviceList(
        std::vector<DeviceData>{deviceRecord("Own", "02:00:00:00:00:01", "Y", "N", "Y")});
    for (QZButtonWithNum* tab :
         {view->connectedTab(), view->unlimitedTab(), view->forbiddenTab()}) {
        tap(tab);
        runUntilIdle();
        ASSERT_TRUE(view->listEmptyView());
        EXPECT_TRUE(isVisible(view->listEmptyView())) << tab->tag();
        EXPECT_EQ(tab->numLbl()->text(), "0") << "the own device counts nowhere";
        tap(view->selectAllBtn());
        EXPECT_FALSE(view->selectAllBtn()->isSelected()) << "nothing to select";
    }
    view->setDeviceList(std::nullopt);
    EXPECT_EQ(view->deviceList()->size(), 1u) << "an absent list changes nothing";
}

TEST_F(DeviceAddViewTest, TheFollowPickerOffersOnlineDevicesOneAtATime) {
    FollowDeviceAddView* picker = place(fnd::make<FollowDeviceAddView>());
    EXPECT_FALSE(picker->listEmptyView()) << "no list yet";
    EXPECT_FALSE(picker->finishBtn()->isEnabled());
    EXPECT_FALSE(picker->tabBar()->superview());
    EXPECT_EQ(picker->funcBtnView()->subviews().size(), 1u) << "one confirm button";

    picker->setDeviceList(
        std::vector<DeviceData>{deviceRecord("Own", "02:00:00:00:00:01", "Y", "N", "Y"),
                                deviceRecord("Away", "02:00:00:00:00:02", "N")});
    ASSERT_TRUE(picker->listEmptyView());
    EXPECT_TRUE(isVisible(picker->listEmptyView()));

    // Without a delegate the choice goes nowhere.
    picker->setDeviceList(
        std::vector<DeviceData>{deviceRecord("Barred", "02:00:00:00:00:03", "Y", "Y"),
                                deviceRecord("Board", "02:00:00:00:00:04", "Y")});
    EXPECT_FALSE(picker->listEmptyView());
    ASSERT_TRUE(card(picker, 0));
    tap(card(picker, 0));
    EXPECT_TRUE(picker->finishBtn()->isEnabled());
    tap(picker->finishBtn());

    auto chooser = fnd::make<Chooser>();
    picker->setDelegate(chooser.get());
    EXPECT_EQ(card(picker, 0)->statusImgView()->image(),
              CommonUtilsUI::getImgFromBundleWithName("device_forbid_icon").get());
    tap(card(picker, 1));
    tap(card(picker, 0));
    EXPECT_EQ(picker->deviceListView()->indexPathsForSelectedItems().size(), 1u);
    EXPECT_EQ(picker->countLbl(), nullptr) << "the follow bar has no count";
    tap(picker->finishBtn());
    EXPECT_EQ(chooser->chosen, std::vector<std::string>{"Barred 02:00:00:00:00:03"});
}

TEST_F(DeviceAddViewTest, APickersListChangeClosesItWhateverTheAnswer) {
    uik::setAnimationMode(uik::AnimationMode::Timed);  // the tips stay for their seconds
    struct Case {
        const char* name;
        std::function<void(UnlimitedDeviceAddView*)> answer;
        int taken;  // optionSuccess heard
        std::string tip;
    } cases[] = {
        {"taken",
         [](UnlimitedDeviceAddView* p) {
             DeviceUnlimitReq request;
             p->httpRespWithReqObjResponseObj(&request, Json::Value());
         },
         1, ""},
        {"forbid taken",
         [](UnlimitedDeviceAddView* p) {
             DeviceForbidConnectReq request;
             p->httpRespWithReqObjResponseObj(&request, Json::Value());
         },
         1, ""},
        {"refused",
         [](UnlimitedDeviceAddView* p) {
             DeviceUnlimitReq request;
             p->httpReqErrorErrorCodeErrorMessage(&request, 7, "The box is busy");
         },
         0, "The box is busy"},
        {"lost",
         [](UnlimitedDeviceAddView* p) {
             DeviceForbidConnectReq request;
             p->httpNetworkError(&request);
         },
         0, CommonUtils::cirraneText("plsCheckNetwork")},
    };
    for (const Case& c : cases) {
        auto chooser = fnd::make<Chooser>();
        const auto held = fnd::make<UnlimitedDeviceAddView>();  // outlives its removal
        UnlimitedDeviceAddView* picker = place(held);
        picker->setDelegate(chooser.get());
        c.answer(picker);
        runUntilIdle();
        EXPECT_FALSE(picker->superview()) << c.name;
        EXPECT_EQ(chooser->taken, c.taken) << c.name;
        if (!c.tip.empty()) EXPECT_TRUE(findByText(c.tip)) << c.name;
    }
    // Any other answer leaves the picker as it is.
    UnlimitedDeviceAddView* picker = place(fnd::make<UnlimitedDeviceAddView>());
    DeviceMgrReq list;
    picker->httpRespWithReqObjResponseObj(&list, Json::Value());
    EXPECT_TRUE(picker->superview());
}

TEST_F(DeviceAddViewTest, AShortLastRowKeepsTheColumns) {
    DeviceManagerView* view = place(fnd::make<DeviceManagerView>());
    std::vector<DeviceData> list;
    for (int i = 0; i < 6; ++i)
        list.push_back(deviceRecord("Tablet " + std::to_string(i),
                                    "02:00:00:00:01:0" + std::to_string(i), "Y"));
    view->setDeviceList(list);
    runUntilIdle();
    ASSERT_TRUE(card(view, 5));
    const CGRect first = card(view, 0)->frame();
    const CGRect second = card(view, 1)->frame();
    const CGRect fifth = card(view, 4)->frame();
    const CGRect sixth = card(view, 5)->frame();
    ASSERT_GT(fifth.origin.y, first.origin.y) << "six cards take two rows";
    EXPECT_EQ(fifth.origin.x, first.origin.x);
    EXPECT_EQ(sixth.origin.x, second.origin.x) << "no hole between the last row's cards";
}

}  // namespace
