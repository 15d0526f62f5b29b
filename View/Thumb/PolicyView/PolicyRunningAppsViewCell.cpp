#include "View/Thumb/PolicyView/PolicyRunningAppsViewCell.h"

#include "Platform/UIKit/UIKit.h"

namespace {
fnd::Ref<BaseLabel> makeLabel(fnd::Ref<UIColor> colour) {
    auto label = fnd::make<BaseLabel>();
    label->initWithFrame(CGRectZero);
    label->setTextColor(std::move(colour));
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}
}  // namespace

UIView* PolicyRunningAppsViewCell::initWithFrame(CGRect frame) {
    UIExtView::initWithFrame(frame);
    setBackgroundColor(UIColor::whiteColor());
    m_appIconView = fnd::make<BaseImageView>();
    m_appIconView->initWithFrame(CGRectZero);
    m_appIconView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_appNameLabel = makeLabel(UIColor::blackColor());
    m_appStatusLabel = makeLabel(UIColor::darkGrayColor());
    for (UIView* v :
         {static_cast<UIView*>(m_appIconView.get()), static_cast<UIView*>(m_appNameLabel.get()),
          static_cast<UIView*>(m_appStatusLabel.get())})
        addSubview(v);
    m_iconObserver = fnd::make<AppIconObserver>();
    m_iconObserver->initWithImageView(m_appIconView.get());

    const auto views = UIK_VIEWS(m_appIconView, m_appNameLabel, m_appStatusLabel);
    for (const char* format :
         {"H:|-10-[m_appIconView(==16)]-10-[m_appNameLabel(==200)]-10-[m_appStatusLabel]-10-|",
          "V:|-3-[m_appNameLabel]-3-|", "V:|-3-[m_appStatusLabel]-3-|", "V:[m_appIconView(==16)]"})
        addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            format, 0, {}, views));
    addConstraint(
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            m_appIconView.get(), NSLayoutAttributeCenterY, NSLayoutRelationEqual,
            m_appNameLabel.get(), NSLayoutAttributeCenterY, 1, 0)
            .get());
    return this;
}

void PolicyRunningAppsViewCell::setAppName(const std::string& name) {
    m_appNameLabel->setText(name);
}

void PolicyRunningAppsViewCell::setAppStatus(const std::string& status) {
    m_appStatusLabel->setText(status);
}

void PolicyRunningAppsViewCell::setApplicationData(ApplicationData* application) {
    m_appNameLabel->setText(application ? application->name() : "");
    m_iconObserver->setApplicationData(application);
}
