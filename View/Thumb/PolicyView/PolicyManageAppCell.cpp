#include "View/Thumb/PolicyView/PolicyManageAppCell.h"

#include "Platform/UIKit/UIKit.h"

UIView* PolicyManageAppCell::initWithFrame(CGRect frame) {
    UIExtView::initWithFrame(frame);
    createView();
    return this;
}

void PolicyManageAppCell::createView() {
    setBackgroundColor(UIColor::whiteColor());
    m_appIconView = fnd::make<BaseImageView>();
    m_appIconView->initWithFrame(CGRectZero);
    m_appIconView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_appNameLabel = fnd::make<BaseLabel>();
    m_appNameLabel->initWithFrame(CGRectZero);
    m_appNameLabel->setTextColor(UIColor::blackColor());
    m_appNameLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(m_appIconView.get());
    addSubview(m_appNameLabel.get());
    m_iconObserver = fnd::make<AppIconObserver>();
    m_iconObserver->initWithImageView(m_appIconView.get());

    const auto views = UIK_VIEWS(m_appIconView, m_appNameLabel);
    addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
        "H:|-10-[m_appIconView(==16)]-5-[m_appNameLabel]-0-|", 0, {}, views));
    addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
        "V:|-3-[m_appNameLabel]-3-|", 0, {}, views));
    addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
        "V:[m_appIconView(==16)]", 0, {}, views));
    addConstraint(
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            m_appIconView.get(), NSLayoutAttributeCenterY, NSLayoutRelationEqual,
            m_appNameLabel.get(), NSLayoutAttributeCenterY, 1, 0)
            .get());
}

void PolicyManageAppCell::setApplicationData(ApplicationData* application) {
    m_appNameLabel->setText(application ? application->name() : "");
    m_iconObserver->setApplicationData(application);
}
