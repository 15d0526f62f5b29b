// SMBFileBrowseMainView: the cloud-disk browser the hub shows: a teacher's own disk (the disk
// share), a student's own disk (the share named after the account) or, for the teacher, one
// student's folder inside the disk share. It picks the share and the logged-in account's
// credentials, holds the cloud and download tabs, and follows the box's disk presence
// ("CloudDiskStatusChangedNoti") and, for a student, the disk access switch, showing a no-disk
// or an access-limited notice in the list's place. Account names outside [0-9A-Za-z_] give
// no share at all. Made with fnd::make, then init or initWithAccountNameNickName.
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Notification.h"
#include "View/Cloud/CloudDiskBaseMainView.h"
#include "View/Cloud/UnderLineButton.h"

class SMBFileBrowseMainView : public CloudDiskBaseMainView {
public:
    static constexpr CGFloat kTabFontSize = 40;
    static constexpr CGFloat kTabGap = 10;
    static constexpr CGFloat kNickNameCap = 440;
    static constexpr uint32_t kTabSelectedRGB = 0x2689E4;
    static constexpr CGFloat kNoticeImageLift = 40;
    static constexpr CGFloat kNoticeTitleGap = 30;
    static constexpr CGFloat kNoticeHintGap = 10;
    static constexpr CGFloat kNoticeTitleSize = 24;
    static constexpr CGFloat kNoticeHintSize = 18;

    ~SMBFileBrowseMainView() override;
    // The logged-in user's own disk.
    SMBFileBrowseMainView* init();
    // One student's folder, seen by the teacher.
    SMBFileBrowseMainView* initWithAccountNameNickName(const std::string& accountName,
                                                       const std::string& nickName);

    void accessCloudDisk(NSObject* sender);
    void accessLocalDownload(NSObject* sender);
    void startSamba();
    std::optional<std::string> getServerPath() override;
    std::string getUptoStr() override;
    void setDiskAccessEnable(bool enable);
    void cloudDiskStatusChanged(NSNotification* note);
    void loadNoDiskView();
    void removeNoDiskView();
    void removeAccessLimitedView();
    void resetViewToNormal();
    UIView* noDiskView();
    UIView* diskAccessLimitedView();

    // A name that may become a share or a folder of the disk.
    static bool isValidAccountName(const std::string& name);

    UnderLineButton* cloudDiskBtn() const { return m_cloudDiskBtn.get(); }
    UnderLineButton* localDownloadBtn() const { return m_localDownloadBtn.get(); }
    const std::optional<std::string>& studentName() const { return m_studentName; }
    UIView* currentNoDiskView() const { return m_noDiskView.get(); }
    UIView* currentAccessLimitedView() const { return m_diskAccessLimitedView.get(); }

private:
    void buildTabs(const std::string& cloudTitle, bool withLocalTab);
    fnd::Ref<UnderLineButton> tab(const std::string& title);
    void observeDiskStatus();
    fnd::Ref<UIView> notice(const std::string& titleKey, const std::optional<std::string>& hintKey);
    void showOverList(UIView* notice);
    // The list hidden, the tool bar and select-all off, the selection cleared.
    void coverList();
    bool isTeacher() const;

    fnd::Ref<UnderLineButton> m_cloudDiskBtn;
    fnd::Ref<UnderLineButton> m_localDownloadBtn;
    std::optional<std::string> m_studentName;
    fnd::Ref<UIView> m_noDiskView;
    fnd::Ref<UIView> m_diskAccessLimitedView;
};
