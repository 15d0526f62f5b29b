// The drawing tools' menus shared by the teacher's drawing frame and the student frame: the
// pen, shape and eraser items, the width lists, and the building of one item menu.
#pragma once

#include <array>
#include <span>

#include "View/Whiteboard/MenuContentView.h"

namespace wbtools {

struct ItemRow {
    int tag;
    const char* icon;
    const char* text;  // a string-table key; empty: no title
};

inline constexpr ItemRow kPenItems[] = {{0, "wb_pencil.png", ""},
                                        {1, "wb_brush1.png", ""},
                                        {2, "wb_brush4.png", ""},
                                        {3, "wb_brush7.png", ""},
                                        {4, "wb_brush8.png", ""}};
// The tag of a shape item is its graph type.
inline constexpr ItemRow kShapeItems[] = {
    {2, "wb_line", ""},
    {46, "wb_bezier.png", ""},
    {26, "wb_ellipse.png", ""},
    {15, "wb_rectangle.png", ""},
    {27, "wb_roundrect.png", ""},
    {14, "wb_polygon.png", ""},
    {18, "wb_itriangle.png", ""},
    {19, "wb_ltriangle.png", ""},
    {13, "wb_diamond.png", ""},
    {7, "wb_sides5.png", ""},
    {6, "wb_sides6.png", ""},
    {36, "wb_rightarrow.png", ""},
    {35, "wb_leftarrow.png", ""},
    {33, "wb_uparrow.png", ""},
    {34, "wb_downarrow.png", ""},
    {10, "wb_stars4.png", ""},
    {9, "wb_stars5.png", ""},
    {11, "wb_stars6.png", ""},
    {40, "wb_roundrectlabel.png", ""},
    {41, "wb_ellipselabel.png", ""},
    {38, "wb_cloudlabel.png", ""},
    {37, "wb_lighting.png", ""},
    {42, "wb_boom1.png", ""},
    {43, "wb_boom2.png", ""},
    {24, "wb_rightsymbol.png", ""},
    {23, "wb_errosymbol.png", ""},
};
// The tag of an eraser item is its width.
inline constexpr ItemRow kEraseItems[] = {{8, "eraser8.png", ""},
                                          {16, "eraser16.png", ""},
                                          {25, "eraser25.png", ""},
                                          {30, "eraser30.png", ""}};

// Graph types the tools return to.
inline constexpr int kPencilType = 17;
inline constexpr int kInsertedPictureType = 12;
inline constexpr int kRectangleType = 15;  // the shape a shape family starts with

inline constexpr std::array<int, 4> kPencilWidths{1, 2, 3, 4};
inline constexpr std::array<int, 4> kBrushWidths{8, 16, 25, 32};
inline constexpr std::array<int, 4> kShapeWidths{1, 3, 5, 8};

bool HasTag(std::span<const ItemRow> rows, int tag);

// The item last picked in each drawing-tool family's menu (pens, shapes, erasers). A family's
// bar button takes that item up again at once, so the drag that only closes the family's menu
// is seen to do so and the next one draws with the tool the bar shows.
class ToolFamilies {
public:
    ToolFamilies(menuContentView* pens, menuContentView* shapes, menuContentView* erasers);
    // An item picked from a family's menu; other menus are ignored.
    void remember(const menuContentView* list, int tag);
    // Picks the family's last item again through the menus' delegate; false for a menu of no
    // family.
    bool takeUp(const UIView* menu, menuContentViewDelegate& delegate) const;

private:
    struct Family {
        menuContentView* list;
        int last;
    };
    std::array<Family, 3> m_families;
};

// A hidden menu of the rows, laid out in rowCount × columns, titled rows with split lines.
fnd::Ref<menuContentView> MakeToolList(menuContentViewDelegate* delegate,
                                       std::span<const ItemRow> rows, int rowCount, int columns,
                                       bool titled);

}  // namespace wbtools
