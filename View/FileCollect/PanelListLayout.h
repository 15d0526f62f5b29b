// The list area shared by the collection side panels: the list fills the panel above its
// bottom bar, inset by 5.
#pragma once

#include <algorithm>

#include "Library/LibOcCustom/UIExtScrollView.h"

namespace filecollect {
// Places list in a panel of the given size and reloads it only when its frame moved; returns
// the list's frame.
inline CGRect placeListAboveBar(UIExtScrollView* list, CGSize size, CGFloat barHeight) {
    constexpr CGFloat kListInset = 5;
    const CGRect frame{{kListInset, kListInset},
                       {std::max<CGFloat>(0, size.width - 2 * kListInset),
                        std::max<CGFloat>(0, size.height - barHeight - kListInset)}};
    if (list->frame() != frame) {
        list->setFrame(frame);
        list->loadView();
    }
    return frame;
}
}  // namespace filecollect
