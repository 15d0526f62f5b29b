// Every cloud screen of the real console, at every window size, in one sweep under Xvfb on the
// demo class and its simulated boxes: the login, the home reached by the demo's teacher signing
// in, and every manager, editor, chooser and confirmation the home leads to, each checked by the
// console sweep's machinery (ConsoleSweep.h). A cloud screen the table does not name is one not
// yet proven.
#include "tests/MainView/ConsoleSweep.h"

namespace {

using namespace console_xvfb;

const ViewMatch kHome{"UIButton", "return", "Home"};  // a manager's way back to the home

// clang-format off
const SweepPage kCloudPages[] = {
    {"wall", "", {"", "view_monitor_selected.png"}, {"MonitorView"},
     {"", "view_monitor_selected.png"}, Leave::Stays, false, nullptr},
    {"cloud-login", "wall", {"", "option_cloud_"}, {"LoginView"}, {"UIButton", "return"},
     Leave::Escape, false, nullptr},
    {"cloud-home", "wall", {"", "option_cloud_"}, {"CloudBoxIndexView"}, {"UIButton", "return"},
     Leave::Press, false, nullptr, {}, {}, nullptr, nullptr, true},
    {"cloud-follow", "cloud-home", {"QZButton", "", "Follow"},
     {"UILabel", "", "Whose internet access"}, {"UIButton", "", "Cancel"}, Leave::Escape, false,
     nullptr},
    {"cloud-follow-device", "cloud-home", {"UIButton", "", "Another device"},
     {"FollowDeviceAddView"}, kHome, Leave::Escape, false, nullptr, {"QZButton", "", "Follow"}},
    {"cloud-devices", "cloud-home", {"UIButton", "", "Devices"}, {"DeviceManagerView"}, kHome,
     Leave::Escape, false, nullptr},
    // Forbid first: its device stays chosen for No limit.
    {"cloud-device-forbid", "cloud-devices", {"QZButton", "forbidConnection"},
     {"UILabel", "", "Forbid the selected devices to connect?"}, {"UIButton", "", "Cancel"},
     Leave::Escape, false, nullptr, {"DeviceInfoCollectionCell"}},
    {"cloud-device-no-limit", "cloud-devices", {"QZButton", "addToUnlimited"},
     {"UILabel", "", "Put the selected devices on the unlimited list?"},
     {"UIButton", "", "Cancel"}, Leave::Escape, false, nullptr},
    {"cloud-websites", "cloud-home", {"UIButton", "", "Website lists"},
     {"WhiteBlackListMgrView"}, kHome, Leave::Press, false, nullptr},
    {"cloud-website-add", "cloud-websites", {"QZButton", "", "Add"}, {"WebsiteAddView"},
     {"UIButton", "", "Cancel"}, Leave::Escape, false, nullptr},
    {"cloud-website-edit", "cloud-websites", {"QZButton", "", "Edit"}, {"WebsiteAddView"},
     {"UIButton", "", "Cancel"}, Leave::Escape, false, nullptr, {"ListCell"}},
    {"cloud-disk", "cloud-home", {"UIButton", "", "My disk"}, {"SMBFileBrowseMainView"}, kHome,
     Leave::Press, false, nullptr},
    {"cloud-upload", "cloud-disk", {"QZButton", "button_upload"}, {"UploadView"},
     {"UIButton", "return"}, Leave::Escape, false, nullptr},
    // The pictures folder's picture chosen.
    {"cloud-upload-preview", "cloud-upload", {"QZButton", "preview"}, {"UploadPreviewView"},
     {"UIButton", "return"}, Leave::Escape, false, nullptr, {"PHAssetCell"}},
    // Rename first: each opening of the menu chooses one more file.
    {"cloud-disk-more", "cloud-disk", {"QZButton", "button_more"}, {"UIButton", "", "Clear all"},
     {"PopoverOverlay"}, Leave::Escape, true, nullptr, {"UIButton", "fileItem_nomal"}},
    {"cloud-rename", "cloud-disk-more", {"UIButton", "", "Rename"}, {"QZInputView"},
     {"UIButton", "", "Cancel"}, Leave::Escape, false, nullptr},
    {"cloud-new-folder", "cloud-disk-more", {"UIButton", "", "New folder"}, {"QZInputView"},
     {"UIButton", "", "Cancel"}, Leave::Escape, false, nullptr},
    {"cloud-delete", "cloud-disk", {"QZButton", "button_delete"},
     {"UILabel", "", "Delete the selected items?"}, {"UIButton", "", "Cancel"}, Leave::Escape,
     false, nullptr, {"UIButton", "fileItem_nomal"}},
    {"cloud-user-menu", "cloud-home", {"UIButton", "user"}, {"UIButton", "", "Log out"},
     {"PopoverOverlay"}, Leave::Escape, true, nullptr},
    {"cloud-change-password", "cloud-user-menu", {"UIButton", "", "Change password"},
     {"QZInputView"}, {"UIButton", "", "Cancel"}, Leave::Escape, false, nullptr},
    {"cloud-logout", "cloud-user-menu", {"UIButton", "", "Log out"},
     {"UILabel", "", "Log out of the cloud box?"}, {"UIButton", "", "Cancel"}, Leave::Escape,
     false, nullptr},
    {"cloud-accounts", "cloud-home", {"UIButton", "", "Accounts"}, {"SMBAccountMgrMainView"}, kHome,
     Leave::Escape, false, nullptr},
    {"cloud-account-add", "cloud-accounts", {"QZButton", "", "Add"}, {"QZInputView"},
     {"UIButton", "", "Cancel"}, Leave::Escape, false, nullptr},
    {"cloud-account-nickname", "cloud-accounts", {"QZButton", "", "Edit"}, {"QZInputView"},
     {"UIButton", "", "Cancel"}, Leave::Escape, false, nullptr, {"AccountInfoCollectionViewCell"}},
};
// clang-format on

class CloudSweep : public ConsoleSweep {
protected:
    CloudSweep() : ConsoleSweep(kCloudPages) {}
    // A picture for the upload chooser to show and preview.
    void SetUp() override {
        ConsoleSweep::SetUp();
        if (IsSkipped()) return;
        QImage picture(160, 120, QImage::Format_RGB32);
        picture.fill(qRgb(0xE0, 0x40, 0xA0));
        ASSERT_TRUE(picture.save(QString::fromStdString((m_pictures / "Apple.png").string())));
    }
    // The next size starts at the login: the teacher logs out through the user menu, as asked.
    void afterSize(QSize size) override {
        for (const char* step : {"cloud-home", "cloud-user-menu", "cloud-logout"})
            ASSERT_NO_FATAL_FAILURE(open(*pageNamed(step), size));
        const ViewMatch confirm{"UIButton", "", "OK"}, login{"LoginView"};
        const auto asked = treeWhen(size, [&](const ViewTree& t) { return t.find(confirm); });
        ASSERT_TRUE(asked) << "no confirmation of the logout";
        ASSERT_TRUE(tap(*asked->find(confirm), size));
        const auto out = treeWhen(size, [&](const ViewTree& t) {
            return !t.find({"CloudBoxIndexView"}) && (t.find(login) || t.find({"MonitorView"}));
        });
        ASSERT_TRUE(out) << "the home stayed after the logout";
        if (!out->find(login)) return;
        ASSERT_TRUE(driver().keyPress(WindowDriver::kEscape));
        ASSERT_TRUE(treeWhen(size, [&](const ViewTree& t) { return !t.find(login); }))
            << "the login stayed after Escape";
    }
};

TEST_F(CloudSweep, EveryCloudScreenIsWholeAtEverySizeThroughAResizeAndLeftByItsWayBack) { sweep(); }

}  // namespace
