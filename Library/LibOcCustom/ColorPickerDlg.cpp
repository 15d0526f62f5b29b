#include "Library/LibOcCustom/ColorPickerDlg.h"

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"

namespace {
constexpr NSInteger kCancelIndex = 0;
constexpr CGFloat kSwatchHeight = 30;
}  // namespace

UIView* ColorPickerDlg::initWithFrame(CGRect frame) {
    CPopupView::initWithFrame(frame);
    setTitle(oc::localizedText("shareboard_color"));
    setItems({oc::localizedText("btn_cancel"), oc::localizedText("btn_ok")});
    auto picker = createPickerView();
    setView(picker.get());
    m_selectedColorView->setBackgroundColor(m_selectedColor);
    m_pickerView->setColor(m_selectedColor);
    return this;
}

fnd::Ref<BaseView> ColorPickerDlg::createPickerView() {
    auto container = fnd::make<BaseView>();
    container->initWithFrame(CGRectZero);
    m_selectedColorView = fnd::make<UIView>();
    m_selectedColorView->initWithFrame(CGRectZero);
    m_pickerView = fnd::make<uik::ColorWheelView>();
    m_pickerView->initWithFrame(CGRectZero);
    container->addSubview(m_selectedColorView.get());
    container->addSubview(m_pickerView.get());
    UIView* swatch = m_selectedColorView.get();
    uik::makeConstraints(swatch, [&](uik::ConstraintMaker& make) {
        make.left().equalTo(container->leftAnchor()).offset(20);
        make.top().equalTo(container->topAnchor()).offset(10);
        make.right().equalTo(container->rightAnchor()).offset(-20);
        make.height().equalTo(kSwatchHeight);
    });
    uik::makeConstraints(m_pickerView.get(), [&](uik::ConstraintMaker& make) {
        make.left().equalTo(container->leftAnchor()).offset(10);
        make.right().equalTo(container->rightAnchor()).offset(-10);
        make.bottom().equalTo(container->bottomAnchor()).offset(-10);
        make.top().equalTo(swatch->bottomAnchor());
    });
    fnd::Weak<ColorPickerDlg> weak(this);
    m_pickerView->onChange([weak](UIColor*) {
        if (auto self = weak.lock()) self->colorChanged();
    });
    return container;
}

void ColorPickerDlg::colorChanged() {
    m_selectedColor = m_pickerView->color();
    m_selectedColorView->setBackgroundColor(m_selectedColor);
}

void ColorPickerDlg::clickedItem(NSInteger index) {
    fnd::Ref<ColorPickerDlg> keep(this);
    if (index != kCancelIndex && m_colorClickBlock) m_colorClickBlock(m_selectedColor.get());
    dismiss();
}
