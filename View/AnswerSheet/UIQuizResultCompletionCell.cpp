#include "View/AnswerSheet/UIQuizResultCompletionCell.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/String.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"

namespace {

fnd::Ref<BaseView> side() {
    auto view = fnd::make<BaseView>();
    view->initWithFrame(CGRectZero);
    return view;
}

}  // namespace

void UIQuizResultCompletionCell::setCurrentBlankCount(int32_t count) {
    m_blankCount = count;
    initUI();
}

// Built only once the blank count is known.
void UIQuizResultCompletionCell::initUI() {
    if (m_blankCount <= 0 || m_stuContentView) return;
    addLabels();
    m_stuContentView = side();
    m_teaContentView = side();
    for (int32_t i = 1; i <= m_blankCount; ++i) {
        auto number = fnd::make<BaseLabel>();
        number->initWithFrame(CGRectZero);
        number->setTextAlignment(NSTextAlignmentCenter);
        number->setNumberOfLines(1);
        number->setTextColor(UIColor::grayColor());
        number->setText(fnd::stringWithFormat("(%d).", i));
        auto student = answerLabel(UIColor::blackColor());
        auto correct = answerLabel(answersheet::correctAnswerColour());
        m_stuContentView->addSubview(number.get());
        m_stuContentView->addSubview(student.get());
        m_teaContentView->addSubview(correct.get());
        stuArrayLabel.push_back(number);
        stuArrayAnswer.push_back(student);
        teaArrayAnswer.push_back(correct);
    }
    contentView()->addSubview(m_stuContentView.get());
    contentView()->addSubview(m_teaContentView.get());
}

// The student's lines stop at their side's edge, so they never run under the correct ones.
void UIQuizResultCompletionCell::layoutView() {
    if (!m_stuContentView) return;
    const CGFloat height = getHeight();
    setHeight(height);
    placeLabels(height);
    m_stuContentView->setFrame({{kStudentX, 0}, {kSideWidth, height}});
    m_teaContentView->setFrame({{kCorrectX, 0}, {kSideWidth, height}});
    const CGRect cell = frame();
    const CGFloat width = std::max<CGFloat>(
        0, std::trunc(cell.origin.x + cell.size.width - kRightMargin) - kTextWidthLoss);
    const CGFloat studentWidth = std::min(width, kSideWidth - kBlankLabelWidth);
    for (size_t i = 0; i < stuArrayAnswer.size(); ++i) {
        const CGFloat step = kBlankHeight * static_cast<CGFloat>(i);
        stuArrayLabel[i]->setFrame({{0, kBlankTop + step}, {kBlankLabelWidth, kBlankLabelHeight}});
        stuArrayAnswer[i]->setFrame(
            {{kBlankLabelWidth, kTextTop + step}, {studentWidth, kTextHeight}});
        teaArrayAnswer[i]->setFrame({{0, kTextTop + step}, {width, kTextHeight}});
    }
}

void UIQuizResultCompletionCell::setStuContent(const std::vector<std::string>& texts) {
    const bool fits = texts.size() == stuArrayAnswer.size();
    for (size_t i = 0; i < stuArrayAnswer.size(); ++i)
        stuArrayAnswer[i]->setText(fits ? texts[i] : std::string());
}

void UIQuizResultCompletionCell::setTeaContent(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < teaArrayAnswer.size(); ++i)
        teaArrayAnswer[i]->setText(i < texts.size() ? texts[i] : std::string());
}

void UIQuizResultCompletionCell::hideTeaAns() {
    if (m_teaContentView) m_teaContentView->setHidden(true);
}

void UIQuizResultCompletionCell::clearAnswers() {
    setStuContent({});
    setTeaContent({});
    if (m_teaContentView) m_teaContentView->setHidden(false);
}
