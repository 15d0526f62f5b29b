#include "View/Whiteboard/WBColorSelectView.h"

#include <array>
#include <cstdint>

#include "Platform/Foundation/Bundle.h"
#include "View/Whiteboard/WBButtonStyle.h"

namespace {

constexpr CGFloat kPaletteGap = 4;
constexpr CGFloat kSwatchSide = 64;  // the drawn image, shown shrunk into the button
constexpr CGFloat kSwatchLine = 4;

struct Rgb {
    uint8_t r, g, b;
};

// Row by row: pale, light, full, dark and darker hues, then greys from white to black.
constexpr std::array<Rgb, 36> kPalette = {{
    {255, 255, 192}, {192, 255, 192}, {192, 255, 255}, {255, 192, 255}, {192, 192, 255},
    {255, 192, 192}, {255, 255, 64},  {64, 255, 64},   {64, 255, 255},  {255, 64, 255},
    {64, 64, 255},   {255, 64, 64},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},
    {255, 0, 255},   {0, 0, 255},     {255, 0, 0},     {160, 160, 0},   {0, 160, 0},
    {0, 160, 160},   {160, 0, 160},   {0, 0, 160},     {160, 0, 0},     {96, 96, 0},
    {0, 96, 0},      {0, 96, 96},     {96, 0, 96},     {0, 0, 96},      {96, 0, 0},
    {255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {96, 96, 96},    {32, 32, 32},
    {0, 0, 0},
}};

fnd::Ref<UIColor> ColorOf(Rgb c) {
    return UIColor::colorWithRedGreenBlueAlpha(c.r / 255.0, c.g / 255.0, c.b / 255.0, 1);
}

fnd::Ref<UIImage> OutlinedSwatch(CGContext* c, Rgb outline) {
    c->setRGBStrokeColor(outline.r / 255.0, outline.g / 255.0, outline.b / 255.0, 1);
    c->strokeRect(CGRectMake(0, 0, kSwatchSide, kSwatchSide));
    return UIGraphicsGetImageFromCurrentImageContext();
}

}  // namespace

fnd::Ref<UIColor> WBColorSelectView::paletteColour(int index) {
    return index >= 0 && index < kPaletteSize ? ColorOf(kPalette[static_cast<size_t>(index)])
                                              : nullptr;
}

UIView* WBColorSelectButton::initWithFrame(CGRect frame) {
    UIButton::initWithFrame(frame);
    setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    setContentVerticalAlignment(UIControlContentVerticalAlignmentTop);
    imageView()->setContentMode(UIViewContentModeScaleToFill);  // the 64-point swatch shrunk whole
    return this;
}

CGRect WBColorSelectButton::titleRectForContentRect(CGRect) const { return CGRectZero; }

CGRect WBColorSelectButton::imageRectForContentRect(CGRect) const {
    return CGRectInset(bounds(), mnContentMargin, mnContentMargin);
}

void WBColorSelectButton::setButtonColor(fnd::Ref<UIColor> color) {
    mBtnColor = std::move(color);
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(kSwatchSide, kSwatchSide), false, 1);
    CGContext* c = UIGraphicsGetCurrentContext();
    c->setLineWidth(kSwatchLine);
    c->setShouldAntialias(true);
    c->setFillColorWithColor(mBtnColor.get());
    c->fillRect(CGRectMake(kSwatchLine, kSwatchLine, kSwatchSide - 2 * kSwatchLine,
                           kSwatchSide - 2 * kSwatchLine));
    setImageForState(OutlinedSwatch(c, {130, 130, 130}), UIControlStateNormal);
    setImageForState(OutlinedSwatch(c, {255, 226, 148}), UIControlStateHighlighted);
    setImageForState(OutlinedSwatch(c, {242, 148, 54}), UIControlStateSelected);
    UIGraphicsEndImageContext();
}

UIView* WBColorSelectView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    const CGFloat s = wbstyle::isPad() ? 64 : 40;
    for (size_t k = 0; k < kPalette.size(); ++k) {
        const CGFloat column = CGFloat(k % kColumns), row = CGFloat(k / kColumns);
        auto button = fnd::make<WBColorSelectButton>();
        button->initWithFrame(CGRectMake(kPaletteGap + column * (s + kPaletteGap),
                                         kPaletteGap + row * (s + kPaletteGap), s, s));
        button->setButtonColor(ColorOf(kPalette[k]));
        button->addTargetActionForControlEvents(this, &WBColorSelectView::buttonColorSelect,
                                                UIControlEventTouchUpInside);
        addSubview(button.get());
        marrayButton.push_back(button);
    }
    mnViewWidth = int(kColumns * s + (kColumns + 1) * kPaletteGap);
    const CGFloat moreTop = kPaletteGap + kRows * (s + kPaletteGap);
    mnViewHeight = int(moreTop + s + kPaletteGap);
    mMoreColorButton = UIButton::buttonWithType(UIButtonTypeCustom);
    mMoreColorButton->setTitleForState(NSLocalizedString("shareboard_morecolor"),
                                       UIControlStateNormal);
    mMoreColorButton->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    wbstyle::setStretchedBackgrounds(mMoreColorButton.get(), wbstyle::kPlainButton, true);
    mMoreColorButton->setFrame(CGRectMake(kPaletteGap, moreTop, mnViewWidth - 2 * kPaletteGap, s));
    mMoreColorButton->addTargetActionForControlEvents(this, &WBColorSelectView::btnMoreClicked,
                                                      UIControlEventTouchUpInside);
    addSubview(mMoreColorButton.get());
    setFrame(CGRectMake(frame.origin.x, frame.origin.y, mnViewWidth, mnViewHeight));
    return this;
}

bool WBColorSelectView::isTheSameColorWidthSecondColor(const UIColor* a, const UIColor* b) {
    return a && b && a->red() == b->red() && a->green() == b->green() && a->blue() == b->blue() &&
           a->alpha() == b->alpha();
}

void WBColorSelectView::setSelectColor(const UIColor* color) {
    for (const fnd::Ref<WBColorSelectButton>& b : marrayButton) {
        const bool same = isTheSameColorWidthSecondColor(b->getButtonColor(), color);
        b->setSelected(same);
        if (same) mLastSelectedButton = b.get();
    }
}

void WBColorSelectView::buttonColorSelect(NSObject* sender) {
    auto* button = dynamic_cast<WBColorSelectButton*>(sender);
    if (!button) return;
    if (colorSelectDelegate) colorSelectDelegate->colorSelected(button->getButtonColor());
    if (mLastSelectedButton) mLastSelectedButton->setSelected(false);
    mLastSelectedButton = button;
    button->setSelected(true);
}

void WBColorSelectView::btnMoreClicked() {
    if (btnMoreClocked) btnMoreClocked();
}
