#include "View/AnswerSheet/UILineWidthCtrl.h"

void UILineWidthCtrl::viewDidLoad() {
    m_lineWidth = fnd::make<UILineWidth>();
    m_lineWidth->initWithFrame({{0, 0}, {200, 240}});
    fnd::Weak<UILineWidthCtrl> self(this);
    m_lineWidth->setLineWidthBlock([self](int32_t index) {
        if (auto me = self.lock(); me && me->lineWidthBlock) me->lineWidthBlock(index);
    });
    setView(m_lineWidth.get());
}
