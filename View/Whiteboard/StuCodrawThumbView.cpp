// One student cell of the picker: built once, bound to entries by the picker, following them
// by observation.
#include "View/Whiteboard/StuCodrawThumbView.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/Input/UIGestureRecognizer.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

namespace {

constexpr const char* kNameKey = "defaultName";
constexpr const char* kLoginKey = "bLoggedIn";
// The frame picture's and the waiting picture's stretch caps.
constexpr CGFloat kFrameCap = 10;
constexpr CGFloat kWaitingCap = 15;
// The frame picture's share of the cell around the thumbnail, and the name line.
constexpr CGFloat kFrameAround = 16;
constexpr CGFloat kNameToThumb = 0;

fnd::Ref<UIImage> Stretched(const char* name, CGFloat cap) {
    fnd::Ref<UIImage> image = UIImage::imageNamed(name);
    if (!image) return nullptr;
    return image->resizableImageWithCapInsetsResizingMode(UIEdgeInsetsMake(cap, cap, cap, cap),
                                                          UIImageResizingModeStretch);
}

void Pin(UIView* host, const char* format, const uik::ViewsDictionary& views,
         const uik::MetricsDictionary& metrics = {}) {
    host->addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
        format, 0, metrics, views));
}

}  // namespace

stuCodrawThumbView::~stuCodrawThumbView() { removeMemberObserver(); }

CGSize stuCodrawThumbView::sizeWithThumnbSize(CGSize thumb) {
    return CGSizeMake(thumb.width + kFrameAround,
                      thumb.height + kFrameAround + kNameHeight + kNameToThumb);
}

UIView* stuCodrawThumbView::initWithFrame(CGRect frame) {
    UIExtView::initWithFrame(frame);
    m_thumbBgView = fnd::make<UIImageView>();
    m_thumbBgView->initWithFrame(CGRectZero);
    m_thumbBgView->setImage(Stretched("thumbDefaultBg.png", kFrameCap));
    m_thumbBgView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_nameLabel = fnd::make<NameLabel>();
    m_nameLabel->initWithFrame(CGRectZero);
    m_nameLabel->setTextAlignment(NSTextAlignmentCenter);
    m_nameLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(m_thumbBgView.get());
    addSubview(m_nameLabel.get());
    const uik::ViewsDictionary cell = {{"m_thumbBgView", m_thumbBgView.get()},
                                       {"m_nameLabel", m_nameLabel.get()}};
    Pin(this, "H:|-0-[m_thumbBgView]-0-|", cell);
    Pin(this, "H:|-0-[m_nameLabel]-0-|", cell);
    Pin(this, "V:|-0-[m_thumbBgView]-nameToThumb-[m_nameLabel(==nameHeight)]-0-|", cell,
        {{"nameToThumb", kNameToThumb}, {"nameHeight", kNameHeight}});

    m_thumbImageView_ = fnd::make<UIImageView>();
    m_thumbImageView_->initWithFrame(CGRectZero);
    m_thumbImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_multipleButton = fnd::make<UIButton>();
    m_multipleButton->initWithFrame(CGRectZero);
    m_multipleButton->setBackgroundImageForState(
        UIImage::imageNamed("btn_multiselect_checkbox_off.png"), UIControlStateNormal);
    m_multipleButton->setBackgroundImageForState(
        UIImage::imageNamed("btn_multiselect_checkbox_on.png"), UIControlStateSelected);
    m_multipleButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The picture takes no touches, so a tap anywhere reaches the cell's recogniser.
    m_thumbBgView->setUserInteractionEnabled(false);
    m_thumbBgView->addSubview(m_thumbImageView_.get());
    m_thumbBgView->addSubview(m_multipleButton.get());
    const uik::ViewsDictionary inside = {{"m_thumbImageView", m_thumbImageView_.get()},
                                         {"m_multipleButton", m_multipleButton.get()}};
    const uik::MetricsDictionary sizes{
        {"inset", kThumbInset}, {"tick", kTickSide}, {"tickInset", kTickInset}};
    Pin(m_thumbBgView.get(), "H:|-inset-[m_thumbImageView]-inset-|", inside, sizes);
    Pin(m_thumbBgView.get(), "V:|-inset-[m_thumbImageView]-inset-|", inside, sizes);
    Pin(m_thumbBgView.get(), "H:[m_multipleButton(tick)]-tickInset-|", inside, sizes);
    Pin(m_thumbBgView.get(), "V:|-tickInset-[m_multipleButton(tick)]", inside, sizes);

    auto tap = fnd::make<UITapGestureRecognizer>();
    tap->initWithTargetAction(this, &stuCodrawThumbView::tapped);
    addGestureRecognizer(tap.get());
    addMemberObserver();
    return this;
}

void stuCodrawThumbView::setMStudentInfo(fnd::Ref<stuCodrawInfo> student) {
    removeMemberObserver();
    mStudentInfo_ = std::move(student);
    // A reused cell shows the tick of its new entry, not of the one before.
    m_bSelected = mStudentInfo_ && mStudentInfo_->mbChecked();
    setBackgroundColorForSelected(m_bSelected);
    m_multipleButton->setSelected(m_bSelected);
    m_thumbImageView_->setImage(nullptr);
}

void stuCodrawThumbView::addMemberObserver() {
    if (!mStudentInfo_ || m_observedEntry) return;
    m_observedEntry = mStudentInfo_;
    for (const char* key : {stuCodrawInfo::kCheckedKey, stuCodrawInfo::kThumbnailKey})
        m_observedEntry->addObserverForKeyPathOptionsContext(this, key,
                                                             NSKeyValueObservingOptionNew, nullptr);
    m_observedMember = mStudentInfo_->stuMember();
    if (!m_observedMember) return;
    for (const char* key : {kNameKey, kLoginKey})
        m_observedMember->addObserverForKeyPathOptionsContext(
            this, key, NSKeyValueObservingOptionNew, nullptr);
}

void stuCodrawThumbView::removeMemberObserver() {
    if (m_observedEntry) {
        for (const char* key : {stuCodrawInfo::kCheckedKey, stuCodrawInfo::kThumbnailKey})
            m_observedEntry->removeObserverForKeyPath(this, key);
    }
    if (m_observedMember) {
        for (const char* key : {kNameKey, kLoginKey})
            m_observedMember->removeObserverForKeyPath(this, key);
    }
    m_observedEntry = nullptr;
    m_observedMember = nullptr;
}

void stuCodrawThumbView::observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath,
                                                                     NSObject* object,
                                                                     const NSKeyValueChange&,
                                                                     void*) {
    if (object == m_observedMember.get()) {
        if (keyPath == kNameKey) {
            fnd::Weak<stuCodrawThumbView> self(this);
            fnd::Ref<MemberInfo> member = m_observedMember;
            DispatchQueue::main().async([self, member] {
                fnd::Ref<stuCodrawThumbView> cell = self.lock();
                if (cell && cell->m_observedMember == member)
                    cell->m_nameLabel->setText(member->defaultName());
            });
        } else if (keyPath == kLoginKey) {
            showLogin(m_observedMember->bLoggedIn());
        }
    } else if (object == m_observedEntry.get()) {
        if (keyPath == stuCodrawInfo::kCheckedKey) {
            const bool checked = m_observedEntry->mbChecked();
            // The cell's own toggle follows the entry, which others change too (Cancel).
            m_bSelected = checked;
            setBackgroundColorForSelected(checked);
            m_multipleButton->setSelected(checked);
        } else if (keyPath == stuCodrawInfo::kThumbnailKey) {
            m_thumbImageView_->setImage(m_observedEntry->thumbnailImage());
        }
    }
}

void stuCodrawThumbView::showLogin(bool loggedIn) {
    // Until the first thumbnail comes, a logged-in student shows the waiting picture.
    m_thumbImageView_->setImage(loggedIn ? Stretched("bg_menu_selected.png", kWaitingCap)
                                         : nullptr);
}

void stuCodrawThumbView::updateStuThumbView() {
    if (!mStudentInfo_) return;
    MemberInfo* member = mStudentInfo_->stuMember().get();
    if (!member) return;
    if (!member->bLoggedIn()) m_thumbImageView_->setImage(nullptr);
    m_nameLabel->setText(member->defaultName());
}

void stuCodrawThumbView::showCheckButton(bool show) { m_multipleButton->setHidden(!show); }

void stuCodrawThumbView::setBackgroundColorForSelected(bool selected) {
    setBackgroundColor(
        selected ? UIColor::colorWithRedGreenBlueAlpha(124 / 255.0, 224 / 255.0, 235 / 255.0, 1)
                 : UIColor::clearColor());
}

void stuCodrawThumbView::tapped(UIGestureRecognizer*) { viewTap(); }

void stuCodrawThumbView::viewTap() {
    fnd::Ref<stuCodrawInfo> entry = mStudentInfo_;
    m_bSelected = !(entry ? entry->mbChecked() : m_bSelected);
    if (!entry) return;
    entry->setMbChecked(m_bSelected);
    if (stuCodrawClickDelegate* d = delegate_.get()) d->stuItemClicked(entry.get());
}
