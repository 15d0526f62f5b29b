// The line-width list of the width popup: four bar buttons, each drawing a bar as thick as the
// width it stands for. A pressed bar is passed on to the view's delegate and then marked; the
// view never changes the canvas. Main thread only.
#pragma once

#include <array>

#include "Platform/UIKit/UIKit.h"

class widthSelectButtonClick {
public:
    virtual ~widthSelectButtonClick() = default;
    virtual void widthSelectedWidthRow(int width, int row) = 0;
};

class WBWidthSelectButton : public UIButton {
public:
    UIView* initWithFrame(CGRect frame) override;
    void setDrawWidth(int width);
    int drawWidth() const { return m_drawWidth; }
    void setWidthSelectedDelegate(widthSelectButtonClick* d) { widthSelectedDelegate = d; }

    CGRect titleRectForContentRect(CGRect content) const override;
    CGRect imageRectForContentRect(CGRect content) const override;

private:
    void clicked();

    int nMargin = 4;
    int m_drawWidth = 10;
    widthSelectButtonClick* widthSelectedDelegate = nullptr;
};

class WidthSelectView : public UIView, public widthSelectButtonClick {
public:
    static constexpr int kBars = 4;

    UIView* initWithFrame(CGRect frame) override;

    // Counts above the four bars are cut to four.
    void setWidthArrayCountWidthSelectWidth(const int* widths, int count, int selectedWidth);
    void getWidthArrayCount(int* widths, int count) const;
    void setSelectWidth(int width);
    void setSelectRow(int row);

    void widthSelectedWidthRow(int width, int row) override;
    void setWidthSelectedDelegate(widthSelectButtonClick* d) { widthSelectedDelegate = d; }
    widthSelectButtonClick* getWidthSelectedDelegate() const { return widthSelectedDelegate; }
    WBWidthSelectButton* bar(int row) const { return marrayButtons[size_t(row)].get(); }

private:
    std::array<fnd::Ref<WBWidthSelectButton>, kBars> marrayButtons;
    widthSelectButtonClick* widthSelectedDelegate = nullptr;
};
