// ColorPickerViewController: the options' colour editor: a colour wheel filling the screen and
// a swatch of the current colour at the right of the navigation bar. Every movement of the
// wheel is reported live through the change callback. Made by the silence-message editor's
// segue each time; main thread only.
#pragma once

#include <functional>

#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Extras/ColorWheelView.h"

class ColorPickerViewController : public UIViewController {
public:
    static constexpr CGSize kSwatchSize{60, 25};
    static constexpr CGFloat kMargin = 20;
    using ColorBlock = std::function<void(UIColor*)>;

    ColorPickerViewController* init() override;
    void loadView() override;
    void viewDidLoad() override;

    void setColorInit(fnd::Ref<UIColor> colour) { m_colorInit = std::move(colour); }
    UIColor* colorInit() const { return m_colorInit.get(); }
    void setDidChangeColorBlock(ColorBlock block) { m_didChangeColorBlock = std::move(block); }
    // The wheel moved: the swatch and the callback take its colour.
    void colorChanged();

    uik::ColorWheelView* colorPicker() const { return m_colorPicker.get(); }
    UIView* currentColorView() const { return m_currrentColorView.get(); }

private:
    fnd::Ref<UIView> m_currrentColorView;
    fnd::Ref<uik::ColorWheelView> m_colorPicker;
    ColorBlock m_didChangeColorBlock;
    fnd::Ref<UIColor> m_colorInit;
};
