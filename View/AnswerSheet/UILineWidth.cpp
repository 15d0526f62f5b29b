#include "View/AnswerSheet/UILineWidth.h"

#include <string>

#include "View/AnswerSheet/AnswerSheetStyle.h"

namespace {
constexpr int kWidthPanelMargin = 12, kWidthButtonGap = 6;
}

int32_t UILineWidth::lineWidthWithIndex(int32_t index) {
    return index >= 1 && index <= kButtons ? 2 * index : 0;
}

UIView* UILineWidth::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::whiteColor());
    const int height = static_cast<int>((frame.size.height - 42) / 4);
    for (int32_t i = 0; i < kButtons; ++i) {
        const std::string stem = "linewidth" + std::to_string(lineWidthWithIndex(i + 1));
        auto b = UIButton::buttonWithType(UIButtonTypeCustom);
        b->setImageForState(UIImage::imageNamed(stem + "_normal.png"), UIControlStateNormal);
        auto lit = UIImage::imageNamed(stem + "_highlight.png");
        b->setImageForState(lit, UIControlStateHighlighted);
        b->setImageForState(lit, UIControlStateSelected | UIControlStateHighlighted);
        b->setImageForState(UIImage::imageNamed(stem + "_selected.png"), UIControlStateSelected);
        b->setTag(kFirstTag + i);
        b->setTranslatesAutoresizingMaskIntoConstraints(false);
        b->addTargetActionForControlEvents(this, &UILineWidth::evTouchUpInside,
                                           UIControlEventTouchUpInside);
        addSubview(b.get());
        UIView* line = b.get();
        answersheet::constrain(this, {"H:|-m-[line]-m-|", "V:|-top-[line(==h)]"}, UIK_VIEWS(line),
                               {{"m", kWidthPanelMargin},
                                {"top", kWidthPanelMargin + i * (height + kWidthButtonGap)},
                                {"h", height}});
        m_buttons[static_cast<size_t>(i)] = b;
    }
    m_buttons[0]->setSelected(true);
    return this;
}

UIButton* UILineWidth::button(int32_t index) const {
    return index >= 1 && index <= kButtons ? m_buttons[static_cast<size_t>(index - 1)].get()
                                           : nullptr;
}

void UILineWidth::setCurrentWidthIndex(int32_t index) {
    if (UIButton* b = button(index)) evTouchUpInside(b);
}

void UILineWidth::evTouchUpInside(NSObject* sender) {
    auto* tapped = dynamic_cast<UIButton*>(sender);
    if (!tapped) return;
    for (const auto& b : m_buttons) b->setSelected(b.get() == tapped);
    if (lineWidthBlock) lineWidthBlock(static_cast<int32_t>(tapped->tag() - kFirstTag + 1));
}
