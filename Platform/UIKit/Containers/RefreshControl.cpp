#include "Platform/UIKit/Containers/RefreshControl.h"

#include "Platform/UIKit/Input/UIGestureRecognizer.h"

namespace uik {

namespace {
constexpr CGFloat kStatusHeight = 30;
constexpr CGFloat kEdgeSlop = 1;
}  // namespace

fnd::Ref<RefreshControl> RefreshControl::addHeaderWithAction(UIScrollView* scrollView,
                                                             std::function<void()> action) {
    if (!scrollView) return nullptr;
    auto rc = fnd::make<RefreshControl>();
    rc->m_scrollView = scrollView;
    rc->m_headerAction = std::move(action);
    // A short or empty list can still be pulled to reload it.
    scrollView->setAlwaysBounceVertical(true);
    rc->m_status = fnd::make<UILabel>();
    rc->m_status->initWithFrame({{0, 0}, {scrollView->bounds().size.width, kStatusHeight}});
    rc->m_status->setTextAlignment(NSTextAlignmentCenter);
    rc->m_status->setTextColor(UIColor::grayColor());
    rc->m_status->setHidden(true);
    scrollView->addSubview(rc->m_status.get());
    scrollView->panGestureRecognizer()->addAction(
        [weak = fnd::Weak<RefreshControl>(rc.get())](UIGestureRecognizer* g) {
            if (auto me = weak.lock()) me->panned(g);
        });
    return rc;
}

void RefreshControl::panned(UIGestureRecognizer* g) {
    auto sv = m_scrollView.lock();
    if (!sv) return;
    auto* pan = static_cast<UIPanGestureRecognizer*>(g);
    const CGFloat y = sv->contentOffset().y;
    const CGFloat bottom =
        std::max<CGFloat>(0, sv->contentSize().height - sv->bounds().size.height);
    if (g->state() == UIGestureRecognizerStateBegan) {
        m_startedAtTop = y <= kEdgeSlop;
        m_startedAtBottom = y >= bottom - kEdgeSlop;
        return;
    }
    if (g->state() != UIGestureRecognizerStateEnded) return;
    const CGFloat pulled = pan->translationInView(sv.get()).y;
    if (m_startedAtTop && pulled > kPullDistance && m_headerAction && !m_headerRefreshing) {
        m_headerRefreshing = true;
        m_status->setText("Refreshing…");
        m_status->setFrame({{0, y}, {sv->bounds().size.width, kStatusHeight}});
        m_status->setHidden(false);
        fnd::Ref<RefreshControl> keep(this);
        m_headerAction();
    } else if (m_startedAtBottom && -pulled > kPullDistance && m_footerAction && !m_footerHidden &&
               !m_footerRefreshing) {
        m_footerRefreshing = true;
        fnd::Ref<RefreshControl> keep(this);
        m_footerAction();
    }
}

void RefreshControl::headerEndRefreshing() {
    m_headerRefreshing = false;
    if (m_status) m_status->setHidden(true);
}

void RefreshControl::footerEndRefreshing() { m_footerRefreshing = false; }

}  // namespace uik
