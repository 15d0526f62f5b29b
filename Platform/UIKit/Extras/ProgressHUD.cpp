#include "Platform/UIKit/Extras/ProgressHUD.h"

#include "Platform/UIKit/Core/CALayer.h"

namespace uik {

namespace {
constexpr CGFloat kCornerRadius = 10;
constexpr CGFloat kLabelHeight = 20;
}  // namespace

fnd::Ref<ProgressHUD> ProgressHUD::showHUDAddedToViewAnimated(UIView* view, bool) {
    if (!view) return nullptr;
    auto hud = fnd::make<ProgressHUD>();
    hud->initWithFrame(view->bounds());
    hud->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    hud->setBackgroundColor(UIColor::clearColor());
    hud->setOpaque(false);
    hud->m_box = fnd::make<UIView>();
    hud->m_box->initWithFrame({{0, 0}, {kBoxSide, kBoxSide}});
    hud->m_box->setBackgroundColor(UIColor::colorWithWhiteAlpha(0, 0.8));
    hud->m_box->layer()->setCornerRadius(kCornerRadius);
    hud->addSubview(hud->m_box.get());
    hud->m_indicator = fnd::make<UIActivityIndicatorView>();
    hud->m_indicator->initWithActivityIndicatorStyle(UIActivityIndicatorViewStyleWhiteLarge);
    hud->m_box->addSubview(hud->m_indicator.get());
    hud->m_indicator->startAnimating();
    hud->m_label = fnd::make<UILabel>();
    hud->m_label->initWithFrame(CGRectZero);
    hud->m_label->setTextColor(UIColor::whiteColor());
    hud->m_label->setFont(UIFont::boldSystemFontOfSize(13));
    hud->m_label->setTextAlignment(NSTextAlignmentCenter);
    hud->m_box->addSubview(hud->m_label.get());
    view->addSubview(hud.get());
    return hud;
}

ProgressHUD* ProgressHUD::HUDForView(UIView* view) {
    if (!view) return nullptr;
    const auto& subs = view->subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (auto* hud = dynamic_cast<ProgressHUD*>(it->get())) return hud;
    }
    return nullptr;
}

bool ProgressHUD::hideHUDForViewAnimated(UIView* view, bool) {
    ProgressHUD* hud = HUDForView(view);
    if (!hud) return false;
    hud->m_indicator->stopAnimating();
    hud->removeFromSuperview();
    return true;
}

void ProgressHUD::setLabelText(const std::string& t) {
    m_label->setText(t);
    setNeedsLayout();
}

void ProgressHUD::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect b = bounds();
    m_box->setFrame(
        {{(b.size.width - kBoxSide) / 2, (b.size.height - kBoxSide) / 2}, {kBoxSide, kBoxSide}});
    const CGSize s = m_indicator->frame().size;
    const bool labelled = !m_label->text().empty();
    const CGFloat y =
        labelled ? (kBoxSide - s.height - kLabelHeight) / 2 : (kBoxSide - s.height) / 2;
    m_indicator->setFrame({{(kBoxSide - s.width) / 2, y}, s});
    m_label->setFrame({{4, y + s.height + 4}, {kBoxSide - 8, kLabelHeight}});
    m_label->setHidden(!labelled);
}

}  // namespace uik
