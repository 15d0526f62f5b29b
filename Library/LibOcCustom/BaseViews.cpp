#include "Library/LibOcCustom/BaseViews.h"

UIView* BaseView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::clearColor());
    return this;
}

UIView* BaseLabel::initWithFrame(CGRect frame) {
    UILabel::initWithFrame(frame);
    setBackgroundColor(UIColor::clearColor());
    return this;
}
