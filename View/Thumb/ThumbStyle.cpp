#include "View/Thumb/ThumbStyle.h"

#include <cstdarg>
#include <cstdio>

#include "Library/LibComm/Log.h"
#include "Library/LibOcCustom/StringSize.h"
#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/UIKit.h"

namespace thumb {

namespace {
constexpr unsigned kLogLevel = 3, kLogModule = 10;
constexpr CGFloat kBarButtonPadding = 40;
// Between a bar button's picture and its title, which some pictures fill to their edge; taken
// from the padding.
constexpr CGFloat kIconGap = 8;
}  // namespace

void log(const char* function, unsigned line, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    OCLog::PrintLogWithLevelModeFileFunctionLineFormat(kLogLevel, kLogModule, __FILE__, function,
                                                       line, "%s", text);
}

bool isTablet() {
    return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad;
}

fnd::Ref<UIColor> grey(int level) {
    const double v = level / 255.0;
    return UIColor::colorWithRedGreenBlueAlpha(v, v, v, 1);
}

fnd::Ref<UIImage> stretchable(const std::string& name, CGFloat inset) {
    auto image = UIImage::imageNamed(name);
    return image ? image->resizableImageWithCapInsetsResizingMode({inset, inset, inset, inset},
                                                                  UIImageResizingModeStretch)
                 : nullptr;
}

fnd::Ref<BaseImageView> makeBar() {
    auto bar = fnd::make<BaseImageView>();
    bar->initWithFrame(CGRectZero);
    bar->setUserInteractionEnabled(true);
    bar->setOpaque(true);
    bar->setBackgroundColor(grey(247));
    auto top = fnd::make<BaseView>();
    top->initWithFrame({{0, 0}, {0, 1}});
    top->setBackgroundColor(grey(190));
    top->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    bar->addSubview(top.get());
    return bar;
}

fnd::Ref<BaseView> makeLine() {
    auto line = fnd::make<BaseView>();
    line->initWithFrame(CGRectZero);
    line->setBackgroundColor(grey(190));
    return line;
}

fnd::Ref<BaseButton> makeBarButton(const std::string& title, const std::string& image,
                                   CGFloat fontSize, NSInteger tag) {
    auto button = BaseButton::button();
    button->setTitleForState(title, UIControlStateNormal);
    button->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(fontSize));
    button->setImageForState(UIImage::imageNamed(image), UIControlStateNormal);
    // Picture and title each give half the gap, so the pair stays centred.
    button->setImageEdgeInsets(UIEdgeInsetsMake(0, -kIconGap / 2, 0, kIconGap / 2));
    button->setTitleEdgeInsets(UIEdgeInsetsMake(0, kIconGap / 2, 0, -kIconGap / 2));
    button->setBackgroundImageForState(stretchable("button_style1_pressed.png", 12),
                                       UIControlStateHighlighted);
    button->setTag(tag);
    return button;
}

CGFloat barButtonWidth(BaseButton* button, CGFloat fontSize) {
    return barButtonWidthFor(button->titleForState(UIControlStateNormal),
                             button->imageForState(UIControlStateNormal), fontSize);
}

// The title plus the padding, and room for the picture beside it.
CGFloat barButtonWidthFor(const std::string& title, const UIImage* image, CGFloat fontSize) {
    return StringSize::sizeForStringWithFontFontSize(title, UIFont::systemFontOfSize(fontSize),
                                                     fontSize)
               .width +
           kBarButtonPadding + (image ? image->size().width : 0);
}

}  // namespace thumb
