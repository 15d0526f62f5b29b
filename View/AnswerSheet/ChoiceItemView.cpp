#include "View/AnswerSheet/ChoiceItemView.h"

#include <algorithm>

#include "Platform/Foundation/Image.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/AnswerSheet/SurveyStyle.h"

namespace {
constexpr CGFloat kMarkSide = 48;
constexpr CGFloat kItemTextInset = 10;
constexpr CGFloat kButtonCap = 12;
constexpr CGFloat kItemMeasureHeight = 1e6;
}  // namespace

ChoiceItemView* ChoiceItemView::init() {
    initWithFrame(CGRectZero);
    initUI();
    return this;
}

void ChoiceItemView::initUI() {
    m_choiceButton = BaseButton::button();
    m_choiceButton->addTargetActionForControlEvents(this, &ChoiceItemView::itemButtonClicked,
                                                    UIControlEventTouchUpInside);
    m_choiceButton->addTargetActionForControlEvents(this, &ChoiceItemView::itemButtonHighlighted,
                                                    UIControlEventTouchDown);

    mLabel = fnd::make<UILabel>();
    mLabel->initWithFrame(CGRectZero);
    mLabel->setTextAlignment(NSTextAlignmentCenter);
    mLabel->setLineBreakMode(NSLineBreakByWordWrapping);
    mLabel->setNumberOfLines(0);
    mLabel->setUserInteractionEnabled(false);  // taps go through to the button

    setSelected(false);

    m_imageCorrect = fnd::make<BaseImageView>();
    m_imageCorrect->initWithImage(UIImage::imageNamed("survey_right.png"));

    addSubview(m_choiceButton.get());
    addSubview(m_imageCorrect.get());
    addSubview(mLabel.get());

    uik::makeConstraints(m_imageCorrect.get(), [&](uik::ConstraintMaker& make) {
        make.size().equalTo(CGSize{kMarkSide, kMarkSide});
        make.left().equalTo(leftAnchor());
        make.centerY().equalTo(centerYAnchor());
    });
    uik::makeConstraints(m_choiceButton.get(), [&](uik::ConstraintMaker& make) {
        make.top().equalTo(topAnchor());
        make.right().equalTo(rightAnchor());
        make.bottom().equalTo(bottomAnchor());
        make.left().equalTo(m_imageCorrect->rightAnchor());
    });
    uik::makeConstraints(mLabel.get(), [&](uik::ConstraintMaker& make) {
        make.edges()
            .equalTo(m_choiceButton.get())
            .insets(
                UIEdgeInsetsMake(kItemTextInset, kItemTextInset, kItemTextInset, kItemTextInset));
    });
    m_imageCorrect->setHidden(true);
}

void ChoiceItemView::setSelected(bool selected) {
    m_selected = selected;
    mLabel->setTextColor(selected ? UIColor::whiteColor() : UIColor::blackColor());
    m_choiceButton->setBackgroundImageForState(
        survey_style::stretchedImage(
            selected ? "button_orange_normal.png" : "button_gray_normal.png", kButtonCap),
        UIControlStateNormal);
    m_choiceButton->setBackgroundImageForState(
        survey_style::stretchedImage(
            selected ? "button_orange_pressed.png" : "button_gray_pressed.png", kButtonCap),
        UIControlStateHighlighted);
}

void ChoiceItemView::setTitle(const std::string& title) { mLabel->setText(title); }

std::string ChoiceItemView::title() const { return mLabel->text(); }

void ChoiceItemView::setItemEnabled(bool enabled) { m_choiceButton->setEnabled(enabled); }

bool ChoiceItemView::itemEnabled() const { return m_choiceButton->isEnabled(); }

void ChoiceItemView::showCorrectView(bool show) { m_imageCorrect->setHidden(!show); }

bool ChoiceItemView::correctViewShown() const { return !m_imageCorrect->isHidden(); }

CGFloat ChoiceItemView::heightForWidth(CGFloat width) const {
    const CGFloat textWidth = std::max<CGFloat>(width - kMarkSide - 2 * kItemTextInset, 1);
    return mLabel->sizeThatFits({textWidth, kItemMeasureHeight}).height + 2 * kItemTextInset;
}

void ChoiceItemView::itemButtonClicked() {
    if (m_itemClickedBlock) m_itemClickedBlock(this);
}
