// FileCollectThumbView: one row of the file-collection list: the member's state icon, name,
// permission and submit status. It shows the member's FileCollectStatusItem and
// resets it when the member logs in or out. Rows never show selection; taps go to the list.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "View/FileCollect/FileCollectStatusItem.h"
#include "View/Thumb/ThumbListViewCell/ThumbView.h"

class FileCollectThumbView : public ThumbView {
public:
    static constexpr const char* kReuseIdentifier = "FileCollectThumbView";

    FileCollectThumbView* initWithReuseIdentifier(const std::string& identifier);
    void setMemberInfo(MemberInfo* member) override;
    void setItemStatus(FileCollectStatusItem* item);
    FileCollectStatusItem* itemStatus() const { return m_itemStatus.get(); }
    void setSelected(bool) override { ThumbView::setSelected(false); }
    void viewTap() override {}
    void setHeadImage();
    void layoutSubviews() override;

    // Read by tests.
    UIImageView* headView() const { return m_headView.get(); }
    NameLabel* nameLabel() const { return m_nameLabel.get(); }
    UILabel* policyTypeLabel() const { return m_policyTypeLabel.get(); }
    UILabel* fileCollectStatusLabel() const { return m_fileCollectStatusLabel.get(); }

protected:
    NameLabel* memberNameLabel() const override { return m_nameLabel.get(); }
    void memberLoggedIn(bool loggedIn) override;
    void memberUserNameChanged(const std::string& name) override;
    void memberStateChanged() override { setHeadImage(); }

private:
    fnd::Ref<BaseImageView> m_headView;
    fnd::Ref<NameLabel> m_nameLabel;
    fnd::Ref<BaseLabel> m_policyTypeLabel;
    fnd::Ref<BaseLabel> m_fileCollectStatusLabel;
    std::vector<std::string> m_arrPolicyTypeStings;  // enabled, disabled
    // The list's item of the member; held so a member removed meanwhile leaves no dangling row.
    fnd::Ref<FileCollectStatusItem> m_itemStatus;
};
