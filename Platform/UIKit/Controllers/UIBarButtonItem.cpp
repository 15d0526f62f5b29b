#include "Platform/UIKit/Controllers/UIBarButtonItem.h"

#include "Platform/UIKit/Core/UIView.h"

UIBarButtonItem* UIBarButtonItem::initWithCustomView(UIView* view) {
    m_customView = fnd::Ref<NSObject>(view);
    return this;
}

UIBarButtonItem* UIBarButtonItem::initWithTitleStyleAction(const std::string& title,
                                                           UIBarButtonItemStyle style,
                                                           Action action) {
    m_title = title;
    m_style = style;
    m_action = std::move(action);
    return this;
}

UIBarButtonItem* UIBarButtonItem::initWithImageStyleAction(fnd::Ref<UIImage> image,
                                                           UIBarButtonItemStyle style,
                                                           Action action) {
    m_image = std::move(image);
    m_style = style;
    m_action = std::move(action);
    return this;
}

UIBarButtonItem* UIBarButtonItem::initWithBarButtonSystemItemAction(UIBarButtonSystemItem item,
                                                                    Action action) {
    switch (item) {
        case UIBarButtonSystemItemDone:
            m_title = "Done";
            m_style = UIBarButtonItemStyleDone;
            break;
        case UIBarButtonSystemItemCancel:
            m_title = "Cancel";
            break;
        case UIBarButtonSystemItemAdd:
            m_title = "+";
            break;
    }
    m_action = std::move(action);
    return this;
}

void UIBarButtonItem::trigger() {
    if (!m_enabled || !m_action) return;
    fnd::Ref<UIBarButtonItem> keep(this);
    m_action(this);
}

UIView* UIBarButtonItem::customView() const { return static_cast<UIView*>(m_customView.get()); }

void UINavigationItem::setTitleView(UIView* v) { m_titleView = fnd::Ref<NSObject>(v); }
UIView* UINavigationItem::titleView() const { return static_cast<UIView*>(m_titleView.get()); }

void UINavigationItem::setLeftBarButtonItem(UIBarButtonItem* item) {
    m_left.clear();
    if (item) m_left.emplace_back(item);
}

void UINavigationItem::setRightBarButtonItem(UIBarButtonItem* item) {
    m_right.clear();
    if (item) m_right.emplace_back(item);
}
