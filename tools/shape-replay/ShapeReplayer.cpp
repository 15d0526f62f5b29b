#include "tools/shape-replay/ShapeReplayer.h"

#include <type_traits>

namespace shape_replay {

ShapeReplayer::ShapeReplayer() { makeCanvas(kDefaultWidth, kDefaultHeight); }

bool ShapeReplayer::makeCanvas(int width, int height) {
    m_width = width, m_height = height;
    const CGSize size{static_cast<CGFloat>(width), static_cast<CGFloat>(height)};
    const CGRect all{{0, 0}, size};
    m_back = CGLayer::createWithContext(nullptr, size);
    m_fore = CGLayer::createWithContext(nullptr, size);
    m_fixed = CGLayer::createWithContext(nullptr, size);
    m_current =
        CGBitmapContextCreate(nullptr, static_cast<size_t>(width), static_cast<size_t>(height), 8,
                              0, PixelFormat::RGBA8888Premultiplied);
    if (!m_back || !m_fore || !m_fixed || !m_current) return false;
    // A white board: the fixed layer starts as the back layer with an empty fore layer.
    for (CGLayer* layer : {m_back.get(), m_fixed.get()}) {
        layer->getContext()->setFillColorWithColor(UIColor::whiteColor().get());
        layer->getContext()->fillRect(all);
    }
    redraw();
    return true;
}

bool ShapeReplayer::startShape(int type, std::string* why) {
    if (m_shape && !m_shape->isFinished() && m_shape->finishGraph()) redraw();
    m_shape = m_factory.makeForTool(type, m_width, m_height);
    if (!m_shape) {
        *why = "no shape class for graph type " + std::to_string(type);
        return false;
    }
    m_shape->setWidth(m_lineWidth);
    m_shape->setColor(m_color);
    m_shape->setOwnerIP(kLocalAddress);
    m_shape->setDrawerIP(kLocalAddress);
    return true;
}

void ShapeReplayer::redraw() {
    const CGRect all{{0, 0}, {static_cast<CGFloat>(m_width), static_cast<CGFloat>(m_height)}};
    m_current->clearRect(all);
    m_current->drawLayerInRect(all, m_fixed.get());
    if (!m_shape) return;
    m_shape->drawForeGndBkGndCurrentFixelayerForlayerBklayerClipRect(
        m_fixed->getContext(), m_fore->getContext(), m_back->getContext(), m_current.get(),
        m_fixed.get(), m_fore.get(), m_back.get(), all);
    if (m_shape->isFinished()) m_shape = nullptr;  // now part of the persistent picture
}

bool ShapeReplayer::step(const Step& s, std::string* why) {
    return std::visit(
        [&](const auto& st) -> bool {
            using T = std::decay_t<decltype(st)>;
            if constexpr (std::is_same_v<T, CanvasStep>) {
                if (makeCanvas(st.width, st.height)) return true;
                *why = "cannot make the canvas";
                return false;
            } else if constexpr (std::is_same_v<T, ShapeStep>) {
                return startShape(st.type, why);
            } else if constexpr (std::is_same_v<T, WidthStep>) {
                m_lineWidth = st.width;
                if (m_shape) m_shape->setWidth(st.width);
                return true;
            } else if constexpr (std::is_same_v<T, ColorStep>) {
                m_color = UIColor::colorWithRedGreenBlueAlpha(st.rgb[0] / 255.0, st.rgb[1] / 255.0,
                                                              st.rgb[2] / 255.0, 1);
                if (m_shape) m_shape->setColor(m_color);
                return true;
            } else if constexpr (std::is_same_v<T, OriginStep>) {
                m_from = st.from;
                return true;
            } else if constexpr (std::is_same_v<T, FinishStep>) {
                if (m_shape) m_shape->finishGraph();
            } else if constexpr (std::is_same_v<T, TouchStep>) {
                if (!m_shape) {
                    *why = "a touch before any shape";
                    return false;
                }
                CGRect clip = CGRectZero;
                m_shape->addPointPointClipRectFrom(st.action, {st.x, st.y}, &clip, m_from);
            } else if constexpr (std::is_same_v<T, PinchStep>) {
                if (!m_shape) {
                    *why = "a pinch before any shape";
                    return false;
                }
                CGRect clip = CGRectZero;
                m_shape->addTwoPointsFirstPointSecondPointClipRect(st.action, {st.x1, st.y1},
                                                                   {st.x2, st.y2}, &clip);
                if (st.action == 8) {  // the canvas ends the gesture on lift-off
                    m_shape->stopMultiScale();
                    m_shape->setSparePoint(false);
                }
            }
            redraw();
            return true;
        },
        s);
}

bool ShapeReplayer::play(const Script& script, std::string* error) {
    std::string why;
    for (size_t i = 0; i < script.steps.size(); ++i) {
        if (!step(script.steps[i], &why)) {
            if (error) *error = "step " + std::to_string(i + 1) + ": " + why;
            return false;
        }
    }
    return true;
}

}  // namespace shape_replay
