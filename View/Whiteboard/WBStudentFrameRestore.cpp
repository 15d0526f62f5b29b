// The student frame's return to the previous tool after a one-shot tool (an inserted picture
// and the canvas's other one-shot types).
#include <algorithm>
#include <array>

#include "View/Whiteboard/WBStudentFrameView.h"
#include "View/Whiteboard/WbToolMenus.h"

namespace {

// The canvas's one-shot types after which it asks for the previous tool.
constexpr std::array<int, 3> kOneShotTypes{12, 57, 58};
constexpr int kNoToolType = 1;
constexpr int kPenAliasType = 59;
// Types no item chooses.
constexpr std::array<int, 16> kTypesWithoutItem{4,  5,  8,  12, 16, 20, 21, 22,
                                                25, 30, 31, 39, 45, 51, 53, 54};
constexpr int kFirstShapeType = 2, kLastToolType = 55;

}  // namespace

void WBStudentFrameView::restore2NormalPen() {
    const int current = m_pCodrawCanvas->getType();
    if (std::find(kOneShotTypes.begin(), kOneShotTypes.end(), current) == kOneShotTypes.end())
        return;
    const int previous = m_pCodrawCanvas->getOldType();
    if (previous == kNoToolType || previous == wbtools::kInsertedPictureType)
        brushViewItemSelected(0);
    else
        restore2LastState(previous);
}

void WBStudentFrameView::restore2LastState(int type) {
    if (type == kPenAliasType) type = wbtools::kPencilType;
    if (type == kNoToolType)
        brushViewItemSelected(0);
    else
        restore2OldDrawType(type);
}

void WBStudentFrameView::restore2OldDrawType(int type) {
    switch (type) {
        case 3:
            insertViewItemSelected(0);
            return;
        case 17:
            brushViewItemSelected(0);
            return;
        case 50:
            brushViewItemSelected(1);
            return;
        case 49:
            brushViewItemSelected(2);
            return;
        case 32:
            brushViewItemSelected(3);
            return;
        case 52:
            eraseItemSelected(m_pCodrawCanvas->getEraserWidth());
            return;
        case 44:
            moreItemSelected(1);
            return;
        case 55:
            moreItemSelected(2);
            return;
        default:
            break;
    }
    if (type < kFirstShapeType || type > kLastToolType) return;
    if (std::find(kTypesWithoutItem.begin(), kTypesWithoutItem.end(), type) !=
        kTypesWithoutItem.end())
        return;
    shapeItemSelected(type);
}
