#include "View/AnswerSheet/UIColorMoreCtrl.h"

#include "View/AnswerSheet/AnswerSheetStyle.h"

void UIColorMoreCtrl::viewDidLoad() {
    m_viewColorMore = fnd::make<UIColorMore>();
    m_viewColorMore->initWithFrame(answersheet::isPad() ? CGRect{{0, 0}, {480, 535}}
                                                        : CGRect{{0, 0}, {230, 270}});
    fnd::Weak<UIColorMoreCtrl> self(this);
    m_viewColorMore->setColorClickBlock([self](UIColor* colour) {
        if (auto me = self.lock(); me && me->colorClickBlock) me->colorClickBlock(colour);
    });
    m_viewColorMore->setColorMoreClickBlock([self] {
        if (auto me = self.lock(); me && me->colorMoreClickBlock) me->colorMoreClickBlock();
    });
    setView(m_viewColorMore.get());
}
