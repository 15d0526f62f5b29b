#include "View/AnswerSheet/QuizPaperAlertTrueFalse.h"

#include "Platform/Foundation/Notification.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"

UIView* QuizPaperAlertTrueFalse::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_frame = frame;
    b_isTeaResult = false;
    return this;
}

void QuizPaperAlertTrueFalse::setIsTeaResult(bool result) {
    b_isTeaResult = result;
    createView();
}

fnd::Ref<UIButton> QuizPaperAlertTrueFalse::makeButton(NSInteger tag, const char* normal,
                                                       const char* selected) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setTag(tag);
    button->setImageForState(UIImage::imageNamed(normal), UIControlStateNormal);
    button->setImageForState(UIImage::imageNamed(selected), UIControlStateSelected);
    if (b_isTeaResult)
        answersheet::setStyle2Backgrounds(button.get());
    else
        answersheet::setStyle1Backgrounds(button.get());
    button->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    button->addTargetActionForControlEvents(this, &QuizPaperAlertTrueFalse::evTouchUpInside,
                                            UIControlEventTouchUpInside);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(button.get());
    return button;
}

void QuizPaperAlertTrueFalse::createView() {
    if (m_btnTrue) return;
    answersheet::foldBackground(this, true);
    m_btnTrue = makeButton(kTrueTag, "rightsymbol", "rightsymbol_checked");
    m_btnFalse = makeButton(kFalseTag, "errosymbol", "errosymbol_checked");
    UIView* tick = m_btnTrue.get();
    UIView* cross = m_btnFalse.get();
    answersheet::constrain(this,
                           {"V:|-4-[tick(==64)]-4-|", "V:|-4-[cross(==64)]-4-|",
                            "H:|-4-[tick(==64)]-4-[cross(==64)]-4-|"},
                           UIK_VIEWS(tick, cross));
}

void QuizPaperAlertTrueFalse::show(bool tick, bool cross) {
    if (!m_btnTrue) return;
    m_btnTrue->setSelected(tick);
    m_btnFalse->setSelected(cross);
}

void QuizPaperAlertTrueFalse::evTouchUpInside(NSObject* sender) {
    auto* button = dynamic_cast<UIButton*>(sender);
    if (b_isTeaResult || !button) return;
    const bool yes = button->tag() == kTrueTag;
    if (!yes && button->tag() != kFalseTag) return;
    if (yes)
        setAnswerCorrect();
    else
        setAnswerWrong();
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        "alertTrueFalseClicked", this, {{"index", m_Index}, {"bool", yes}});
}
