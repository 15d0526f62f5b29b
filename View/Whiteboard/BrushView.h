// BrushView: a row of the five pen buttons reporting the chosen pen by its index. The drawing
// frame lists its pens in a menu grid instead; this strip is kept for hosts that want a row.
// Main thread only.
#pragma once

#include <array>

#include "Platform/UIKit/UIKit.h"

class BrushViewDelegate {
public:
    virtual ~BrushViewDelegate() = default;
    virtual void brushViewItemSelected(int index) = 0;
};

class BrushView : public UIView {
public:
    static constexpr int kPens = 5;

    UIView* initWithFrame(CGRect frame) override;
    int getViewWidth() const { return mnViewWidth; }
    int getViewHeight() const { return mnViewHeight; }
    void resetItemSelected();
    void setItemSelected(int index);
    void set_delegate(BrushViewDelegate* d) { _delegate = d; }
    UIButton* penButton(int index) const { return mBrushButtonArray[size_t(index)].get(); }

private:
    void penClicked(NSObject* sender);

    std::array<fnd::Ref<UIButton>, kPens> mBrushButtonArray;
    int mnContentMargin = 4, mnButtonInsetMargin = 4, mnButtonsGap = 4;
    int mnViewWidth = 0, mnViewHeight = 0, mnItemHeight = 0, mnItemWidth = 0;
    BrushViewDelegate* _delegate = nullptr;
};
