// Private bridge between Graphics' platform-shaped types and Qt: colour, transform, image and
// font conversions, and the insides of CGContext and CGPath. Included only by Graphics' and
// UIKit's .cpp files.
#pragma once

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <memory>
#include <vector>

namespace gfx::detail {

struct PathData {
    QPainterPath path;
};

// The platform-visible graphics state; the painter's own state is saved alongside.
struct GState {
    QColor fill = Qt::black;
    QColor stroke = Qt::black;
    QBrush fillPattern;  // set for a pattern fill colour
    CGFloat lineWidth = 1;
    CGLineCap cap = kCGLineCapButt;
    CGLineJoin join = kCGLineJoinMiter;
    CGFloat miterLimit = 10;
    std::vector<CGFloat> dash;
    CGFloat dashPhase = 0;
    CGFloat alpha = 1;
    CGBlendMode blend = kCGBlendModeNormal;
    bool antialias = true;
    bool allowsAntialias = true;
    CGInterpolationQuality interpolation = kCGInterpolationDefault;
    CGAffineTransform ctm = CGAffineTransformIdentity;
};

struct ContextData {
    // Bitmap targets: the pixel memory (ours or the caller's) and the image over it.
    std::unique_ptr<uint8_t[]> ownedPixels;
    uint8_t* pixels = nullptr;
    size_t width = 0, height = 0, bytesPerRow = 0;
    PixelFormat format = PixelFormat::RGBA8888Premultiplied;
    RowOrder order = RowOrder::TopDown;
    bool isBitmap = false;
    QImage image;  // never copied: a copy would detach from the pixel memory

    std::unique_ptr<QPainter> ownedPainter;
    QPainter* painter = nullptr;
    QTransform base;    // user space of an identity CTM → device pixels
    QRectF deviceRect;  // the target's extent in device pixels
    GState state;
    std::vector<GState> saved;
    QPainterPath path;  // the current path, after the CTM and before `base`
};

QImage::Format toQFormat(PixelFormat f);
QTransform toQ(const CGAffineTransform& t);
CGAffineTransform fromQ(const QTransform& t);
QColor toQColor(const UIColor* c);
QColor toQColor(CGFloat r, CGFloat g, CGFloat b, CGFloat a);
QBrush toQBrush(const UIColor* c);

// A view over the image's pixels (no copy) as stored, rows in memory order.
QImage storedView(const CGImage* image);
// The picture upright (a bottom-up buffer is flipped into a copy).
QImage uprightImage(const CGImage* image);
fnd::Ref<CGImage> imageFromQImage(const QImage& image);

// The painter with the context's CTM and paint state applied; nullptr for a dead target.
QPainter* preparedPainter(CGContext* c);
// A context drawing through someone else's painter (a widget while it paints). `base` maps
// the user space to the painter's device; `deviceRect` is the painted extent.
fnd::Ref<CGContext> makePainterContext(QPainter* painter, const QTransform& base,
                                       const QRectF& deviceRect);

// Fonts: pixel size equals the point size on our 96-dpi devices, hinting off.
QFont toQFont(const UIFont* font);
QFontMetricsF metricsFor(const UIFont* font);
// The 96-dpi device every measurement uses.
QPaintDevice* measureDevice();
// Our images all carry 96 dpi, so one point is one pixel for fonts too.
void setStandardDpi(QImage& image);

// Path building in user space, each point mapped by `t` before it is added.
void addArc(QPainterPath& path, const QTransform& t, CGPoint centre, CGFloat radius, CGFloat a0,
            CGFloat a1, bool clockwise);
void addArcToPoint(QPainterPath& path, const QTransform& t, CGPoint p1, CGPoint p2, CGFloat radius);

}  // namespace gfx::detail
