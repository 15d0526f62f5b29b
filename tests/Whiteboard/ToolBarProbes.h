// Probes of a drawing toolbar and its item lists shared by the frame suites: a tool's button,
// its item and popup marks, an item's selection, the widths a width list offers and the tools
// the families' buttons take up again.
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

// A tool family's button and the tool it takes up again: the pen's and the eraser's first
// tools, and the shape a case chose before (item 26).
struct FamilyLastTool {
    const char* name;
    int button;
    int type;
};
inline constexpr FamilyLastTool kFamilyLastTools[] = {{"pen", wbDrawToolBar::kDraw, 17},
                                                      {"eraser", wbDrawToolBar::kErase, 52},
                                                      {"shape", wbDrawToolBar::kShape, 26}};

}  // namespace wbtest
