#include "Library/LibShGraphics/ShColorBrush.h"

#include <algorithm>

namespace {
constexpr float kWidthFactors[4] = {1.0f, 0.8f, 0.6f, 0.4f};
constexpr float kOpacities[4] = {195 / 255.0f, 215 / 255.0f, 195 / 255.0f, 195 / 255.0f};
}  // namespace

void ShColorBrush::initCanvasWidthCanvasHeight(int width, int height) {
    ShPenGraph::initCanvasWidthCanvasHeight(width, height);
    setWidth(mnWidth);
    setColor(mclr);
}

void ShColorBrush::setWidth(int width) {
    ShPenGraph::setWidth(width);
    for (size_t i = 0; i < arrayStrokeWidth.size(); ++i)
        arrayStrokeWidth[i] = static_cast<float>(width) * kWidthFactors[i];
}

void ShColorBrush::setColor(fnd::Ref<UIColor> color) {
    if (!color) return;
    ShPenGraph::setColor(color);
    for (size_t i = 0; i < arrayStrokeClr.size(); ++i)
        arrayStrokeClr[i] = UIColor::colorWithRedGreenBlueAlpha(color->red(), color->green(),
                                                                color->blue(), kOpacities[i]);
}

float ShColorBrush::spacing() const { return static_cast<float>(std::max(mnWidth / 2, 1)); }

void ShColorBrush::formGraphDataPointClipRect(int action, CGPoint point, CGRect* clip) {
    if (clip) *clip = getUpdateRect();
    switch (action) {
        case kShTouchDown:
            if (mptArray.empty()) {
                std::lock_guard lock(m_pathLock);
                mptArray.push_back(point);
                mpenPath.moveTo(point);
            }
            break;
        case kShTouchMove: {
            if (mptArray.empty()) return;
            const float s = spacing();
            if (calcGapOfpointsSecondPoint(mptArray.back(), point) >= s)
                makeColorBrushPointSpace(point, s);
            break;
        }
        case kShTouchUp:
            if (mptArray.size() >= kMinFinishPoints) {
                mbFinish = mbHalfFinish = true;
                setHotDataVerticalGaps(0, 0);
            }
            break;
        default:
            break;
    }
    if (clip) *clip = gfx::unionIgnoringZero(*clip, getUpdateRect());
}

void ShColorBrush::makeColorBrushPointSpace(CGPoint point, float s) {
    if (s <= 0) return;
    const CGPoint last = mptArray.empty() ? point : mptArray.back();
    const float d = calcGapOfpointsSecondPoint(last, point);
    if (d <= s) {
        mptArray.push_back(point);
        return;
    }
    const float steps = d / s;
    // A replayed point far off the canvas must not flood the list.
    const int n = std::min(shg::toInt(steps), kMaxPointsPerMove);
    const float stepX = static_cast<float>(point.x - last.x) / steps;
    const float stepY = static_cast<float>(point.y - last.y) / steps;
    std::lock_guard lock(m_pathLock);
    for (int i = 1; i <= n; ++i) {
        const CGPoint p{last.x + i * stepX, last.y + i * stepY};
        mptArray.push_back(p);
        mpenPath.lineTo(p);
    }
}

void ShColorBrush::drawClipRect(CGContext* c, CGRect) {
    if (mptArray.size() < 2) return;
    enterNormalDrawContext(c);
    for (size_t i = 0; i < arrayStrokeWidth.size(); ++i) {
        c->setStrokeColorWithColor(arrayStrokeClr[i].get());
        c->setLineWidth(arrayStrokeWidth[i]);
        addPathTo(c);
        c->strokePath();
    }
    leaveDrawContext(c);
}
