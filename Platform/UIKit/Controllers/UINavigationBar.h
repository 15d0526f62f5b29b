// UINavigationBar: the 44-pt bar of a navigation controller. It shows the top item's title
// (or title view), its left and right items, and a back button while the stack holds two or
// more controllers. Owned by its navigation controller's view. Main thread only.
#pragma once

#include "Platform/UIKit/Controllers/UIBarButtonItem.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Core/UIView.h"

#include <functional>
#include <map>

enum UIBarMetrics : int { UIBarMetricsDefault = 0 };

class UINavigationBar : public UIView {
public:
    UIView* initWithFrame(CGRect frame) override;

    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool t) { m_translucent = t; }
    UIColor* barTintColor() const { return m_barTint.get(); }
    void setBarTintColor(fnd::Ref<UIColor> c);
    void setTitleTextAttributes(std::map<std::string, fnd::Value> attrs);
    void setBackgroundImageForBarMetrics(fnd::Ref<UIImage> image, UIBarMetrics metrics);
    void setShadowImage(fnd::Ref<UIImage> image);
    // An empty background image with an empty shadow image: nothing is drawn behind the items.
    bool isTransparent() const;

    // The navigation controller's view of the stack: the top item and the one below it.
    void showItems(UINavigationItem* top, UINavigationItem* previous);
    void setBackAction(std::function<void()> back) { m_back = std::move(back); }
    UIButton* backButton() const { return m_backButton.get(); }
    UILabel* titleLabel() const { return m_titleLabel.get(); }

    void layoutSubviews() override;
    void drawRect(CGRect dirty) override;
    // A press above or below an item, still in the bar, is the item's: an item shorter than
    // the bar would otherwise lose presses just off its picture.
    UIView* hitTestWithEvent(CGPoint p, UIEvent* event) override;

private:
    fnd::Ref<UIButton> buttonFor(UIBarButtonItem* item);
    fnd::Ref<UIColor> m_barTint;
    fnd::Ref<UIImage> m_background, m_shadow;
    bool m_backgroundSet = false, m_shadowSet = false;
    bool m_translucent = true;
    fnd::Ref<UILabel> m_titleLabel;
    fnd::Ref<UIButton> m_backButton;
    fnd::Ref<UIView> m_titleView;
    std::vector<fnd::Ref<UIView>> m_left, m_right;
    std::function<void()> m_back;
};
