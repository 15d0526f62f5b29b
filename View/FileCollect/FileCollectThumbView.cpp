#include "View/FileCollect/FileCollectThumbView.h"

#include <algorithm>

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/UIKit.h"
#include "View/FileCollect/RequestListCell.h"
#include "View/Thumb/ThumbStyle.h"

namespace {
constexpr CGFloat kHead = 40, kGap = 10, kPolicyWidth = 100;
// The name takes half the row beyond the head, within these: room for a 32-unit name where the
// row has it, and the status keeps the other half.
constexpr CGFloat kNarrowestName = 150, kWidestName = 360;
}  // namespace

FileCollectThumbView* FileCollectThumbView::initWithReuseIdentifier(const std::string& identifier) {
    ThumbView::initWithReuseIdentifier(identifier);
    m_arrPolicyTypeStings = {oc::localizedText("frm_filereceive_enabled"),
                             oc::localizedText("frm_filereceive_disabled")};
    m_headView = fnd::make<BaseImageView>();
    m_headView->initWithFrame(CGRectZero);
    addSubview(m_headView.get());
    m_nameLabel = fnd::make<NameLabel>();
    m_policyTypeLabel = fnd::make<BaseLabel>();
    m_fileCollectStatusLabel = fnd::make<BaseLabel>();
    for (BaseLabel* label : {static_cast<BaseLabel*>(m_nameLabel.get()), m_policyTypeLabel.get(),
                             m_fileCollectStatusLabel.get()}) {
        label->initWithFrame(CGRectZero);
        label->setFont(UIFont::systemFontOfSize(15));
        addSubview(label);
    }
    m_policyTypeLabel->setTextColor(UIColor::darkGrayColor());
    m_fileCollectStatusLabel->setTextColor(UIColor::darkGrayColor());
    return this;
}

void FileCollectThumbView::layoutSubviews() {
    ThumbView::layoutSubviews();
    const CGSize size = bounds().size;
    m_headView->setFrame({{kGap, (size.height - kHead) / 2}, {kHead, kHead}});
    CGFloat x = kGap + kHead + kGap;
    const CGFloat name =
        std::clamp((size.width - x - kPolicyWidth - 3 * kGap) / 2, kNarrowestName, kWidestName);
    m_nameLabel->setFrame({{x, 0}, {name, size.height}});
    x += name + kGap;
    m_policyTypeLabel->setFrame({{x, 0}, {kPolicyWidth, size.height}});
    x += kPolicyWidth + kGap;
    m_fileCollectStatusLabel->setFrame(
        {{x, 0}, {std::max<CGFloat>(0, size.width - x - kGap), size.height}});
}

// The same picture as the member's request row.
void FileCollectThumbView::setHeadImage() {
    m_headView->setImage(RequestListCell::setHeadImage(memberInfo()));
}

void FileCollectThumbView::setMemberInfo(MemberInfo* member) {
    ThumbView::setMemberInfo(member);
    m_nameLabel->setText(member ? member->defaultName() : "");
    setHeadImage();
    setItemStatus(m_itemStatus.get());
}

void FileCollectThumbView::setItemStatus(FileCollectStatusItem* item) {
    m_itemStatus = item;
    if (!item) return;
    m_policyTypeLabel->setText(m_arrPolicyTypeStings[item->bEnable ? 0 : 1]);
    m_fileCollectStatusLabel->setText(item->strColletStatus);
}

void FileCollectThumbView::memberLoggedIn(bool loggedIn) {
    setHeadImage();
    THUMB_LOG(loggedIn ? "_itemStatus bLoggedIn" : "_itemStatus bLoggedOut");
    if (!m_itemStatus) return;
    // A submission cut off stays open for a resume: its counts hold while the student is away.
    // Anything else goes back to what the student handed in, if anything.
    if (m_itemStatus->nStatus != FileCollectStatusItem::kInterrupted) m_itemStatus->reset();
    setItemStatus(m_itemStatus.get());
}

void FileCollectThumbView::memberUserNameChanged(const std::string& name) {
    m_nameLabel->setText(name);
}
