#include "View/Whiteboard/WBToolbarButtons.h"

#include "Platform/Graphics/Path.h"

namespace {

constexpr CGFloat kGrey130 = 130 / 255.0;

fnd::Ref<UIImage> EndImage() {
    fnd::Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

}  // namespace

UIView* WBWidthButton::initWithFrame(CGRect frame) {
    UIButton::initWithFrame(frame);
    // Each bar starts 3 points below the previous one and is one point thicker.
    mWidthRectArray = {CGRectMake(2, 4, 28, 2), CGRectMake(2, 9, 28, 3), CGRectMake(2, 15, 28, 4),
                       CGRectMake(2, 22, 28, 5)};
    setSelectRow(mnSelRow);
    return this;
}

void WBWidthButton::setSelectRow(int row) {
    mnSelRow = row;
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(kImageSide, kImageSide), false, 1);
    CGContext* c = UIGraphicsGetCurrentContext();
    c->setStrokeColorWithColor(UIColor::blackColor().get());
    c->setFillColorWithColor(UIColor::blackColor().get());
    c->setLineWidth(1);
    c->setShouldAntialias(true);
    for (size_t i = 0; i < mWidthRectArray.size(); ++i) {
        c->addPath(
            UIBezierPath::bezierPathWithRoundedRectCornerRadius(mWidthRectArray[i], 0.5)->CGPath());
        c->drawPath(int(i) == row ? kCGPathFillStroke : kCGPathStroke);
    }
    setImageForState(EndImage(), UIControlStateNormal);
}

void WBWidthButton::setSelectRowWithCountSelectWidth(const int* widths, int count, int width) {
    for (int i = 0; i < count; ++i) {
        if (widths[i] == width) {
            setSelectRow(i);
            return;
        }
    }
}

UIView* WBColorButton::initWithFrame(CGRect frame) {
    UIButton::initWithFrame(frame);
    setColor(UIColor::redColor());
    return this;
}

void WBColorButton::setColor(fnd::Ref<UIColor> color) {
    mClr = std::move(color);
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(32, 32), false, 1);
    CGContext* c = UIGraphicsGetCurrentContext();
    c->setShouldAntialias(true);
    c->setLineWidth(2);
    c->setRGBStrokeColor(kGrey130, kGrey130, kGrey130, 1);
    c->strokeRect(CGRectMake(0, 0, 32, 32));
    c->setFillColorWithColor(mClr.get());
    c->fillRect(CGRectMake(2, 2, 28, 28));
    setImageForState(EndImage(), UIControlStateNormal);
}
