#include "View/AnswerSheet/UIQuizEditAnswerSheetCell.h"

#include "Platform/Foundation/String.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"

UITableViewCell* UIQuizEditAnswerSheetCell::initWithStyleReuseIdentifier(
    UITableViewCellStyle style, const std::string& reuseIdentifier) {
    UITableViewCell::initWithStyleReuseIdentifier(style, reuseIdentifier);
    initData();
    initUI();
    return this;
}

void UIQuizEditAnswerSheetCell::addNumberLabel() {
    if (m_labelTag) return;
    m_labelTag = fnd::make<UILabel>();
    m_labelTag->initWithFrame(CGRectZero);
    m_labelTag->setTextAlignment(NSTextAlignmentCenter);
    m_labelTag->setLineBreakMode(NSLineBreakByWordWrapping);
    m_labelTag->setNumberOfLines(1);
    m_labelTag->setHidden(false);
    contentView()->addSubview(m_labelTag.get());
}

void UIQuizEditAnswerSheetCell::placeNumberLabel(CGFloat height) {
    if (m_labelTag) m_labelTag->setFrame({{kLabelX, 0}, {kLabelWidth, height}});
}

void UIQuizEditAnswerSheetCell::setHeight(CGFloat height) {
    CGRect f = frame();
    f.size.height = height;
    setFrame(f);
}

void UIQuizEditAnswerSheetCell::setIndex(int32_t row) {
    _iCellIndex = row;
    if (m_labelTag) m_labelTag->setText(fnd::stringWithFormat("%d.", row + 1));
}

void UIQuizEditAnswerSheetCell::setSelectedAnimated(bool selected, bool animated) {
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    UITableViewCell::setSelectedAnimated(selected, animated);
    setBackgroundColor(selected ? answersheet::rgb(121, 216, 250) : UIColor::whiteColor());
}

void UIQuizEditAnswerSheetCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    layoutView();
}
