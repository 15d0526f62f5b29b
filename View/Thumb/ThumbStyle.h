// What the list area's views share in their look: the views' log line, stretchable pictures,
// the grey of the bars and the bar buttons with a title and a picture. Main thread only.
#pragma once

#include <string>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseViews.h"

namespace thumb {

// The views log at level 3 in module 10.
void log(const char* function, unsigned line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
#define THUMB_LOG(...) ::thumb::log(__func__, __LINE__, __VA_ARGS__)

bool isTablet();
fnd::Ref<UIColor> grey(int level);
fnd::Ref<UIImage> stretchable(const std::string& name, CGFloat inset);

// A bar: grey 247 with a 1-point line of grey 190 along its top.
fnd::Ref<BaseImageView> makeBar();
// A thin grey separator of the bars.
fnd::Ref<BaseView> makeLine();
// A bar button: black title in the system font of `fontSize`, `image` a small gap before it,
// the pressed art as highlighted background; as wide as its title and picture plus 40
// (barButtonWidth), or as a title it does not show yet needs (barButtonWidthFor).
fnd::Ref<BaseButton> makeBarButton(const std::string& title, const std::string& image,
                                   CGFloat fontSize, NSInteger tag);
CGFloat barButtonWidth(BaseButton* button, CGFloat fontSize);
CGFloat barButtonWidthFor(const std::string& title, const UIImage* image, CGFloat fontSize);

}  // namespace thumb
