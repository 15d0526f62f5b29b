// The colour popup's palette: 36 colour buttons in six rows of six and a more-colours button
// that runs the action its owner gives it. A chosen colour goes to the delegate and is marked;
// the palette never changes the canvas. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "Platform/UIKit/UIKit.h"

class WBColorSelectDelegate {
public:
    virtual ~WBColorSelectDelegate() = default;
    virtual void colorSelected(UIColor* color) = 0;
};

class WBColorSelectButton : public UIButton {
public:
    UIView* initWithFrame(CGRect frame) override;
    // Draws the normal, highlighted and selected images: one swatch, three outlines.
    void setButtonColor(fnd::Ref<UIColor> color);
    UIColor* getButtonColor() const { return mBtnColor.get(); }

    CGRect titleRectForContentRect(CGRect content) const override;
    CGRect imageRectForContentRect(CGRect content) const override;

private:
    fnd::Ref<UIColor> mBtnColor;
    int mnContentMargin = 8;
};

class WBColorSelectView : public UIView {
public:
    static constexpr int kColumns = 6;
    static constexpr int kRows = 6;

    // The 36 palette colours, row by row; the handwriting tools' colour panel shows them too.
    static constexpr int kPaletteSize = kColumns * kRows;
    static fnd::Ref<UIColor> paletteColour(int index);

    UIView* initWithFrame(CGRect frame) override;

    void setSelectColor(const UIColor* color);
    static bool isTheSameColorWidthSecondColor(const UIColor* a, const UIColor* b);
    CGRect getContentSize() const { return CGRectMake(0, 0, mnViewWidth, mnViewHeight); }

    void buttonColorSelect(NSObject* sender);
    void btnMoreClicked();

    void setColorSelectDelegate(WBColorSelectDelegate* d) { colorSelectDelegate = d; }
    WBColorSelectDelegate* getColorSelectDelegate() const { return colorSelectDelegate; }
    void setBtnMoreClocked(std::function<void()> action) { btnMoreClocked = std::move(action); }
    const std::function<void()>& getBtnMoreClocked() const { return btnMoreClocked; }

    const std::vector<fnd::Ref<WBColorSelectButton>>& colorButtons() const { return marrayButton; }
    UIButton* moreColorButton() const { return mMoreColorButton.get(); }
    WBColorSelectButton* lastSelectedButton() const { return mLastSelectedButton; }

private:
    std::vector<fnd::Ref<WBColorSelectButton>> marrayButton;
    int mnViewWidth = 0, mnViewHeight = 0;
    fnd::Ref<UIButton> mMoreColorButton;
    WBColorSelectButton* mLastSelectedButton = nullptr;
    WBColorSelectDelegate* colorSelectDelegate = nullptr;
    std::function<void()> btnMoreClocked;
};
