// ColorPickerDlg: a popup with a colour wheel over a swatch of the colour picked so far
// (red at first); OK hands the colour to the block, Cancel hands nothing back; both close
// the dialog. Main thread only.
#pragma once

#include <functional>

#include "Library/LibOcCustom/CPopupView.h"
#include "Platform/UIKit/Extras/ColorWheelView.h"

class ColorPickerDlg : public CPopupView {
public:
    UIView* initWithFrame(CGRect frame) override;

    void setColorClickBlock(std::function<void(UIColor*)> b) { m_colorClickBlock = std::move(b); }
    const std::function<void(UIColor*)>& colorClickBlock() const { return m_colorClickBlock; }
    UIColor* selectedColor() const { return m_selectedColor.get(); }
    UIView* selectedColorView() const { return m_selectedColorView.get(); }
    uik::ColorWheelView* pickerView() const { return m_pickerView.get(); }

    void colorChanged();
    void clickedItem(NSInteger index) override;

private:
    fnd::Ref<BaseView> createPickerView();

    fnd::Ref<UIColor> m_selectedColor = UIColor::redColor();
    fnd::Ref<UIView> m_selectedColorView;
    fnd::Ref<uik::ColorWheelView> m_pickerView;
    std::function<void(UIColor*)> m_colorClickBlock;
};
