#include "View/Thumb/SidePanelHolder.h"

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Core/CALayer.h"

namespace thumb {

fnd::Ref<SidePanelHolder> holdPanel(CGRect frame, UIView* panel, std::function<void()> back) {
    auto holder = fnd::make<SidePanelHolder>();
    holder->initWithFrame(frame);
    holder->setBackgroundColor(UIColor::clearColor());
    holder->setAutoresizesSubviews(true);
    const CGFloat width = frame.size.width;

    holder->m_bar = fnd::make<UIView>();
    holder->m_bar->initWithFrame({{0, 0}, {width, SidePanelHolder::kBarHeight}});
    holder->m_bar->setBackgroundColor(UIColor::colorWithWhiteAlpha(0.97, 1));
    holder->m_bar->layer()->setBorderWidth(1);
    holder->m_bar->layer()->setBorderColor(UIColor::colorWithWhiteAlpha(0.82, 1).get());
    holder->m_bar->layer()->setCornerRadius(6);
    holder->m_bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    holder->addSubview(holder->m_bar.get());

    holder->m_back = UIButton::buttonWithType(UIButtonTypeSystem);
    holder->m_back->setTitleForState("\u2039 " + oc::localizedText("btn_back"),
                                     UIControlStateNormal);
    holder->m_back->titleLabel()->setFont(UIFont::systemFontOfSize(17));
    holder->m_back->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    holder->m_back->setFrame({{8, 2}, {120, SidePanelHolder::kBarHeight - 4}});
    fnd::Weak<SidePanelHolder> weak(holder.get());
    holder->m_back->addActionForControlEvents(
        [weak](UIControl*) {
            if (auto self = weak.lock()) self->goBack();
        },
        UIControlEventTouchUpInside);
    holder->m_bar->addSubview(holder->m_back.get());

    holder->m_panel = panel;
    panel->setFrame(SidePanelHolder::panelFrame(frame));
    panel->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    holder->addSubview(panel);
    holder->m_onBack = std::move(back);
    return holder;
}

}  // namespace thumb
