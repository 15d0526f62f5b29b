// MainViewTypeSegmentItem: one item of the console's view-type bar: its icons, the selected
// background and the view type, which becomes the button's tag. Main thread.
#pragma once

#include "Platform/Foundation/Image.h"
#include "Platform/Foundation/Object.h"

class MainViewTypeSegmentItem : public NSObject {
public:
    fnd::Ref<UIImage> normalImage;
    fnd::Ref<UIImage> selectedImage;
    fnd::Ref<UIImage> selectedBackground;
    int64_t nViewType = 0;
};
