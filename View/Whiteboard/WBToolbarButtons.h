// The toolbar's two drawn buttons: the width button (four bars of growing thickness, the
// chosen one filled) and the colour button (a swatch of the current colour). Their owner
// updates them after a choice. Main thread only.
#pragma once

#include <array>

#include "Platform/UIKit/UIKit.h"
#include "View/Whiteboard/WBButtonStyle.h"

class WBWidthButton : public WBIconTitleButton {
public:
    static constexpr int kImageSide = 32;

    UIView* initWithFrame(CGRect frame) override;
    void setSelectRow(int row);
    // The first row whose width is `width`; none matching keeps the filled bar.
    void setSelectRowWithCountSelectWidth(const int* widths, int count, int width);
    int selectedRow() const { return mnSelRow; }

private:
    int mnSelRow = 2;
    std::array<CGRect, 4> mWidthRectArray{};
};

class WBColorButton : public WBIconTitleButton {
public:
    UIView* initWithFrame(CGRect frame) override;
    void setColor(fnd::Ref<UIColor> color);
    UIColor* color() const { return mClr.get(); }

private:
    fnd::Ref<UIColor> mClr;
};
