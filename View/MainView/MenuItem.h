// MenuItem: one entry of the console's function menu: its label, its icons and backgrounds per
// button state, and the function's menu type, which becomes the button's tag. Main thread.
#pragma once

#include <string>

#include "Platform/Foundation/Image.h"
#include "Platform/Foundation/Object.h"

class MenuItem : public NSObject {
public:
    std::string title;
    fnd::Ref<UIImage> normalImage;
    fnd::Ref<UIImage> pressedImage;
    fnd::Ref<UIImage> selectedImage;
    fnd::Ref<UIImage> disabledImage;
    fnd::Ref<UIImage> normalBackground;
    fnd::Ref<UIImage> pressedBackground;
    fnd::Ref<UIImage> selectedBackground;
    fnd::Ref<UIImage> disabledBackground;
    int64_t nMenuType = 0;
};
