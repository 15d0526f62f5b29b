// Probes of a drawing toolbar and its item lists shared by the frame suites: a tool's button,
// its item and popup marks, an item's selection and the widths a width list offers.
#pragma once

#include <array>

#include "View/Whiteboard/MenuContentView.h"
#include "View/Whiteboard/WbDrawToolBar.h"
#include "View/Whiteboard/WidthSelectView.h"

namespace wbtest {

inline const wbToolBarButtonState* ToolState(const wbDrawToolBar* bar, int tag) {
    for (const auto& s : bar->states())
        if (s->buttonTag == tag) return s.get();
    return nullptr;
}

inline UIButton* ToolButton(const wbDrawToolBar* bar, int tag) {
    const wbToolBarButtonState* s = ToolState(bar, tag);
    return s ? dynamic_cast<UIButton*>(s->toolBarButton.get()) : nullptr;
}

inline bool ItemMarked(const wbDrawToolBar* bar, int tag) {
    const wbToolBarButtonState* s = ToolState(bar, tag);
    return s && s->bCorrespondingItemChecked;
}

inline bool PopupMarked(const wbDrawToolBar* bar, int tag) {
    const wbToolBarButtonState* s = ToolState(bar, tag);
    return s && s->bCorrespondingPopmenuShow;
}

inline bool Selected(menuContentView* list, int tag) {
    return list->findItemByTag(tag)->isSelected();
}

inline std::array<int, 4> Widths(WidthSelectView* list) {
    std::array<int, 4> w{};
    list->getWidthArrayCount(w.data(), 4);
    return w;
}

}  // namespace wbtest
