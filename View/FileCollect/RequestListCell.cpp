#include "View/FileCollect/RequestListCell.h"

#include <algorithm>

#include "Library/LibOcCustom/StringSize.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibOcUtils/Utilities.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/ThumbListViewCell/ThumbView.h"

namespace {
constexpr CGFloat kHead = 32, kGap = 10, kNameWidth = 180, kNameHeight = 24;
// A file name's box: the name's width and this much on each side, and apart from the next.
constexpr CGFloat kBoxInset = 6, kBoxGap = 6, kBoxHeight = 24, kBoxCorner = 4;
constexpr CGFloat kFileFontSize = 14;

CGFloat textWidth(const std::string& text) {
    return StringSize::sizeForStringWithFontFontSize(text, UIFont::systemFontOfSize(kFileFontSize),
                                                     kFileFontSize)
        .width;
}

std::string moreText(size_t hidden) { return "+" + std::to_string(hidden); }

fnd::Ref<BaseLabel> makeFileNameBox(const std::string& name) {
    auto box = fnd::make<BaseLabel>();
    box->initWithFrame(CGRectZero);
    box->setFont(UIFont::systemFontOfSize(kFileFontSize));
    box->setTextColor(UIColor::darkGrayColor());
    box->setTextAlignment(NSTextAlignmentCenter);
    box->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.93, 0.93, 0.93, 1));
    box->layer()->setCornerRadius(kBoxCorner);
    box->layer()->setMasksToBounds(true);
    box->setText(name);
    return box;
}
}  // namespace

RequestListCell* RequestListCell::initWithReuseIdentifierClassroom(const std::string& identifier,
                                                                   Classroom* classroom) {
    UIExtView::initWithReuseIdentifier(identifier);
    m_classroom = fnd::Weak<Classroom>(classroom);
    setBackgroundColor(UIColor::whiteColor());
    m_headImageView = fnd::make<BaseImageView>();
    m_headImageView->initWithFrame(CGRectZero);
    addSubview(m_headImageView.get());
    m_nameLabel = fnd::make<NameLabel>();
    m_nameLabel->initWithFrame(CGRectZero);
    m_nameLabel->setFont(UIFont::systemFontOfSize(17));
    addSubview(m_nameLabel.get());
    for (auto* label : {&m_fileCountLabel, &m_fileSizeLabel, &m_moreNamesLabel}) {
        *label = fnd::make<BaseLabel>();
        (*label)->initWithFrame(CGRectZero);
        (*label)->setFont(UIFont::systemFontOfSize(kFileFontSize));
        (*label)->setTextColor(UIColor::darkGrayColor());
        addSubview(label->get());
    }
    m_moreNamesLabel->setHidden(true);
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
    layoutFileNames(x + kNameWidth + kGap, size.width - kGap, size.height);
}

// Left to right while they fit, room kept for the "+n" of those that do not; the first name
// shows even where it must be cut.
void RequestListCell::layoutFileNames(CGFloat left, CGFloat right, CGFloat height) {
    const CGFloat y = (height - kBoxHeight) / 2;
    const size_t count = m_fileNameLabels.size();
    CGFloat x = left;
    size_t shown = 0;
    for (; shown < count; ++shown) {
        BaseLabel* box = m_fileNameLabels[shown].get();
        const size_t after = count - shown - 1;
        const CGFloat room = right - x - (after > 0 ? kBoxGap + textWidth(moreText(after)) : 0);
        const CGFloat width = textWidth(box->text()) + 2 * kBoxInset;
        if (width > room && shown > 0) break;
        box->setFrame({{x, y}, {std::max<CGFloat>(0, std::min(width, room)), kBoxHeight}});
        box->setHidden(false);
        x += box->frame().size.width + kBoxGap;
    }
    for (size_t k = shown; k < count; ++k) m_fileNameLabels[k]->setHidden(true);
    m_moreNamesLabel->setHidden(shown == count);
    if (shown < count) {
        m_moreNamesLabel->setText(moreText(count - shown));
        m_moreNamesLabel->setFrame({{x, y}, {std::max<CGFloat>(0, right - x), kBoxHeight}});
    }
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
    for (const auto& box : m_fileNameLabels) box->removeFromSuperview();
    m_fileNameLabels.clear();
    const std::string& names = m_item->strFileNames;  // one a line
    for (size_t start = 0; start <= names.size();) {
        const size_t end = std::min(names.find('\n', start), names.size());
        if (end > start) {
            m_fileNameLabels.push_back(makeFileNameBox(names.substr(start, end - start)));
            addSubview(m_fileNameLabels.back().get());
        }
        start = end + 1;
    }
    setNeedsLayout();
    auto classroom = m_classroom.lock();
    if (!classroom) return;
    for (const auto& member : classroom->members()) {
        if (member->ipAddress() == m_item->nStudentIp) {
            m_headImageView->setImage(setHeadImage(member.get()));
            break;
        }
    }
}
