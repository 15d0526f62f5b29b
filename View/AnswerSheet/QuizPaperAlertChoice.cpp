#include "View/AnswerSheet/QuizPaperAlertChoice.h"

#include <algorithm>
#include <string>

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Notification.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"

UIView* QuizPaperAlertChoice::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_frame = frame;
    b_isTeaResult = false;
    return this;
}

void QuizPaperAlertChoice::setIsTeaResult(bool result) {
    b_isTeaResult = result;
    createView();
}

void QuizPaperAlertChoice::createView() {
    if (m_btnChoices.front()) return;
    answersheet::foldBackground(this, true);
    uik::ViewsDictionary views;
    std::string row = "H:|";
    for (int32_t k = 0; k < kLetters; ++k) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setHidden(true);
        button->setTag(kFirstTag + k);
        button->setTitleForState(oc::localizedText(std::string(1, static_cast<char>('A' + k))),
                                 UIControlStateNormal);
        if (b_isTeaResult)
            answersheet::setStyle2Backgrounds(button.get());
        else
            answersheet::setStyle1Backgrounds(button.get());
        button->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
        button->addTargetActionForControlEvents(this, &QuizPaperAlertChoice::evTouchUpInside,
                                                UIControlEventTouchUpInside);
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(button.get());
        const std::string name = std::string("btn") + static_cast<char>('A' + k);
        views[name] = button.get();
        answersheet::constrain(this, {"V:|-4-[" + name + "(==64)]-4-|"}, views);
        row += "-4-[" + name + "(==64)]";
        m_btnChoices[static_cast<size_t>(k)] = button;
    }
    answersheet::constrain(this, {row}, views);
}

void QuizPaperAlertChoice::showSelected(UIButton* button, bool selected) {
    button->setSelected(selected);
    button->setTitleColorForState(selected ? UIColor::whiteColor() : UIColor::blackColor(),
                                  UIControlStateNormal);
}

void QuizPaperAlertChoice::setIndexAndCount(int32_t index, int32_t count) {
    m_index = index;
    m_count = count;
    for (int32_t k = 0; k < kLetters; ++k) {
        UIButton* b = m_btnChoices[static_cast<size_t>(k)].get();
        if (!b) continue;
        b->setHidden(k >= count);
        if (k >= count) {
            b->setSelected(false);
            b->setTitleColorForState(UIColor::whiteColor(), UIControlStateNormal);
        }
    }
}

void QuizPaperAlertChoice::setChoiceAnswer(const std::vector<int32_t>& chosen) {
    if (m_count < 1 || m_count > kLetters || !m_btnChoices.front()) return;
    for (int32_t k = 0; k < m_count; ++k)
        showSelected(m_btnChoices[static_cast<size_t>(k)].get(),
                     std::find(chosen.begin(), chosen.end(), k) != chosen.end());
}

void QuizPaperAlertChoice::evTouchUpInside(NSObject* sender) {
    auto* button = dynamic_cast<UIButton*>(sender);
    if (b_isTeaResult || !button) return;
    const NSInteger k = button->tag() - kFirstTag;
    if (k < 0 || k >= kLetters) return;
    showSelected(button, !button->isSelected());
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        "alertChoiceClicked", this, {{"index", m_index}, {"ans", static_cast<int32_t>(k)}});
}
