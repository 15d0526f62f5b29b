// UIBarButtonItem and UINavigationItem: the model of what a navigation bar shows for one
// controller. The bar (UINavigationBar) builds buttons from them. Main thread only.
#pragma once

#include "Platform/Foundation/Color.h"
#include "Platform/Foundation/Image.h"
#include "Platform/Foundation/Object.h"

#include <functional>
#include <string>
#include <vector>

class UIView;

enum UIBarButtonItemStyle : int {
    UIBarButtonItemStylePlain = 0,
    UIBarButtonItemStyleBordered = 1,
    UIBarButtonItemStyleDone = 2,
};

enum UIBarButtonSystemItem : int {
    UIBarButtonSystemItemDone = 0,
    UIBarButtonSystemItemCancel = 1,
    UIBarButtonSystemItemAdd = 4,
};

class UIBarButtonItem : public NSObject {
public:
    using Action = std::function<void(UIBarButtonItem*)>;

    UIBarButtonItem* initWithCustomView(UIView* view);
    template <class T>
    UIBarButtonItem* initWithTitleStyleTargetAction(const std::string& title,
                                                    UIBarButtonItemStyle style, T* target,
                                                    void (T::*action)(NSObject*)) {
        return initWithTitleStyleAction(title, style, bind(target, action));
    }
    UIBarButtonItem* initWithTitleStyleAction(const std::string& title, UIBarButtonItemStyle style,
                                              Action action);
    UIBarButtonItem* initWithImageStyleAction(fnd::Ref<UIImage> image, UIBarButtonItemStyle style,
                                              Action action);
    UIBarButtonItem* initWithBarButtonSystemItemAction(UIBarButtonSystemItem item, Action action);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool e) { m_enabled = e; }
    const std::string& title() const { return m_title; }
    void setTitle(const std::string& t) { m_title = t; }
    UIImage* image() const { return m_image.get(); }
    UIView* customView() const;
    CGFloat width() const { return m_width; }
    void setWidth(CGFloat w) { m_width = w; }
    UIColor* tintColor() const { return m_tint.get(); }
    void setTintColor(fnd::Ref<UIColor> c) { m_tint = std::move(c); }
    UIBarButtonItemStyle style() const { return m_style; }

    // What a tap on the item's button does.
    void trigger();

private:
    template <class T>
    static Action bind(T* target, void (T::*action)(NSObject*)) {
        return [weak = fnd::Weak<T>(target), action](UIBarButtonItem* item) {
            if (auto t = weak.lock()) (t.get()->*action)(item);
        };
    }
    std::string m_title;
    fnd::Ref<UIImage> m_image;
    fnd::Ref<NSObject> m_customView;  // a UIView
    fnd::Ref<UIColor> m_tint;
    UIBarButtonItemStyle m_style = UIBarButtonItemStylePlain;
    CGFloat m_width = 0;
    bool m_enabled = true;
    Action m_action;
};

class UINavigationItem : public NSObject {
public:
    const std::string& title() const { return m_title; }
    void setTitle(const std::string& t) { m_title = t; }
    UIView* titleView() const;
    void setTitleView(UIView* v);
    UIBarButtonItem* leftBarButtonItem() const {
        return m_left.empty() ? nullptr : m_left.front().get();
    }
    void setLeftBarButtonItem(UIBarButtonItem* item);
    const std::vector<fnd::Ref<UIBarButtonItem>>& leftBarButtonItems() const { return m_left; }
    void setLeftBarButtonItems(std::vector<fnd::Ref<UIBarButtonItem>> items) {
        m_left = std::move(items);
    }
    UIBarButtonItem* rightBarButtonItem() const {
        return m_right.empty() ? nullptr : m_right.front().get();
    }
    void setRightBarButtonItem(UIBarButtonItem* item);
    const std::vector<fnd::Ref<UIBarButtonItem>>& rightBarButtonItems() const { return m_right; }
    void setRightBarButtonItems(std::vector<fnd::Ref<UIBarButtonItem>> items) {
        m_right = std::move(items);
    }
    UIBarButtonItem* backBarButtonItem() const { return m_back.get(); }
    void setBackBarButtonItem(UIBarButtonItem* item) { m_back = item; }
    bool hidesBackButton() const { return m_hidesBack; }
    void setHidesBackButton(bool h) { m_hidesBack = h; }
    bool leftItemsSupplementBackButton() const { return m_supplement; }
    void setLeftItemsSupplementBackButton(bool s) { m_supplement = s; }

private:
    std::string m_title;
    fnd::Ref<NSObject> m_titleView;  // a UIView
    std::vector<fnd::Ref<UIBarButtonItem>> m_left, m_right;
    fnd::Ref<UIBarButtonItem> m_back;
    bool m_hidesBack = false;
    bool m_supplement = false;
};
