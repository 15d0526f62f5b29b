// The device manager and the follow picker on their own, given lists as the hub gives them:
// what they show before any list, for an empty one and for one without online devices, and
// what the picker hands its delegate.
#include <optional>
#include <string>
#include <vector>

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
    std::vector<std::string> chosen;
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

}  // namespace
