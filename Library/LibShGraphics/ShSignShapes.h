// The template figures by graph type: each names its outline; the triangles and the diamond
// fit their corners to the rectangle, and the three bubbles draw their own paths.
#pragma once

#include "Library/LibShGraphics/ShSignGraph.h"
#include "Library/LibShGraphics/SignOutlines.h"

#define SH_OUTLINE_FIGURE(Name, outline)                   \
    class Name : public ShOutlineFigure {                  \
        friend class ShGraph;                              \
        Name() : ShOutlineFigure(sign_outline::outline) {} \
    }

SH_OUTLINE_FIGURE(ShLeftArrow, kLeftArrow);    // 35
SH_OUTLINE_FIGURE(ShRightArrow, kRightArrow);  // 36
SH_OUTLINE_FIGURE(ShUpArrow, kUpArrow);        // 33
SH_OUTLINE_FIGURE(ShDownArrow, kDownArrow);    // 34
SH_OUTLINE_FIGURE(Sh4Stars, k4Stars);          // 10
SH_OUTLINE_FIGURE(Sh5Stars, k5Stars);          // 9
SH_OUTLINE_FIGURE(Sh6Stars, k6Stars);          // 11
SH_OUTLINE_FIGURE(Sh5Side, k5Side);            // 7
SH_OUTLINE_FIGURE(Sh6Side, k6Side);            // 6
SH_OUTLINE_FIGURE(ShRight, kRight);            // 24
SH_OUTLINE_FIGURE(ShErro, kErro);              // 23
SH_OUTLINE_FIGURE(ShLighting, kLighting);      // 37
SH_OUTLINE_FIGURE(ShBoom1, kBoom1);            // 42
SH_OUTLINE_FIGURE(ShBoom2, kBoom2);            // 43

#undef SH_OUTLINE_FIGURE

// Corners from the rectangle: left, right, top, bottom of the two drag corners.
class ShRectFittedFigure : public ShSignGraph {
protected:
    explicit ShRectFittedFigure(std::span<const CGPoint> corners) : m_corners(corners) {}
    void initCanvasWidthCanvasHeight(int width, int height) override {
        ShSignGraph::initCanvasWidthCanvasHeight(width, height);
        setOutline(m_corners);
    }

private:
    std::span<const CGPoint> m_corners;
};

// 18: isosceles, apex at the top middle.
class ShITriangle : public ShRectFittedFigure {
public:
    void NormalizeGraphData(std::vector<CGPoint>& points) const override;

private:
    friend class ShGraph;
    ShITriangle() : ShRectFittedFigure(sign_outline::kThreeCorners) {}
};

// 19: right angle below or above the touch-down corner, at the current corner's height.
class ShLTriangle : public ShRectFittedFigure {
public:
    void NormalizeGraphData(std::vector<CGPoint>& points) const override;

private:
    friend class ShGraph;
    ShLTriangle() : ShRectFittedFigure(sign_outline::kThreeCorners) {}
};

// 13: corners at the middles of the rectangle's sides.
class ShDiamond : public ShRectFittedFigure {
public:
    void NormalizeGraphData(std::vector<CGPoint>& points) const override;

private:
    friend class ShGraph;
    ShDiamond() : ShRectFittedFigure(sign_outline::kFourCorners) {}
};

// 40: a rounded box with a tail cut into its bottom edge.
class ShRoundRectLabel : public ShOutlineFigure {
public:
    void drawClipRect(CGContext* context, CGRect clip) override;

private:
    friend class ShGraph;
    ShRoundRectLabel() : ShOutlineFigure(sign_outline::kRoundRectLabel) {}
};

// 41: an ellipse with a tail.
class ShEllipseLabel : public ShOutlineFigure {
public:
    void drawClipRect(CGContext* context, CGRect clip) override;

private:
    friend class ShGraph;
    ShEllipseLabel() : ShOutlineFigure(sign_outline::kEllipseLabel) {}
};

// 38: a cloud with three shrinking puffs.
class ShCloudLabel : public ShOutlineFigure {
public:
    void drawClipRect(CGContext* context, CGRect clip) override;

private:
    friend class ShGraph;
    ShCloudLabel() : ShOutlineFigure(sign_outline::kCloudLabel) {}
};
