#include "View/AnswerSheet/UIQuizResultEssayCell.h"

#include "View/AnswerSheet/AnswerSheetStyle.h"

void UIQuizResultEssayCell::initUI() {
    addLabels();
    m_stuContent = answerLabel(UIColor::blackColor());
    m_teaContent = answerLabel(answersheet::correctAnswerColour());
    UIView* number = m_labelTag.get();
    UIView* student = m_stuContent.get();
    UIView* correct = m_teaContent.get();
    UIView* score = m_labelScore.get();
    for (UIView* v : {number, student, correct, score}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        if (!v->superview()) contentView()->addSubview(v);
    }
    answersheet::constrain(
        contentView(),
        {"H:|-5-[number(35)]-0-[student]-0-[correct(==student)]-0-[score(80)]-0-|",
         "V:|-0-[number]-0-|", "V:|-0-[student]-0-|", "V:|-0-[correct]-0-|", "V:|-0-[score]-0-|"},
        UIK_VIEWS(number, student, correct, score));
}

void UIQuizResultEssayCell::setStuContent(const std::string& text) { m_stuContent->setText(text); }

void UIQuizResultEssayCell::setTeaContent(const std::string& text) { m_teaContent->setText(text); }

void UIQuizResultEssayCell::hideTeaAns() { m_teaContent->setHidden(true); }

void UIQuizResultEssayCell::clearAnswers() {
    setStuContent("");
    setTeaContent("");
    m_teaContent->setHidden(false);
}
