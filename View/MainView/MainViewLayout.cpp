// The console on a window of any size (no smaller than the window's minimum): the header spans
// the width with its buttons at the right end, the menu column and the content area reach the
// bottom, and the screens in the content area lay out from their new bounds. Corner toasts
// sit in the menu column's empty foot, clear of every bar's buttons.
#include <algorithm>

#include "Library/LibOcCustom/EventMessageView.h"
#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/App/UIApplication.h"
#include "View/MainView/MainViewController.h"

void MainViewController::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    followViewSize();
}

void MainViewController::followViewSize() {
    if (!m_headMenu || !m_leftMenu || !m_contentView || !m_buttonArea) return;
    const CGSize size = view()->bounds().size;
    if (m_laidOutSize == size) return;  // viewDidLoad laid out for its size
    m_laidOutSize = size;

    CGRect head = m_headMenu->frame();
    head.size.width = size.width;
    m_headMenu->setFrame(head);
    CGRect buttons = m_buttonArea->frame();
    const bool tablet = UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad;
    buttons.origin.x = size.width - (tablet ? 40 : 5) - buttons.size.width;
    m_buttonArea->setFrame(buttons);

    const CGFloat top = CGRectGetMaxY(head);
    CGRect menu = m_leftMenu->frame();
    menu.size.height = std::max<CGFloat>(0, size.height - menu.origin.y);
    m_leftMenu->setFrame(menu);
    CGRect content = m_contentView->frame();
    content.size.height = std::max<CGFloat>(0, size.height - top);
    m_contentView->setFrame(content);
    menuViewResize(menu);  // the content's width and the screens in it
}

void MainViewController::placeCornerToasts() {
    fnd::Weak<MainViewController> weak(this);
    EventMessageView::shareInstance()->setCornerArea([weak]() -> std::optional<CGRect> {
        auto self = weak.lock();
        return self ? self->cornerToastArea() : std::nullopt;
    });
    // The notices' banners too: across the header they hid its Back buttons.
    UIApplication::sharedApplication()->setBannerPresenter([](const std::string& text) {
        EventMessageView* toast = EventMessageView::shareInstance();
        const bool same = toast->isShown() && toast->type() == EventMessageCornerToast &&
                          toast->message() == text;
        if (same) return;  // a raised hand's own toast already says it
        toast->setMessage(text);
        toast->showWithType(EventMessageCornerToast);
    });
}

// In window coordinates; none while the console is not on screen.
std::optional<CGRect> MainViewController::cornerToastArea() {
    if (!isViewLoaded() || !view()->window() || !m_leftMenu) return std::nullopt;
    const UIViewController* over = presentedViewController();
    if (over && over->modalPresentationStyle() == UIModalPresentationFullScreen) {
        // A screen presented over the console (the cloud box's), from the start of its slide
        // on: the middle of its top bar, clear of the Back at its left and the account at its
        // right. The console hides only once the slide ends; a notice placed meanwhile at
        // the console's corner would have stayed there, over the screen.
        const CGSize window = view()->window()->bounds().size;
        return CGRect{{window.width * 0.3, 0}, {window.width * 0.4, kPresentedBarHeight}};
    }
    if (m_broadcastView && m_broadcastView->isFullScreenMode()) {
        // The full screen covers the column: its lower right, above its tool bar. Narrower
        // than any window the full screen may shrink to, and held to the lower right edges as
        // it does, a notice stays whole inside it.
        const CGRect screen =
            m_broadcastView->convertRectToView(m_broadcastView->bounds(), nullptr);
        const CGFloat top = screen.origin.y + screen.size.height / 2;
        return CGRect{
            {screen.origin.x + screen.size.width * 0.6, top},
            {screen.size.width * 0.4,
             std::max<CGFloat>(0, CGRectGetMaxY(screen) - BroadcastView::kToolbarHeight - top)}};
    }
    const CGRect column = m_leftMenu->convertRectToView(m_leftMenu->bounds(), nullptr);
    CGFloat top = column.origin.y;
    for (const auto& button : m_leftMenu->buttons())
        if (!button->isHidden())
            top =
                std::max(top, CGRectGetMaxY(button->convertRectToView(button->bounds(), nullptr)));
    return CGRect{{column.origin.x, top},
                  {column.size.width, std::max<CGFloat>(0, CGRectGetMaxY(column) - top)}};
}
