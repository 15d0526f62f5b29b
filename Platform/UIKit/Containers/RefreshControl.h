// uik::RefreshControl: pull-to-refresh on a scroll view. A drag that starts at the top (or,
// for the footer, at the bottom) and is released after pulling more than 60 pt starts
// refreshing and calls the action once, until headerEndRefreshing / footerEndRefreshing.
// It listens to the scroll view's pan recogniser, so the scroll view's delegate stays free, and
// makes the scroll view always bounce vertically, so a list shorter than its view can be pulled.
// The scroll view keeps the control's indicator view; callers keep the control. Main thread.
#pragma once

#include "Platform/UIKit/Containers/UIScrollView.h"
#include "Platform/UIKit/Controls/UILabel.h"

#include <functional>

namespace uik {

class RefreshControl : public NSObject {
public:
    static constexpr CGFloat kPullDistance = 60;

    static fnd::Ref<RefreshControl> addHeaderWithAction(UIScrollView* scrollView,
                                                        std::function<void()> action);
    void addFooterWithAction(std::function<void()> action) { m_footerAction = std::move(action); }
    void headerEndRefreshing();
    void footerEndRefreshing();
    void setFooterHidden(bool h) { m_footerHidden = h; }
    bool isHeaderRefreshing() const { return m_headerRefreshing; }
    bool isFooterRefreshing() const { return m_footerRefreshing; }

private:
    void panned(UIGestureRecognizer* pan);
    fnd::Weak<UIScrollView> m_scrollView;
    std::function<void()> m_headerAction, m_footerAction;
    fnd::Ref<UILabel> m_status;
    bool m_headerRefreshing = false, m_footerRefreshing = false, m_footerHidden = false;
    bool m_startedAtTop = false, m_startedAtBottom = false;
};

}  // namespace uik
