#include "View/Options/ColorPickerViewController.h"

#include "Platform/UIKit/Controllers/UIBarButtonItem.h"

ColorPickerViewController* ColorPickerViewController::init() {
    UIViewController::init();
    return this;
}

void ColorPickerViewController::loadView() {
    UIViewController::loadView();
    view()->setBackgroundColor(UIColor::whiteColor());
    m_colorPicker = fnd::make<uik::ColorWheelView>();
    m_colorPicker->initWithFrame(CGRectInset(view()->bounds(), kMargin, kMargin));
    m_colorPicker->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                       UIViewAutoresizingFlexibleHeight);
    view()->addSubview(m_colorPicker.get());
}

void ColorPickerViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    setEdgesForExtendedLayout(UIRectEdgeNone);
    m_currrentColorView = fnd::make<UIView>();
    m_currrentColorView->initWithFrame({{0, 0}, kSwatchSize});
    auto swatchItem = fnd::make<UIBarButtonItem>();
    swatchItem->initWithCustomView(m_currrentColorView.get());
    navigationItem()->setRightBarButtonItem(swatchItem.get());
    if (m_colorInit) m_colorPicker->setColor(m_colorInit);
    m_currrentColorView->setBackgroundColor(fnd::Ref<UIColor>(m_colorPicker->color()));
    m_colorPicker->onChange([weak = fnd::Weak<ColorPickerViewController>(this)](UIColor*) {
        if (auto me = weak.lock()) me->colorChanged();
    });
}

void ColorPickerViewController::colorChanged() {
    fnd::Ref<UIColor> colour(m_colorPicker->color());
    m_currrentColorView->setBackgroundColor(colour);
    if (m_didChangeColorBlock) m_didChangeColorBlock(colour.get());
}
