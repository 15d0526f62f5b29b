// ShGraphFactory: the graph type number -> shape class table. Every type of the whiteboard is
// listed with its class name and the width the canvas gives it; a type makes a shape once its
// class has registered a maker, so later shape families add themselves with registerMaker.
// withBuiltInShapes() registers the line, curve, polygon and pen shapes.
//
// Owned by whoever makes shapes (the canvas, the graph manager); main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "Library/LibShGraphics/ShGraph.h"

// Which of the canvas's width settings a type is given.
enum class ShWidthKind { Shape, Pencil, Brush, Eraser, One };

struct ShGraphTypeInfo {
    int type;
    std::string_view className;
    ShWidthKind width;
    bool canvasOnly;  // a received begin packet never makes it
};

// Types sent on the wire under another number.
inline constexpr int kShTypeFloodFill = 45;
inline constexpr int kShTypeFloodFillEx = 55;
// The begin packet's width word that turns a flood fill into the extended one.
inline constexpr int kShFloodFillExWidthWord = -1;

class ShGraphFactory {
public:
    using Maker = std::function<std::unique_ptr<ShGraph>(int canvasWidth, int canvasHeight)>;
    // A picture shape (type 12) holding `bitmap` with its top-left corner at `origin`.
    using PictureMaker = std::function<std::unique_ptr<ShGraph>(
        int canvasWidth, int canvasHeight, fnd::Ref<UIImage> bitmap, CGPoint origin)>;

    static ShGraphFactory withBuiltInShapes();

    // The table's row for a type; none for an unlisted number.
    static std::optional<ShGraphTypeInfo> info(int type);

    // Registers (or replaces) the maker of a listed type; false for an unlisted one.
    bool registerMaker(int type, Maker maker);
    template <class T>
    bool registerClass(int type) {
        return registerMaker(type, [](int w, int h) { return ShGraph::make<T>(w, h); });
    }
    bool hasMaker(int type) const { return m_makers.count(type) != 0; }
    void registerPictureMaker(PictureMaker maker) { m_pictureMaker = std::move(maker); }
    // nullptr until the picture shape has registered its maker.
    std::unique_ptr<ShGraph> makePicture(int canvasWidth, int canvasHeight,
                                         fnd::Ref<UIImage> bitmap, CGPoint origin) const;

    // The shape for the canvas's tool; nullptr for an unlisted type or one not yet registered.
    std::unique_ptr<ShGraph> makeForTool(int type, int canvasWidth, int canvasHeight) const;
    // The shape for a received begin packet: canvas-only types make nothing, and a flood fill
    // with the width word -1 is the extended one.
    std::unique_ptr<ShGraph> makeForBeginPacket(int type, int widthWord, int canvasWidth,
                                                int canvasHeight) const;

private:
    std::map<int, Maker> m_makers;
    PictureMaker m_pictureMaker;
};
