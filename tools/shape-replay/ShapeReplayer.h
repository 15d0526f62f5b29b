// ShapeReplayer: plays a ShapeScript into the shapes on a headless canvas (back, fore and fixed
// layers and a current frame, as the whiteboard canvas keeps them) and keeps the picture of
// the last redraw. A shape that becomes finished is painted into the layers once and dropped,
// as the canvas starts its next shape. Needs gfx::initialize(); one thread.
#pragma once

#include <memory>
#include <string>

#include "Library/LibShGraphics/ShGraphFactory.h"
#include "tools/shape-replay/ShapeScript.h"

namespace shape_replay {

class ShapeReplayer {
public:
    ShapeReplayer();

    // Runs every step; false (and the step's number and reason in `error`) at the first step
    // that cannot run: a touch without a shape, or a type no class is registered for.
    bool play(const Script& script, std::string* error);
    // The current frame after the last redraw (RGBA, premultiplied).
    CGContext* picture() const { return m_current.get(); }
    CGLayer* foreLayer() const { return m_fore.get(); }
    CGLayer* fixedLayer() const { return m_fixed.get(); }
    ShGraph* shapeInHand() const { return m_shape.get(); }

    static constexpr int kDefaultWidth = 320;
    static constexpr int kDefaultHeight = 240;
    // Both the owner's and the drawer's address: the shapes are the local user's.
    static constexpr uint32_t kLocalAddress = 0x0100007F;

private:
    bool makeCanvas(int width, int height);
    bool startShape(int type, std::string* why);
    void redraw();
    bool step(const Step& s, std::string* why);

    ShGraphFactory m_factory = ShGraphFactory::withBuiltInShapes();
    int m_width = 0, m_height = 0;
    fnd::Ref<CGLayer> m_back, m_fore, m_fixed;
    fnd::Ref<CGContext> m_current;
    std::unique_ptr<ShGraph> m_shape;
    int m_lineWidth = 3;
    fnd::Ref<UIColor> m_color = UIColor::blackColor();
    int m_from = 1;
};

}  // namespace shape_replay
