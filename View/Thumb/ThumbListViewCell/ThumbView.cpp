#include "View/Thumb/ThumbListViewCell/ThumbView.h"

#include <cinttypes>

#include "Platform/Foundation/KeyValueObserving.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/ThumbStyle.h"

ThumbView::~ThumbView() { removeMemberObserver(); }

ThumbView* ThumbView::initWithReuseIdentifier(const std::string& identifier) {
    UIExtView::initWithReuseIdentifier(identifier);
    m_memberInfo = nullptr;
    m_bEditMode = false;
    m_bSelected = true;  // so that the NO below takes effect
    setSelected(false);
    // The touches also reach the grid, whose lists open a student's detail on them.
    auto tap = fnd::make<UITapGestureRecognizer>();
    tap->initWithTargetAction(this, &ThumbView::tapped);
    tap->setCancelsTouchesInView(false);
    addGestureRecognizer(tap.get());
    auto press = fnd::make<UILongPressGestureRecognizer>();
    press->initWithTargetAction(this, &ThumbView::longPress);
    press->setCancelsTouchesInView(false);
    addGestureRecognizer(press.get());
    return this;
}

void ThumbView::tapped(UIGestureRecognizer*) { viewTap(); }

void ThumbView::setMemberInfo(MemberInfo* member) {
    removeMemberObserver();
    m_memberInfo = member;
    addMemberObserver();
    setSelected(m_memberInfo && m_memberInfo->bSelected());
}

void ThumbView::setNeighbourNames(NameLabel::Neighbours names) {
    if (NameLabel* label = memberNameLabel()) label->setNeighbours(std::move(names));
}

void ThumbView::setSelected(bool selected) {
    if (selected == m_bSelected) return;
    m_bSelected = selected;
    setBackgroundColorForSelected(selected);
}

void ThumbView::setBackgroundColorForSelected(bool selected) {
    setBackgroundColor(selected
                           ? UIColor::colorWithRedGreenBlueAlpha(124 / 255.0, 224 / 255.0, 1, 1)
                           : UIColor::clearColor());
}

void ThumbView::viewTap() {
    setSelected(!m_bSelected);
    if (m_memberInfo) m_memberInfo->setBSelected(m_bSelected);
}

// The recogniser reports every phase of one press; the delegate hears only its start.
void ThumbView::longPress(UIGestureRecognizer* recogniser) {
    if (recogniser && recogniser->state() != UIGestureRecognizerStateBegan) return;
    THUMB_LOG("Thumb long press");
    fnd::Ref<ThumbView> keep(this);
    if (auto* d = m_delegate.get()) d->cellLongPressed(this);
}

std::string ThumbView::functionIconName(uint64_t state) {
    static const struct {
        uint64_t bits;
        const char* image;
    } kRows[] = {
        {kHandRaised, "thumb_handRaise.png"},
        {kSilence, "thumb_silence.png"},
        {kBroadcast, "thumb_broadcast.png"},
        {kMonitor, "thumb_monitor.png"},
        {kFileCast, "thumb_filecast.png"},
        {kFileCollect, "thumb_filereceive.png"},
        {kNoIconBits, ""},
        {kRollCall, "thumb_register.png"},
    };
    for (const auto& row : kRows)
        if (state & row.bits) return row.image;
    return {};
}

fnd::Ref<UIImage> ThumbView::functionIcon() const {
    if (!m_memberInfo) return nullptr;
    const std::string name = functionIconName(m_memberInfo->nState());
    return name.empty() ? nullptr : UIImage::imageNamed(name);
}

std::vector<std::string> ThumbView::memberKeys() const {
    return {"bLoggedIn", "defaultName", "nState", "battery"};
}

void ThumbView::addMemberObserver() {
    if (!m_memberInfo) return;
    m_observedKeys = memberKeys();
    for (const auto& key : m_observedKeys)
        m_memberInfo->addObserverForKeyPathOptionsContext(this, key, NSKeyValueObservingOptionNew,
                                                          nullptr);
}

void ThumbView::removeMemberObserver() {
    if (m_memberInfo)
        for (const auto& key : m_observedKeys) m_memberInfo->removeObserverForKeyPath(this, key);
    m_observedKeys.clear();
}

void ThumbView::observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath,
                                                            NSObject* object,
                                                            const NSKeyValueChange&, void*) {
    if (!m_memberInfo || object != m_memberInfo.get()) return;
    fnd::Ref<ThumbView> keep(this);
    if (keyPath == "bLoggedIn")
        memberLoggedIn(m_memberInfo->bLoggedIn());
    else if (keyPath == "defaultName")
        memberUserNameChanged(m_memberInfo->defaultName());
    else if (keyPath == "nState")
        memberStateChanged();
    else if (keyPath == "battery")
        memberBatteryChanged();
    else
        memberKeyChanged(keyPath);
}

void ThumbView::memberStateChanged() { THUMB_LOG("state:%" PRIx64, m_memberInfo->nState()); }

void ThumbView::memberBatteryChanged() {
    THUMB_LOG("%s-battery:%u", m_memberInfo->userName().c_str(), m_memberInfo->battery());
}
