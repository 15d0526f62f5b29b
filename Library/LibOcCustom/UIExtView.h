// UIExtView: the base cell of the reusable-cell grids. Its reuse identifier names the pool it
// waits in while off screen. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseViews.h"

class UIExtView : public BaseView {
public:
    UIExtView();
    UIView* initWithFrame(CGRect frame) override;
    UIExtView* initWithReuseIdentifier(const std::string& identifier);

    // The shared default identifier, made by the first initWithFrame of any cell; empty before.
    static const std::string& Identifier();

    const std::string& m_ReuseIdentifier() const { return m_reuseIdentifier; }
    void setM_ReuseIdentifier(const std::string& id) { m_reuseIdentifier = id; }
    bool m_isDown() const { return m_down; }
    void setM_isDown(bool down) { m_down = down; }
    UIView* m_FooterView() const { return m_footerView.get(); }
    void setM_FooterView(fnd::Ref<UIView> v) { m_footerView = std::move(v); }

    void setReceiveTouchViews(std::vector<fnd::Ref<UIView>> views) {
        m_receiveTouchViews = std::move(views);
    }
    bool ifReceiveTouchView(const UIView* v) const;

private:
    std::string m_reuseIdentifier;
    bool m_down = false;
    fnd::Ref<UIView> m_footerView;
    std::vector<fnd::Ref<UIView>> m_receiveTouchViews;
};
