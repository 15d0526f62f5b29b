// The result bubble of an essay question on the quiz paper: the student's text above the
// correct one. Main thread only.
#pragma once

#include <string>

#include "Library/LibOcCustom/BaseViews.h"

class QuizPaperAlertEssayResult : public UIView {
public:
    UIView* initWithFrame(CGRect frame) override;
    void setAnswerWithTeacherAnsAndStudentAns(const std::string& teacher,
                                              const std::string& student);

    UILabel* studentLabel() const { return m_stuContent.get(); }
    UILabel* correctLabel() const { return m_teaContent.get(); }

private:
    fnd::Ref<BaseLabel> m_stuContent;
    fnd::Ref<BaseLabel> m_teaContent;
};
