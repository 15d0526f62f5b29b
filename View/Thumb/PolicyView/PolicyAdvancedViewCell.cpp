#include "View/Thumb/PolicyView/PolicyAdvancedViewCell.h"

#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/PolicyView/PolicyStyle.h"
#include "View/Thumb/ThumbStyle.h"

namespace {
fnd::Ref<BaseLabel> makeLabel() {
    auto label = fnd::make<BaseLabel>();
    label->initWithFrame(CGRectZero);
    label->setTextColor(UIColor::blackColor());
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}
}  // namespace

UIView* PolicyAdvancedViewCell::initWithFrame(CGRect frame) {
    UIExtView::initWithFrame(frame);
    m_arrConstraints.clear();
    return this;
}

void PolicyAdvancedViewCell::setCellType(int64_t type) {
    if (type == kItem) {
        setFooter(false);
        layoutItem();
    } else if (type == kFooter) {
        setFooter(true);
        layoutFooter();
    }
}

void PolicyAdvancedViewCell::setPkgName(const std::string& name) {
    if (m_nameLabel) m_nameLabel->setText(name);
}

void PolicyAdvancedViewCell::setFooterName(const std::string& text) {
    if (m_footerLabel) m_footerLabel->setText(text);
}

void PolicyAdvancedViewCell::deleteButtonPressed() {
    THUMB_LOG("policy anvanced deleteButtonPressed");
    fnd::Ref<PolicyAdvancedViewCell> keep(this);
    if (auto* d = m_delegate.get()) d->deleteButtonPressed(m_nameLabel ? m_nameLabel->text() : "");
}

// A reused row may change layout, so each layout starts from an empty cell.
void PolicyAdvancedViewCell::clearLayout() {
    removeConstraints(m_arrConstraints);
    m_arrConstraints.clear();
    for (UIView* v :
         {static_cast<UIView*>(m_footerLabel.get()), static_cast<UIView*>(m_nameLabel.get()),
          static_cast<UIView*>(m_deleteButton.get())})
        if (v) v->removeFromSuperview();
    m_footerLabel = nullptr;
    m_nameLabel = nullptr;
    m_deleteButton = nullptr;
}

void PolicyAdvancedViewCell::addConstraintsWithFormat(const std::string& format,
                                                      const uik::ViewsDictionary& views) {
    auto made =
        NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(format, 0, {}, views);
    addConstraints(made);
    m_arrConstraints.insert(m_arrConstraints.end(), made.begin(), made.end());
}

void PolicyAdvancedViewCell::layoutItem() {
    clearLayout();
    m_nameLabel = makeLabel();
    addSubview(m_nameLabel.get());
    m_deleteButton = BaseButton::button();
    m_deleteButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_deleteButton->setImageForState(policy_style::fittedImage("button_delete_normal.png"),
                                     UIControlStateNormal);
    m_deleteButton->setBackgroundImageForState(thumb::stretchable("button_style1_pressed.png", 12),
                                               UIControlStateHighlighted);
    m_deleteButton->addTargetActionForControlEvents(
        this, &PolicyAdvancedViewCell::deleteButtonPressed, UIControlEventTouchUpInside);
    addSubview(m_deleteButton.get());
    const auto views = UIK_VIEWS(m_nameLabel, m_deleteButton);
    addConstraintsWithFormat("H:|-10-[m_nameLabel]-5-[m_deleteButton(==50)]-10-|", views);
    addConstraintsWithFormat("V:|-4-[m_nameLabel]-4-|", views);
    addConstraintsWithFormat("V:[m_deleteButton(==50)]", views);
    auto centre =
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            m_deleteButton.get(), NSLayoutAttributeCenterY, NSLayoutRelationEqual, this,
            NSLayoutAttributeCenterY, 1, 0);
    addConstraint(centre.get());
    m_arrConstraints.push_back(centre);
}

void PolicyAdvancedViewCell::layoutFooter() {
    clearLayout();
    m_footerLabel = makeLabel();
    m_footerLabel->setText(kInitialFooterText);
    addSubview(m_footerLabel.get());
    const auto views = UIK_VIEWS(m_footerLabel);
    addConstraintsWithFormat("H:|-10-[m_footerLabel]-10-|", views);
    addConstraintsWithFormat("V:|-4-[m_footerLabel]-4-|", views);
}
