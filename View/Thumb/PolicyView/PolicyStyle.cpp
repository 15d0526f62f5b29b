#include "View/Thumb/PolicyView/PolicyStyle.h"

#include <cmath>

#include "Library/LibOcCustom/StringSize.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/ThumbStyle.h"

namespace policy_style {

CGFloat buttonWidthForTitle(const std::string& title, CGFloat fontSize) {
    const CGSize size = StringSize::sizeForStringWithFontFontSize(
        title, UIFont::systemFontOfSize(fontSize), fontSize);
    return std::trunc(size.width + 40);
}

UIButton* buttonWithTag(UIView* parent, NSInteger tag) {
    if (!parent) return nullptr;
    for (const auto& child : parent->subviews())
        if (auto* button = dynamic_cast<UIButton*>(child.get()); button && button->tag() == tag)
            return button;
    return nullptr;
}

void setStyle1Backgrounds(UIButton* button, bool normal) {
    if (normal)
        button->setBackgroundImageForState(thumb::stretchable("button_style1_normal.png", 12),
                                           UIControlStateNormal);
    button->setBackgroundImageForState(thumb::stretchable("button_style1_pressed.png", 12),
                                       UIControlStateHighlighted);
    button->setBackgroundImageForState(thumb::stretchable("button_style1_checked.png", 12),
                                       UIControlStateSelected);
    button->setBackgroundImageForState(thumb::stretchable("button_style1_disabled.png", 12),
                                       UIControlStateDisabled);
}

fnd::Ref<UIImage> fittedImage(const std::string& name) {
    constexpr CGFloat kWidest = 44;
    auto art = UIImage::imageNamed(name);
    if (!art || !art->CGImage() || art->size().width <= kWidest) return art;
    return UIImage::imageWithCGImageScaleOrientation(fnd::Ref<::CGImage>(art->CGImage()),
                                                     art->scale() * art->size().width / kWidest,
                                                     UIImageOrientationUp);
}

fnd::Ref<BaseButton> makeOptionButton(const std::string& title, NSInteger tag) {
    auto button = BaseButton::button();
    button->setTag(tag);
    button->setTitleForState(title, UIControlStateNormal);
    button->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    setStyle1Backgrounds(button.get(), true);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    return button;
}

HeadedList addHeadedList(UIView* area, const std::string& heading) {
    HeadedList made;
    made.heading = fnd::make<BaseLabel>();
    made.heading->initWithFrame(CGRectZero);
    made.heading->setFont(UIFont::systemFontOfSize(25));
    made.heading->setTextColor(UIColor::blackColor());
    made.heading->setText(heading);
    auto line = fnd::make<BaseView>();
    line->initWithFrame(CGRectZero);
    line->setBackgroundColor(UIColor::grayColor());
    made.list = fnd::make<UIExtScrollView>();
    made.list->initWithFrame(CGRectZero);
    made.list->setScrollType(0);
    made.list->setRowspace(2);
    made.list->setBackgroundColor(UIColor::whiteColor());
    UIView* heads = made.heading.get();
    UIView* list = made.list.get();
    for (UIView* v : {heads, static_cast<UIView*>(line.get()), list}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        area->addSubview(v);
    }
    const uik::ViewsDictionary views{{"heading", heads}, {"line", line.get()}, {"list", list}};
    for (const char* format : {"H:|-10-[heading]-10-|", "H:|-10-[line]-10-|", "H:|-10-[list]-10-|",
                               "V:|-0-[heading(==50)]-0-[line(==1)]-0-[list]-10-|"})
        area->addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            format, 0, {}, views));
    return made;
}

}  // namespace policy_style
