#include <algorithm>
#include <cmath>
#include <numbers>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Image.h"
#include "Platform/Graphics/src/QtBridge_p.h"

namespace gfx::detail {

QImage::Format toQFormat(PixelFormat f) {
    switch (f) {
        case PixelFormat::RGBA8888Premultiplied:
            return QImage::Format_RGBA8888_Premultiplied;
        case PixelFormat::RGBA8888:
            return QImage::Format_RGBA8888;
        case PixelFormat::RGBX8888:
            return QImage::Format_RGBX8888;
        case PixelFormat::BGRA8888Premultiplied:
            return QImage::Format_ARGB32_Premultiplied;
        case PixelFormat::Gray8:
            return QImage::Format_Grayscale8;
    }
    return QImage::Format_Invalid;
}

QTransform toQ(const CGAffineTransform& t) { return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty); }

CGAffineTransform fromQ(const QTransform& t) {
    return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
}

QColor toQColor(CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    auto clamp = [](CGFloat v) { return std::clamp(v, 0.0, 1.0); };
    return QColor::fromRgbF(static_cast<float>(clamp(r)), static_cast<float>(clamp(g)),
                            static_cast<float>(clamp(b)), static_cast<float>(clamp(a)));
}

QColor toQColor(const UIColor* c) {
    if (!c) return QColor(Qt::transparent);
    return toQColor(c->red(), c->green(), c->blue(), c->alpha());
}

QBrush toQBrush(const UIColor* c) {
    if (c && c->patternImage() && c->patternImage()->CGImage()) {
        return QBrush(uprightImage(c->patternImage()->CGImage()));
    }
    return QBrush(toQColor(c));
}

QImage storedView(const CGImage* image) {
    if (!image) return {};
    QImage view(image->bytes(), static_cast<int>(image->width()), static_cast<int>(image->height()),
                static_cast<qsizetype>(image->bytesPerRow()), toQFormat(image->pixelFormat()));
    setStandardDpi(view);
    return view;
}

QImage uprightImage(const CGImage* image) {
    QImage view = storedView(image);
    if (image && image->rowOrder() == RowOrder::BottomUp) return view.mirrored(false, true);
    return view;
}

fnd::Ref<CGImage> imageFromQImage(const QImage& image) {
    if (image.isNull()) return nullptr;
    const QImage rgba = image.format() == QImage::Format_RGBA8888_Premultiplied
                            ? image
                            : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    return CGImage::createWithBytes(
        rgba.constBits(), static_cast<size_t>(rgba.width()), static_cast<size_t>(rgba.height()),
        static_cast<size_t>(rgba.bytesPerLine()), PixelFormat::RGBA8888Premultiplied);
}

void setStandardDpi(QImage& image) {
    constexpr int kDotsPerMeterAt96Dpi = 3780;
    image.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    image.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
}

QPaintDevice* measureDevice() {
    static QImage* device = [] {
        auto* img = new QImage(1, 1, QImage::Format_RGBA8888_Premultiplied);
        setStandardDpi(*img);
        return img;
    }();
    return device;
}

QFont toQFont(const UIFont* font) {
    QFont f(font ? QString::fromStdString(font->familyName()) : QStringLiteral("DejaVu Sans"));
    const CGFloat size = font ? font->pointSize() : 12;
    f.setPointSizeF(std::max(size, 0.5) * 72.0 / 96.0);
    f.setBold(font && (font->traits() & UIFontDescriptorTraitBold));
    f.setItalic(font && (font->traits() & UIFontDescriptorTraitItalic));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFontMetricsF metricsFor(const UIFont* font) {
    return QFontMetricsF(toQFont(font), measureDevice());
}

namespace {

constexpr double kPi = std::numbers::pi;

QPointF map(const QTransform& t, CGFloat x, CGFloat y) { return t.map(QPointF(x, y)); }

// Starts a subpath at `p` on an empty path, else joins the current point to it with a line.
void moveOrLineTo(QPainterPath& path, const QPointF& p) {
    if (path.elementCount() == 0) {
        path.moveTo(p);
    } else {
        path.lineTo(p);
    }
}

}  // namespace

void addArc(QPainterPath& path, const QTransform& t, CGPoint c, CGFloat r, CGFloat a0, CGFloat a1,
            bool clockwise) {
    if (!(r >= 0) || !std::isfinite(a0) || !std::isfinite(a1)) return;
    // Sweep in screen terms: positive = clockwise (angles grow clockwise on a y-down screen).
    double sweep = a1 - a0;
    if (clockwise) {
        if (sweep < 0) sweep = std::fmod(sweep, 2 * kPi) + 2 * kPi;
        if (sweep > 2 * kPi) sweep = 2 * kPi;
    } else {
        if (sweep > 0) sweep = std::fmod(sweep, 2 * kPi) - 2 * kPi;
        if (sweep < -2 * kPi) sweep = -2 * kPi;
    }
    // Our own cubic pieces (a quarter turn at most) rather than Qt's arcTo: its start lies on
    // its Bezier ellipse, a hair off the circle, and the sliver joining the two strokes a
    // mitred spike.
    auto onCircle = [&](double a, double along) {
        return map(t, c.x + r * (std::cos(a) - along * std::sin(a)),
                   c.y + r * (std::sin(a) + along * std::cos(a)));
    };
    moveOrLineTo(path, onCircle(a0, 0));
    const int pieces =
        std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
    const double step = sweep / pieces;
    const double handle = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i) {
        const double from = a0 + step * i, to = a0 + step * (i + 1);
        path.cubicTo(onCircle(from, handle), onCircle(to, -handle), onCircle(to, 0));
    }
}

void addArcToPoint(QPainterPath& path, const QTransform& t, CGPoint p1, CGPoint p2, CGFloat r) {
    bool invertible = false;
    const QTransform inv = t.inverted(&invertible);
    if (path.elementCount() == 0 || !invertible) {
        moveOrLineTo(path, map(t, p1.x, p1.y));
        return;
    }
    const QPointF p0 = inv.map(path.currentPosition());
    const double v1x = p0.x() - p1.x, v1y = p0.y() - p1.y;
    const double v2x = p2.x - p1.x, v2y = p2.y - p1.y;
    const double l1 = std::hypot(v1x, v1y), l2 = std::hypot(v2x, v2y);
    const double cross = v1x * v2y - v1y * v2x;
    if (r <= 0 || l1 == 0 || l2 == 0 || std::fabs(cross) < 1e-12 * l1 * l2) {
        path.lineTo(map(t, p1.x, p1.y));  // collinear or no radius: the corner itself
        return;
    }
    const double u1x = v1x / l1, u1y = v1y / l1, u2x = v2x / l2, u2y = v2y / l2;
    const double angle = std::acos(std::clamp(u1x * u2x + u1y * u2y, -1.0, 1.0));
    const double d = r / std::tan(angle / 2);
    const CGPoint t1{p1.x + u1x * d, p1.y + u1y * d};
    const CGPoint t2{p1.x + u2x * d, p1.y + u2y * d};
    double bx = u1x + u2x, by = u1y + u2y;
    const double bl = std::hypot(bx, by);
    bx /= bl;
    by /= bl;
    const double h = r / std::sin(angle / 2);
    const CGPoint centre{p1.x + bx * h, p1.y + by * h};
    const double s = std::atan2(t1.y - centre.y, t1.x - centre.x);
    double e = std::atan2(t2.y - centre.y, t2.x - centre.x);
    double sweep = e - s;
    while (sweep > kPi) sweep -= 2 * kPi;
    while (sweep < -kPi) sweep += 2 * kPi;
    e = s + sweep;
    path.lineTo(map(t, t1.x, t1.y));
    addArc(path, t, centre, r, s, e, sweep > 0);
}

}  // namespace gfx::detail
