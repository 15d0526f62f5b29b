// UIButton: per-state titles, colours and images, laid out image-left-of-title inside the
// content insets. Per-state lookup: the exact state, then Highlighted, Selected, Disabled
// (each when part of the state and set), then Normal. Main thread only.
#pragma once

#include "Platform/UIKit/Controls/UIControl.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Controls/UILabel.h"

#include <map>

enum UIButtonType : int {
    UIButtonTypeCustom = 0,
    UIButtonTypeSystem = 1,
    UIButtonTypeContactAdd = 5
};

class UIButton : public UIControl {
public:
    static fnd::Ref<UIButton> buttonWithType(UIButtonType type);
    UIButtonType buttonType() const { return m_type; }

    void setTitleForState(const std::string& title, unsigned state);
    std::string titleForState(unsigned state) const;
    void setTitleColorForState(fnd::Ref<UIColor> colour, unsigned state);
    UIColor* titleColorForState(unsigned state) const;
    void setImageForState(fnd::Ref<UIImage> image, unsigned state);
    UIImage* imageForState(unsigned state) const;
    void setBackgroundImageForState(fnd::Ref<UIImage> image, unsigned state);
    UIImage* backgroundImageForState(unsigned state) const;
    std::string currentTitle() const { return titleForState(state()); }
    UIImage* currentImage() const { return imageForState(state()); }

    UILabel* titleLabel();
    UIImageView* imageView();

    UIEdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(UIEdgeInsets i);
    UIEdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(UIEdgeInsets i);
    UIEdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(UIEdgeInsets i);
    bool adjustsImageWhenHighlighted() const { return m_adjustsWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool a) { m_adjustsWhenHighlighted = a; }
    bool adjustsImageWhenDisabled() const { return m_adjustsWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool a) { m_adjustsWhenDisabled = a; }
    bool showsTouchWhenHighlighted() const { return m_showsTouch; }
    void setShowsTouchWhenHighlighted(bool s) { m_showsTouch = s; }

    virtual CGRect titleRectForContentRect(CGRect content) const;
    virtual CGRect imageRectForContentRect(CGRect content) const;
    CGRect contentRectForBounds(CGRect b) const {
        return UIEdgeInsetsInsetRect(b, m_contentInsets);
    }

    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override { return sizeThatFits({0, 0}); }
    void drawRect(CGRect dirty) override;

protected:
    void stateChanged() override;
    void drawBackground(CGContext* c, CGRect bounds) override;

private:
    template <class V>
    static const V* lookup(const std::map<unsigned, V>& values, unsigned state);
    void refreshParts();
    CGSize titleSize() const;
    CGSize imageSize() const;

    UIButtonType m_type = UIButtonTypeCustom;
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, fnd::Ref<UIColor>> m_titleColours;
    std::map<unsigned, fnd::Ref<UIImage>> m_images, m_backgrounds;
    fnd::Ref<UILabel> m_titleLabel;
    fnd::Ref<UIImageView> m_imageView;
    UIEdgeInsets m_contentInsets{}, m_titleInsets{}, m_imageInsets{};
    bool m_adjustsWhenHighlighted = true, m_adjustsWhenDisabled = true, m_showsTouch = false;
};
