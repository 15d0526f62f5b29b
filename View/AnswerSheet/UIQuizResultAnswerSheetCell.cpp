#include "View/AnswerSheet/UIQuizResultAnswerSheetCell.h"

#include <algorithm>

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/String.h"

namespace {

fnd::Ref<UILabel> centredLineLabel() {
    auto label = fnd::make<UILabel>();
    label->initWithFrame(CGRectZero);
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setLineBreakMode(NSLineBreakByWordWrapping);
    label->setNumberOfLines(1);
    label->setHidden(false);
    return label;
}

}  // namespace

UITableViewCell* UIQuizResultAnswerSheetCell::initWithStyleReuseIdentifier(
    UITableViewCellStyle style, const std::string& reuseIdentifier) {
    UITableViewCell::initWithStyleReuseIdentifier(style, reuseIdentifier);
    setSelectionStyle(UITableViewCellSelectionStyleNone);  // a row answers no selection
    initData();
    initUI();
    return this;
}

void UIQuizResultAnswerSheetCell::addLabels() {
    if (m_labelTag) return;
    m_labelTag = centredLineLabel();
    m_labelScore = centredLineLabel();
    setScore(_iQsScore);
    contentView()->addSubview(m_labelTag.get());
    contentView()->addSubview(m_labelScore.get());
}

void UIQuizResultAnswerSheetCell::placeLabels(CGFloat height) {
    if (!m_labelTag) return;
    m_labelTag->setFrame({{kLabelX, 0}, {kLabelWidth, height}});
    m_labelScore->setFrame({{bounds().size.width - kScoreWidth, 0}, {kScoreWidth, height}});
}

void UIQuizResultAnswerSheetCell::setHeight(CGFloat height) {
    CGRect f = frame();
    f.size.height = height;
    setFrame(f);
}

fnd::Ref<BaseLabel> UIQuizResultAnswerSheetCell::answerLabel(fnd::Ref<UIColor> colour) {
    auto label = fnd::make<BaseLabel>();
    label->initWithFrame(CGRectZero);
    label->setTextAlignment(NSTextAlignmentLeft);
    label->setLineBreakMode(NSLineBreakByWordWrapping);
    label->setNumberOfLines(0);
    label->setTextColor(std::move(colour));
    return label;
}

void UIQuizResultAnswerSheetCell::setIndex(int32_t row) {
    _iCellIndex = row;
    if (m_labelTag) m_labelTag->setText(fnd::stringWithFormat("%d.", row + 1));
}

void UIQuizResultAnswerSheetCell::setScore(int32_t score) {
    _iQsScore = std::max(0, score);
    if (m_labelScore)
        m_labelScore->setText(oc::localizedFormat("IDS_ANSWERSHEET_STUDENT_SCORE", _iQsScore));
}

void UIQuizResultAnswerSheetCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    layoutView();
}

void UIQuizResultAnswerSheetCell::prepareForReuse() {
    UITableViewCell::prepareForReuse();
    clearAnswers();
    setScore(0);
}
