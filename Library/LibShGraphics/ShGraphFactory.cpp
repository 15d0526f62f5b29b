#include "Library/LibShGraphics/ShGraphFactory.h"

#include <algorithm>
#include <array>

#include "Library/LibShGraphics/ShBezier.h"
#include "Library/LibShGraphics/ShColorBrush.h"
#include "Library/LibShGraphics/ShEraser.h"
#include "Library/LibShGraphics/ShFloodFill.h"
#include "Library/LibShGraphics/ShLine.h"
#include "Library/LibShGraphics/ShPenGraph.h"
#include "Library/LibShGraphics/ShPolygon.h"
#include "Library/LibShGraphics/ShRectangle.h"
#include "Library/LibShGraphics/ShRgnSelect.h"
#include "Library/LibShGraphics/ShSignShapes.h"
#include "Library/LibShGraphics/ShSprayGun.h"
#include "Library/LibShGraphics/ShText.h"

namespace {
using W = ShWidthKind;
constexpr std::array<ShGraphTypeInfo, 37> kTypes{{
    {2, "ShLine", W::Shape, false},
    {3, "ShText", W::One, false},
    {6, "Sh6Side", W::Shape, false},
    {7, "Sh5Side", W::Shape, false},
    {9, "Sh5Stars", W::Shape, false},
    {10, "Sh4Stars", W::Shape, false},
    {11, "Sh6Stars", W::Shape, false},
    {12, "ShPicture", W::One, true},  // pictures arrive as insert-picture packets
    {13, "ShDiamond", W::Shape, false},
    {14, "ShPolygon", W::Shape, false},
    {15, "ShRectangle", W::Shape, false},
    {17, "ShPencil", W::Pencil, false},
    {18, "ShITriangle", W::Shape, false},
    {19, "ShLTriangle", W::Shape, false},
    {23, "ShErro", W::Shape, false},
    {24, "ShRight", W::Shape, false},
    {26, "ShEllipse", W::Shape, false},
    {27, "ShRoundRect", W::Shape, false},
    {32, "ShHighLightPen", W::Brush, false},
    {33, "ShUpArrow", W::Shape, false},
    {34, "ShDownArrow", W::Shape, false},
    {35, "ShLeftArrow", W::Shape, false},
    {36, "ShRightArrow", W::Shape, false},
    {37, "ShLighting", W::Shape, false},
    {38, "ShCloudLabel", W::Shape, false},
    {40, "ShRoundRectLabel", W::Shape, false},
    {41, "ShEllipseLabel", W::Shape, false},
    {42, "ShBoom1", W::Shape, false},
    {43, "ShBoom2", W::Shape, false},
    {44, "ShRgnSelect", W::One, false},
    {45, "ShFloodFill", W::One, false},
    {46, "ShBezier", W::Shape, false},
    {49, "ShSprayGun", W::Brush, false},
    {50, "ShPencil", W::Brush, false},
    {52, "ShEraser", W::Eraser, false},
    {54, "ShColorBrush", W::Brush, false},
    {55, "ShFloodFillEx", W::One, true},  // sent as 45 with the width word -1
}};
// 59 is the drawing frame's second pencil. Receivers rebuild it as a pencil too: a graph with
// no shape would show nothing of what the drawer drew.
constexpr ShGraphTypeInfo kCanvasPencil{59, "ShPencil", W::Pencil, false};
}  // namespace

std::optional<ShGraphTypeInfo> ShGraphFactory::info(int type) {
    if (type == kCanvasPencil.type) return kCanvasPencil;
    const auto it = std::find_if(kTypes.begin(), kTypes.end(),
                                 [type](const ShGraphTypeInfo& row) { return row.type == type; });
    if (it == kTypes.end()) return std::nullopt;
    return *it;
}

ShGraphFactory ShGraphFactory::withBuiltInShapes() {
    ShGraphFactory f;
    f.registerClass<ShLine>(2);
    f.registerClass<ShPolygon>(14);
    f.registerClass<ShPencil>(17);
    f.registerClass<ShHighLightPen>(32);
    f.registerClass<ShBezier>(46);
    f.registerClass<ShPencil>(50);
    f.registerClass<ShEraser>(52);
    f.registerClass<ShColorBrush>(54);
    f.registerClass<ShPencil>(59);
    f.registerClass<ShText>(3);
    f.registerClass<ShRectangle>(15);
    f.registerClass<ShEllipse>(26);
    f.registerClass<ShRoundRect>(27);
    f.registerClass<ShRgnSelect>(44);
    f.registerClass<ShFloodFill>(45);
    f.registerClass<ShFloodFillEx>(55);
    f.registerClass<ShSprayGun>(49);
    f.registerClass<Sh6Side>(6);
    f.registerClass<Sh5Side>(7);
    f.registerClass<Sh5Stars>(9);
    f.registerClass<Sh4Stars>(10);
    f.registerClass<Sh6Stars>(11);
    f.registerClass<ShDiamond>(13);
    f.registerClass<ShITriangle>(18);
    f.registerClass<ShLTriangle>(19);
    f.registerClass<ShErro>(23);
    f.registerClass<ShRight>(24);
    f.registerClass<ShUpArrow>(33);
    f.registerClass<ShDownArrow>(34);
    f.registerClass<ShLeftArrow>(35);
    f.registerClass<ShRightArrow>(36);
    f.registerClass<ShLighting>(37);
    f.registerClass<ShCloudLabel>(38);
    f.registerClass<ShRoundRectLabel>(40);
    f.registerClass<ShEllipseLabel>(41);
    f.registerClass<ShBoom1>(42);
    f.registerClass<ShBoom2>(43);
    // A picture to insert is made with its bitmap; the canvas's tool 12 makes none.
    f.registerPictureMaker([](int w, int h, fnd::Ref<UIImage> bitmap, CGPoint origin) {
        auto picture = ShGraph::make<ShPicture>(w, h);
        picture->initCanvasWidthCanvasHeightBitmapBmpOrigin(w, h, std::move(bitmap), origin);
        return std::unique_ptr<ShGraph>(std::move(picture));
    });
    return f;
}

bool ShGraphFactory::registerMaker(int type, Maker maker) {
    if (!info(type) || !maker) return false;
    m_makers[type] = std::move(maker);
    return true;
}

std::unique_ptr<ShGraph> ShGraphFactory::makeForTool(int type, int canvasWidth,
                                                     int canvasHeight) const {
    const auto it = m_makers.find(type);
    if (it == m_makers.end()) return nullptr;
    return it->second(canvasWidth, canvasHeight);
}

std::unique_ptr<ShGraph> ShGraphFactory::makeForBeginPacket(int type, int widthWord,
                                                            int canvasWidth,
                                                            int canvasHeight) const {
    if (type == kShTypeFloodFill && widthWord == kShFloodFillExWidthWord)
        type = kShTypeFloodFillEx;
    else if (const auto row = info(type); !row || row->canvasOnly)
        return nullptr;
    return makeForTool(type, canvasWidth, canvasHeight);
}

std::unique_ptr<ShGraph> ShGraphFactory::makePicture(int canvasWidth, int canvasHeight,
                                                     fnd::Ref<UIImage> bitmap,
                                                     CGPoint origin) const {
    if (!m_pictureMaker) return nullptr;
    return m_pictureMaker(canvasWidth, canvasHeight, std::move(bitmap), origin);
}
