#include "Library/LibOcCustom/ImageThumbView.h"

#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

ImageThumbView* ImageThumbView::initWithReuseIdentifier(const std::string& identifier) {
    UIExtView::initWithReuseIdentifier(identifier);
    m_imageView = UIButton::buttonWithType(UIButtonTypeCustom);
    m_imageView->setFrame(CGRectZero);
    m_imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_imageView->addActionForControlEvents([this](UIControl* sender) { didTouch(sender); },
                                           UIControlEventTouchUpInside);
    addSubview(m_imageView.get());
    const uik::ViewsDictionary views{{"_imageView", m_imageView.get()}};
    for (const char* f : {"H:|-0-[_imageView]-0-|", "V:|-0-[_imageView]-0-|"}) {
        addConstraints(
            NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(f, 0, {}, views));
    }
    return this;
}

void ImageThumbView::didTouch(NSObject*) {
    if (m_cellClickBlock) m_cellClickBlock(m_index);
}
