#include "View/AnswerSheet/QuizPaperAlertEssayResult.h"

#include "View/AnswerSheet/AnswerSheetStyle.h"

namespace {
fnd::Ref<BaseLabel> essayResultLabel(fnd::Ref<UIColor> colour) {
    auto made = answersheet::label("", 16, std::move(colour));
    made->setTextAlignment(NSTextAlignmentLeft);
    made->setLineBreakMode(NSLineBreakByWordWrapping);
    made->setNumberOfLines(0);
    return made;
}
}  // namespace

UIView* QuizPaperAlertEssayResult::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    auto background = answersheet::foldBackground(this, false);
    m_stuContent = essayResultLabel(UIColor::blackColor());
    m_teaContent = essayResultLabel(answersheet::correctAnswerColour());
    addSubview(m_stuContent.get());
    addSubview(m_teaContent.get());
    UIView* bg = background.get();
    UIView* student = m_stuContent.get();
    UIView* correct = m_teaContent.get();
    answersheet::constrain(this,
                           {"H:|-5-[bg]-5-|", "V:|-5-[bg]-5-|", "H:|-5-[student]-5-|",
                            "H:|-5-[correct]-5-|", "V:|-5-[student]-0-[correct]-5-|"},
                           UIK_VIEWS(bg, student, correct));
    return this;
}

void QuizPaperAlertEssayResult::setAnswerWithTeacherAnsAndStudentAns(const std::string& teacher,
                                                                     const std::string& student) {
    m_teaContent->setText(teacher);
    m_stuContent->setText(student);
}
