#include "View/FileCollect/RequestListCell.h"

#include <algorithm>

#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibOcUtils/Utilities.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/ThumbListViewCell/ThumbView.h"

namespace {
constexpr CGFloat kHead = 32, kGap = 10, kNameWidth = 180, kNameHeight = 24;
}  // namespace

RequestListCell* RequestListCell::initWithReuseIdentifierClassroom(const std::string& identifier,
                                                                   Classroom* classroom) {
    UIExtView::initWithReuseIdentifier(identifier);
    m_classroom = fnd::Weak<Classroom>(classroom);
    setBackgroundColor(UIColor::whiteColor());
    m_headImageView = fnd::make<BaseImageView>();
    m_headImageView->initWithFrame(CGRectZero);
    addSubview(m_headImageView.get());
    for (auto* label : {&m_nameLabel, &m_fileCountLabel, &m_fileSizeLabel, &m_fileNamsLabel}) {
        *label = fnd::make<BaseLabel>();
        (*label)->initWithFrame(CGRectZero);
        (*label)->setFont(UIFont::systemFontOfSize(label == &m_nameLabel ? 17 : 14));
        if (label != &m_nameLabel) (*label)->setTextColor(UIColor::darkGrayColor());
        addSubview(label->get());
    }
    return this;
}

void RequestListCell::layoutSubviews() {
    UIExtView::layoutSubviews();
    const CGSize size = bounds().size;
    m_headImageView->setFrame({{kGap, (size.height - kHead) / 2}, {kHead, kHead}});
    const CGFloat x = kGap + kHead + kGap;
    m_nameLabel->setFrame({{x, 0}, {kNameWidth, kNameHeight}});
    const CGFloat half = (kNameWidth - kGap) / 2;
    const CGFloat lower = std::max<CGFloat>(0, size.height - kNameHeight);
    m_fileCountLabel->setFrame({{x, kNameHeight}, {half, lower}});
    m_fileSizeLabel->setFrame({{x + half + kGap, kNameHeight}, {half, lower}});
    const CGFloat namesX = x + kNameWidth + kGap;
    m_fileNamsLabel->setFrame(
        {{namesX, 0}, {std::max<CGFloat>(0, size.width - namesX - kGap), size.height}});
}

fnd::Ref<UIImage> RequestListCell::functionIcon(MemberInfo* member) {
    if (!member) return nullptr;
    const std::string name = ThumbView::functionIconName(member->nState());
    return name.empty() ? nullptr : UIImage::imageNamed(name);
}

// Logged in: the function icon, or the online head when it runs none; else the offline head.
fnd::Ref<UIImage> RequestListCell::setHeadImage(MemberInfo* member) {
    if (member && member->bLoggedIn()) {
        auto icon = functionIcon(member);
        return icon ? icon : UIImage::imageNamed("registerstudent_member_student_online.png");
    }
    return UIImage::imageNamed("registerstudent_member_student_offline.png");
}

void RequestListCell::setItem(fnd::Ref<FileCollectRequestItem> item) {
    m_item = std::move(item);
    if (!m_item) return;
    m_nameLabel->setText(m_item->strRequestName);
    m_fileCountLabel->setText(m_item->nFileCount == 1
                                  ? oc::localizedText("file_count_one")
                                  : oc::localizedFormat("file_count_many", m_item->nFileCount));
    m_fileSizeLabel->setText(Utilities::formatFileSize(m_item->llFileSizes));
    std::string names = m_item->strFileNames;
    std::replace(names.begin(), names.end(), '\n', ' ');
    m_fileNamsLabel->setText(names);
    auto classroom = m_classroom.lock();
    if (!classroom) return;
    for (const auto& member : classroom->members()) {
        if (member->ipAddress() == m_item->nStudentIp) {
            m_headImageView->setImage(setHeadImage(member.get()));
            break;
        }
    }
}
