#include "View/AnswerSheet/QuizPaperAlertCompletionResult.h"

#include "Platform/Foundation/String.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"

namespace {
constexpr CGFloat kResultRowInset = 5, kResultFontSize = 16;

fnd::Ref<BaseLabel> resultAnswerLabel(fnd::Ref<UIColor> colour) {
    auto made = answersheet::label("", kResultFontSize, std::move(colour));
    made->setTextAlignment(NSTextAlignmentLeft);
    made->setLineBreakMode(NSLineBreakByWordWrapping);
    made->setNumberOfLines(0);
    return made;
}

void pinResultEdge(UIView* host, UIView* a, NSLayoutAttribute aAttr, UIView* b,
                   NSLayoutAttribute bAttr, CGFloat constant = 0) {
    host->addConstraint(
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            a, aAttr, NSLayoutRelationEqual, b, bAttr, 1, constant)
            .get());
}
}  // namespace

UIView* QuizPaperAlertCompletionResult::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_blankCount = 0;
    answersheet::foldBackground(this, true);
    return this;
}

void QuizPaperAlertCompletionResult::setBlankCount(int n) {
    if (m_container) return;
    m_blankCount = n;
    createView();
}

void QuizPaperAlertCompletionResult::createView() {
    m_container = fnd::make<UIView>();
    m_container->initWithFrame(CGRectZero);
    m_container->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(m_container.get());
    UIView* container = m_container.get();
    answersheet::constrain(this, {"H:|-0-[container]-0-|", "V:|-0-[container]-0-|"},
                           UIK_VIEWS(container));
    UIView* previous = nullptr;
    for (int i = 0; i < m_blankCount; ++i) {
        m_rows.push_back(makeRow(i));
        placeRow(m_rows.back().get(), previous, i);
        previous = m_rows.back().get();
    }
}

fnd::Ref<UIView> QuizPaperAlertCompletionResult::makeRow(int i) {
    auto row = fnd::make<UIView>();
    row->initWithFrame(CGRectZero);
    row->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto number =
        answersheet::label(fnd::stringWithFormat("(%d).", i + 1), 17, UIColor::grayColor());
    number->setTextAlignment(NSTextAlignmentCenter);
    number->setLineBreakMode(NSLineBreakByWordWrapping);
    auto student = resultAnswerLabel(UIColor::blackColor());
    auto correct = resultAnswerLabel(answersheet::correctAnswerColour());
    stuArrayAnswer.push_back(student);
    teaArrayAnswer.push_back(correct);
    for (UIView* v : {static_cast<UIView*>(number.get()), static_cast<UIView*>(student.get()),
                      static_cast<UIView*>(correct.get())})
        row->addSubview(v);
    answersheet::constrain(row.get(),
                           {"H:|-0-[number(==30)]-0-[student]-0-[correct]-0-|",
                            "V:|-0-[number]-0-|", "V:|-0-[student]-0-|", "V:|-0-[correct]-0-|"},
                           UIK_VIEWS(number, student, correct));
    pinResultEdge(row.get(), student.get(), NSLayoutAttributeWidth, correct.get(),
                  NSLayoutAttributeWidth);
    return row;
}

// Every row keeps at least one line, so no row is squeezed away by another's slack.
void QuizPaperAlertCompletionResult::placeRow(UIView* row, UIView* previous, int i) {
    UIView* c = m_container.get();
    c->addSubview(row);
    answersheet::constrain(c, {"V:[row(>=h)]"}, UIK_VIEWS(row),
                           {{"h", UIFont::systemFontOfSize(kResultFontSize)->lineHeight()}});
    pinResultEdge(c, row, NSLayoutAttributeLeading, c, NSLayoutAttributeLeading, kResultRowInset);
    pinResultEdge(c, row, NSLayoutAttributeTrailing, c, NSLayoutAttributeTrailing,
                  -kResultRowInset);
    const bool last = i == m_blankCount - 1;
    if (!previous)
        pinResultEdge(c, row, NSLayoutAttributeTop, c, NSLayoutAttributeTop, kResultRowInset);
    else
        pinResultEdge(c, row, NSLayoutAttributeTop, previous, NSLayoutAttributeBottom,
                      last ? kResultRowInset : 0);
    if (last)
        pinResultEdge(c, row, NSLayoutAttributeBottom, c, NSLayoutAttributeBottom,
                      -kResultRowInset);
}

void QuizPaperAlertCompletionResult::setTeaContent(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < teaArrayAnswer.size(); ++i)
        teaArrayAnswer[i]->setText(i < texts.size() ? texts[i] : std::string());
}

void QuizPaperAlertCompletionResult::setStuContent(const std::vector<std::string>& texts) {
    const bool matches = texts.size() == stuArrayAnswer.size();
    for (size_t i = 0; i < stuArrayAnswer.size(); ++i)
        stuArrayAnswer[i]->setText(matches && !texts[i].empty() ? texts[i] : kMissing);
}
