// CGContext: a painter on a target (a view while it draws, an image context, a bitmap
// context, a layer) plus the graphics state the platform keeps: colours, line style, dash,
// alpha, blend mode, antialiasing, interpolation, CTM and clip. The current path is kept in
// device space, as the platform keeps it. A context is used by one thread at a time; the
// image-context stack is per thread.
#pragma once

#include "Platform/Foundation/Color.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Image.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Graphics/Path.h"

#include <memory>
#include <vector>

class CGGradient;
class CGLayer;

namespace gfx::detail {
struct ContextData;
}

enum CGBlendMode : int {
    kCGBlendModeNormal = 0,
    kCGBlendModeMultiply,
    kCGBlendModeScreen,
    kCGBlendModeOverlay,
    kCGBlendModeDarken,
    kCGBlendModeLighten,
    kCGBlendModeColorDodge,
    kCGBlendModeColorBurn,
    kCGBlendModeSoftLight,
    kCGBlendModeHardLight,
    kCGBlendModeDifference,
    kCGBlendModeExclusion,
    kCGBlendModeHue,
    kCGBlendModeSaturation,
    kCGBlendModeColor,
    kCGBlendModeLuminosity,
    kCGBlendModeClear = 16,
    kCGBlendModeCopy,
    kCGBlendModeSourceIn,
    kCGBlendModeSourceOut,
    kCGBlendModeSourceAtop,
    kCGBlendModeDestinationOver,
    kCGBlendModeDestinationIn,
    kCGBlendModeDestinationOut,
    kCGBlendModeDestinationAtop,
    kCGBlendModeXOR,
    kCGBlendModePlusDarker,
    kCGBlendModePlusLighter,
};
enum CGInterpolationQuality : int {
    kCGInterpolationDefault = 0,
    kCGInterpolationNone = 1,
    kCGInterpolationLow = 2,
    kCGInterpolationHigh = 3,
    kCGInterpolationMedium = 4,
};
enum CGPathDrawingMode : int {
    kCGPathFill = 0,
    kCGPathEOFill = 1,
    kCGPathStroke = 2,
    kCGPathFillStroke = 3,
    kCGPathEOFillStroke = 4,
};
enum CGGradientDrawingOptions : unsigned {
    kCGGradientDrawsBeforeStartLocation = 1,
    kCGGradientDrawsAfterEndLocation = 2,
};

class CGContext : public NSObject {
public:
    ~CGContext() override;

    // State.
    void saveGState();
    void restoreGState();
    void translateCTM(CGFloat tx, CGFloat ty);
    void scaleCTM(CGFloat sx, CGFloat sy);
    void rotateCTM(CGFloat angle);  // radians, clockwise on screen
    void concatCTM(const CGAffineTransform& t);
    CGAffineTransform getCTM() const;
    void setShouldAntialias(bool on);
    void setAllowsAntialiasing(bool on);
    void setInterpolationQuality(CGInterpolationQuality q);
    void setStrokeColorWithColor(const UIColor* c);
    void setFillColorWithColor(const UIColor* c);
    void setRGBStrokeColor(CGFloat r, CGFloat g, CGFloat b, CGFloat a);
    void setRGBFillColor(CGFloat r, CGFloat g, CGFloat b, CGFloat a);
    void setAlpha(CGFloat a);
    void setLineWidth(CGFloat w);
    void setLineCap(CGLineCap cap);
    void setLineJoin(CGLineJoin join);
    void setMiterLimit(CGFloat limit);
    // Lengths in user units; an empty list means solid.
    void setLineDash(CGFloat phase, const std::vector<CGFloat>& lengths);
    void setBlendMode(CGBlendMode mode);
    void setTextMatrix(const CGAffineTransform& t) { m_textMatrix = t; }
    CGAffineTransform textMatrix() const { return m_textMatrix; }

    // The current path.
    void beginPath();
    void moveToPoint(CGFloat x, CGFloat y);
    void addLineToPoint(CGFloat x, CGFloat y);
    void addLines(const std::vector<CGPoint>& points);
    void addCurveToPoint(CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y, CGFloat x, CGFloat y);
    void addQuadCurveToPoint(CGFloat cx, CGFloat cy, CGFloat x, CGFloat y);
    void addArc(CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
                bool clockwise);
    void addArcToPoint(CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius);
    void addRect(CGRect r);
    void addRects(const std::vector<CGRect>& rects);
    void addEllipseInRect(CGRect r);
    void addPath(const CGPath& path);
    void closePath();
    bool isPathEmpty() const;
    CGRect getPathBoundingBox() const;  // in user space
    bool pathContainsPoint(CGPoint p, CGPathDrawingMode mode) const;

    // Painting; each consumes the current path.
    void strokePath();
    void fillPath();
    void eoFillPath();
    void drawPath(CGPathDrawingMode mode);
    void fillRect(CGRect r);
    void fillRects(const std::vector<CGRect>& rects);
    void strokeRect(CGRect r);
    void strokeRectWithWidth(CGRect r, CGFloat width);
    void fillEllipseInRect(CGRect r);
    void strokeEllipseInRect(CGRect r);
    // Pairs of points, each pair one segment.
    void strokeLineSegments(const std::vector<CGPoint>& points);
    void clearRect(CGRect r);

    // Clipping (intersects the current clip).
    void clip();
    void eoClip();
    void clipToRect(CGRect r);
    void clipToRects(const std::vector<CGRect>& rects);
    CGRect getClipBoundingBox() const;

    // Gradients fill the clip.
    void drawLinearGradient(const CGGradient* g, CGPoint start, CGPoint end, unsigned options);
    void drawRadialGradient(const CGGradient* g, CGPoint startCentre, CGFloat startRadius,
                            CGPoint endCentre, CGFloat endRadius, unsigned options);

    // Images, scaled into `rect` and shown upright (a bottom-up buffer is flipped).
    void drawImage(CGRect rect, const CGImage* image);
    // Tiles of the image's size from the user-space origin, over the clip.
    void drawTiledImage(CGRect tile, const CGImage* image);
    void drawLayerAtPoint(CGPoint p, const CGLayer* layer);
    void drawLayerInRect(CGRect r, const CGLayer* layer);

    // Internals for the rest of Graphics and for UIKit (see src/QtBridge_p.h).
    gfx::detail::ContextData& data() { return *m_d; }
    const gfx::detail::ContextData& data() const { return *m_d; }
    explicit CGContext(std::unique_ptr<gfx::detail::ContextData> d);

private:
    void paintPath(bool fill, bool evenOdd, bool stroke);
    std::unique_ptr<gfx::detail::ContextData> m_d;
    CGAffineTransform m_textMatrix = CGAffineTransformIdentity;
};
using CGContextRef = CGContext*;

// Image contexts and the per-thread stack of current contexts.
void UIGraphicsBeginImageContext(CGSize size);
// scale 0 means the screen's (1.0); a new context is transparent, or white when opaque.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
CGContext* UIGraphicsGetCurrentContext();
fnd::Ref<UIImage> UIGraphicsGetImageFromCurrentImageContext();
void UIGraphicsEndImageContext();
void UIGraphicsPushContext(CGContext* context);
void UIGraphicsPopContext();
