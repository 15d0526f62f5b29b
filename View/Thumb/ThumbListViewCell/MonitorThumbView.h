// MonitorThumbView: one student on the monitor wall: the screen picture (or the icon of the
// function running on the student; or, for a student not heard for a few seconds, its last
// picture faded under a "silent" sign) on a framed background, the name below it, a battery icon
// in the corner and, in edit mode, a check box that mirrors the selection. Main thread only.
#pragma once

#include "View/Thumb/ThumbListViewCell/ThumbView.h"

class MonitorThumbView : public ThumbView {
public:
    static constexpr const char* kReuseIdentifier = "thumbMonitorCell";

    // The cell of a w × h thumbnail: (w + 16) × (h + 36).
    static CGSize sizeWithThumnbSize(CGSize thumb) { return {thumb.width + 16, thumb.height + 36}; }
    // The battery picture of a member ("" for none): shown only when logged in, and unless
    // `showAlways`, only below `threshold` percent.
    static std::string batteryIconName(bool loggedIn, uint32_t battery, bool showAlways,
                                       int threshold);

    MonitorThumbView* initWithReuseIdentifier(const std::string& identifier);

    void setMemberInfo(MemberInfo* member) override;
    void setEditMode(bool on) override;
    void viewTap() override;
    void setThumbImage(const fnd::Ref<UIImage>& image);
    void setThumb();
    void setBatteryIcon();
    void layoutSubviews() override;

    // Read by tests.
    UIImageView* thumbBgView() const { return m_thumbBgView.get(); }
    UIImageView* flagIconView() const { return m_flagIconView.get(); }
    UIImageView* thumbImageView() const { return m_thumbImageView.get(); }
    NameLabel* nameLabel() const { return m_nameLabel.get(); }
    UIButton* multipleButton() const { return m_multipleButton.get(); }
    UIImageView* batteryIcon() const { return m_batteryIcon.get(); }
    const std::string& backgroundName() const { return m_backgroundName; }
    const std::string& flagIconName() const { return m_flagIconName; }
    const std::string& batteryName() const { return m_batteryName; }

protected:
    NameLabel* memberNameLabel() const override { return m_nameLabel.get(); }
    std::vector<std::string> memberKeys() const override;
    void memberKeyChanged(const std::string& key) override;
    void memberLoggedIn(bool) override;
    void memberUserNameChanged(const std::string& name) override;
    void memberStateChanged() override { setThumb(); }
    void memberBatteryChanged() override { setBatteryIcon(); }

private:
    void setBackground(const char* name);

    fnd::Ref<BaseImageView> m_thumbBgView;
    fnd::Ref<BaseImageView> m_flagIconView;
    fnd::Ref<BaseImageView> m_thumbImageView;
    fnd::Ref<NameLabel> m_nameLabel;
    fnd::Ref<BaseButton> m_multipleButton;
    fnd::Ref<BaseImageView> m_batteryIcon;
    std::string m_backgroundName, m_flagIconName, m_batteryName;
};
