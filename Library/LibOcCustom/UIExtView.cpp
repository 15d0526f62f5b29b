#include "Library/LibOcCustom/UIExtView.h"

#include <algorithm>

namespace {
constexpr const char* kDefaultIdentifier = "m_ReuseIdentifier";
std::string& sharedIdentifier() {
    static std::string id;
    return id;
}
}  // namespace

// The plain constructor stands for `init`: a cell without an identifier gets the default.
UIExtView::UIExtView() : m_reuseIdentifier(kDefaultIdentifier) {}

UIView* UIExtView::initWithFrame(CGRect frame) {
    BaseView::initWithFrame(frame);
    if (sharedIdentifier().empty()) sharedIdentifier() = kDefaultIdentifier;
    if (m_reuseIdentifier.empty()) m_reuseIdentifier = sharedIdentifier();
    m_down = false;
    return this;
}

UIExtView* UIExtView::initWithReuseIdentifier(const std::string& identifier) {
    initWithFrame(CGRectZero);
    m_reuseIdentifier = identifier;
    return this;
}

const std::string& UIExtView::Identifier() { return sharedIdentifier(); }

bool UIExtView::ifReceiveTouchView(const UIView* v) const {
    return std::any_of(m_receiveTouchViews.begin(), m_receiveTouchViews.end(),
                       [v](const fnd::Ref<UIView>& r) { return r.get() == v; });
}
