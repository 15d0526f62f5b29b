#include "View/LoginView/ClassManageListViewCell.h"

#include "Platform/UIKit/Input/UIGestureRecognizer.h"

namespace {
constexpr CGFloat kButtonSide = 50;
}  // namespace

UIView* ClassManageListViewCell::initWithFrame(CGRect frame) {
    UIExtView::initWithFrame(frame);
    m_nameLabel->initWithFrame(CGRectZero);
    m_nameLabel->setUserInteractionEnabled(true);
    m_tapGesture->initWithTargetAction(this, &ClassManageListViewCell::nameTapped);
    m_tapGesture->setNumberOfTapsRequired(1);
    m_tapGesture->setNumberOfTouchesRequired(1);
    m_nameLabel->addGestureRecognizer(m_tapGesture.get());
    const auto pressed = UIImage::imageNamed("button_style1_pressed.png");
    m_saveButton->setFrame(CGRectZero);
    m_saveButton->setImageForState(UIImage::imageNamed("save.png"), UIControlStateNormal);
    m_saveButton->setBackgroundImageForState(pressed, UIControlStateHighlighted);
    m_saveButton->addTargetActionForControlEvents(this, &ClassManageListViewCell::savePressed,
                                                  UIControlEventTouchUpInside);
    m_deleteButton->setFrame(CGRectZero);
    m_deleteButton->setBackgroundImageForState(UIImage::imageNamed("button_delete_normal.png"),
                                               UIControlStateNormal);
    m_deleteButton->setBackgroundImageForState(pressed, UIControlStateHighlighted);
    m_deleteButton->addTargetActionForControlEvents(this, &ClassManageListViewCell::deletePressed,
                                                    UIControlEventTouchUpInside);
    addSubview(m_nameLabel.get());
    addSubview(m_saveButton.get());
    addSubview(m_deleteButton.get());
    return this;
}

void ClassManageListViewCell::layoutSubviews() {
    UIExtView::layoutSubviews();
    const CGSize size = bounds().size;
    const CGFloat buttonsTop = (size.height - kButtonSide) / 2;
    const CGFloat deleteLeft = size.width - 10 - kButtonSide;
    const CGFloat saveLeft = deleteLeft - 10 - kButtonSide;
    m_deleteButton->setFrame(CGRectMake(deleteLeft, buttonsTop, kButtonSide, kButtonSide));
    m_saveButton->setFrame(CGRectMake(saveLeft, buttonsTop, kButtonSide, kButtonSide));
    m_nameLabel->setFrame(
        CGRectMake(10, 4, std::max<CGFloat>(0, saveLeft - 5 - 10), size.height - 8));
}

void ClassManageListViewCell::nameTapped(UIGestureRecognizer*) {
    if (auto* d = m_delegate.get()) d->renameClassPressed(m_nameLabel->text());
}

void ClassManageListViewCell::savePressed() {
    if (auto* d = m_delegate.get()) d->saveButtonPressed(m_nameLabel->text());
}

void ClassManageListViewCell::deletePressed() {
    if (auto* d = m_delegate.get()) d->deleteButtonPressed(m_nameLabel->text());
}
