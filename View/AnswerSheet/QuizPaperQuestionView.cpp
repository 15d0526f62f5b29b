#include "View/AnswerSheet/QuizPaperQuestionView.h"

#include "Platform/Foundation/String.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"
#include "View/AnswerSheet/QuizPaperMarker.h"

UIView* QuizPaperQuestionView::initWithFrame(CGRect frame) {
    BaseView::initWithFrame(frame);
    pX = static_cast<float>(frame.origin.x);
    pY = static_cast<float>(frame.origin.y);
    m_quesBtn = UIButton::buttonWithType(UIButtonTypeSystem);
    m_scoreBtn = UIButton::buttonWithType(UIButtonTypeSystem);
    m_scoreBtn->setTitleForState("0", UIControlStateNormal);
    m_scoreBtn->setTitleColorForState(QuizPaperMarker::scoreColour(), UIControlStateNormal);
    for (UIButton* b : {m_quesBtn.get(), m_scoreBtn.get()})
        b->titleLabel()->setFont(UIFont::systemFontOfSize(QuizPaperMarker::kFontSize));
    m_quesBtn->setBackgroundImageForState(
        answersheet::stretchable("ques_button_style_normal.png", QuizPaperMarker::kCap),
        UIControlStateNormal);
    m_quesBtn->setBackgroundImageForState(
        answersheet::stretchable("ques_score_style.png", QuizPaperMarker::kCap),
        UIControlStateHighlighted);
    m_scoreBtn->setBackgroundImageForState(
        answersheet::stretchable("ques_score_style.png", QuizPaperMarker::kCap),
        UIControlStateNormal);
    m_quesBtn->setFrame({{pX, pY}, {QuizPaperMarker::kQuestionWidth, QuizPaperMarker::kHeight}});
    m_scoreBtn->setFrame({{pX + QuizPaperMarker::kQuestionWidth, pY},
                          {QuizPaperMarker::kScoreSide, QuizPaperMarker::kHeight}});
    addSubview(m_quesBtn.get());
    addSubview(m_scoreBtn.get());
    return this;
}

void QuizPaperQuestionView::setTestQuestionAndIndex(AQuestion* question, int32_t position) {
    m_Question = question;
    m_quesIndex = position;
    m_quesBtn->setTag(position);
    m_scoreBtn->setTag(position);
    if (!question) return;
    m_scoreBtn->setTitleForState(fnd::stringWithFormat("%d", static_cast<int>(question->m_fScore)),
                                 UIControlStateNormal);
    m_quesBtn->setImageForState(QuizPaperMarker::buttonImage(*question), UIControlStateNormal);
}

bool QuizPaperQuestionView::touchInsideView(CGPoint p) const {
    const CGRect f = frame();
    return p.x >= f.origin.x && p.x <= f.origin.x + f.size.width && p.y >= f.origin.y &&
           p.y <= f.origin.y + f.size.height;
}

void QuizPaperQuestionView::show() { answersheet::addToKeyRoot(this); }
