// RequestListCell: one row of the request list: the student's state icon, the name the request
// gave, the number and total size of the files and their names side by side, each in a box of
// its own so that names holding spaces are told apart, and "+n" for those the row has no room
// for. What the student sent is shown as plain text. Main thread only.
#pragma once

#include <vector>

#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcCustom/NameLabel.h"
#include "Library/LibOcCustom/UIExtView.h"
#include "Library/LibOcNetworkDataModel/MemberInfo.h"
#include "View/Classroom/Classroom.h"
#include "View/FileCollect/FileCollectRequestItem.h"

class RequestListCell : public UIExtView {
public:
    static constexpr const char* kReuseIdentifier = "RequestListCell";

    // `classroom`: whose members the icon is looked up in; held weakly.
    RequestListCell* initWithReuseIdentifierClassroom(const std::string& identifier,
                                                      Classroom* classroom);
    void setItem(fnd::Ref<FileCollectRequestItem> item);
    // The names the other requests show, so a cut keeps this one's apart from them.
    void setNeighbourNames(NameLabel::Neighbours names) {
        m_nameLabel->setNeighbours(std::move(names));
    }
    FileCollectRequestItem* item() const { return m_item.get(); }
    static fnd::Ref<UIImage> setHeadImage(MemberInfo* member);
    static fnd::Ref<UIImage> functionIcon(MemberInfo* member);
    void layoutSubviews() override;

    // Read by tests.
    UIImageView* headImageView() const { return m_headImageView.get(); }
    NameLabel* nameLabel() const { return m_nameLabel.get(); }
    UILabel* fileCountLabel() const { return m_fileCountLabel.get(); }
    UILabel* fileSizeLabel() const { return m_fileSizeLabel.get(); }
    // One per file name, hidden where the row has no room left.
    const std::vector<fnd::Ref<BaseLabel>>& fileNameLabels() const { return m_fileNameLabels; }
    // "+n" for the names without room; hidden while every name shows.
    UILabel* moreNamesLabel() const { return m_moreNamesLabel.get(); }

private:
    void layoutFileNames(CGFloat left, CGFloat right, CGFloat height);

    fnd::Weak<Classroom> m_classroom;
    fnd::Ref<BaseImageView> m_headImageView;
    fnd::Ref<NameLabel> m_nameLabel;
    fnd::Ref<BaseLabel> m_fileCountLabel, m_fileSizeLabel, m_moreNamesLabel;
    std::vector<fnd::Ref<BaseLabel>> m_fileNameLabels;
    fnd::Ref<FileCollectRequestItem> m_item;
};
