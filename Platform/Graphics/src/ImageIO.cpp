// Image codecs and UIImage drawing (orientation, nine slices, scaling).
#include "Platform/Graphics/ImageIO.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>
#include <cmath>
#include <numbers>

#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/src/QtBridge_p.h"

using namespace gfx::detail;

namespace {

fnd::Data encode(const UIImage* image, const char* format, int quality) {
    if (!image || !image->CGImage()) return {};
    const QImage upright = uprightImage(image->CGImage());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(upright)) {
        fnd::diag(fnd::DiagLevel::Error, "ui", "%s encoding failed: %s", format,
                  writer.errorString().toUtf8().constData());
        return {};
    }
    return fnd::Data(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

QRectF toQRect(CGRect r) {
    r = CGRectStandardize(r);
    return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

// One cell of a nine-slice picture: stretched, or tiled from the cell's own corner.
void drawCell(QPainter* p, const QImage& img, const QRectF& src, const QRectF& dst, bool tile) {
    if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) return;
    if (!tile || (src.size() == dst.size())) {
        p->drawImage(dst, img, src);
        return;
    }
    QBrush brush(img.copy(src.toAlignedRect()));
    brush.setTransform(QTransform::fromTranslate(dst.left(), dst.top()));
    p->fillRect(dst, brush);
}

void drawNineSlice(QPainter* p, const QImage& img, const UIImage* image, const QRectF& r) {
    const UIEdgeInsets caps = image->capInsets();
    const double w = img.width(), h = img.height();
    // Caps never take more than the destination has.
    const double sx = std::min(1.0, r.width() / std::max(caps.left + caps.right, 1e-9));
    const double sy = std::min(1.0, r.height() / std::max(caps.top + caps.bottom, 1e-9));
    const double dl = caps.left * sx, dr = caps.right * sx, dt = caps.top * sy,
                 db = caps.bottom * sy;
    const double sxs[4] = {0, caps.left, w - caps.right, w};
    const double sys[4] = {0, caps.top, h - caps.bottom, h};
    double dxs[4] = {r.left(), r.left() + dl, r.right() - dr, r.right()};
    double dys[4] = {r.top(), r.top() + dt, r.bottom() - db, r.bottom()};
    // Cells meet on whole device pixels: a stretched cell starting half a pixel in is sampled
    // across its source's far side, which drew a faint copy of the frame through the picture.
    const QTransform t = p->deviceTransform();
    if (t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0) {
        for (double& x : dxs) x = (std::round(x * t.m11() + t.dx()) - t.dx()) / t.m11();
        for (double& y : dys) y = (std::round(y * t.m22() + t.dy()) - t.dy()) / t.m22();
    }
    const bool tile = image->resizingMode() == UIImageResizingModeTile;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF src(QPointF(sxs[col], sys[row]), QPointF(sxs[col + 1], sys[row + 1]));
            const QRectF dst(QPointF(dxs[col], dys[row]), QPointF(dxs[col + 1], dys[row + 1]));
            const bool corner = row != 1 && col != 1;
            drawCell(p, img, src, dst, tile && !corner);
        }
    }
}

// Maps the stored picture into `r` so that it shows in the image's orientation.
QTransform orientationTransform(UIImageOrientation o, const QRectF& r, QSizeF* drawSize) {
    constexpr double kDeg = 180 / std::numbers::pi;
    QTransform t;
    t.translate(r.left(), r.top());
    const bool sideways = o == UIImageOrientationLeft || o == UIImageOrientationRight ||
                          o == UIImageOrientationLeftMirrored ||
                          o == UIImageOrientationRightMirrored;
    *drawSize = sideways ? QSizeF(r.height(), r.width()) : r.size();
    switch (o) {
        case UIImageOrientationDown:
        case UIImageOrientationDownMirrored:
            t.translate(r.width(), r.height());
            t.rotate(std::numbers::pi * kDeg);
            break;
        case UIImageOrientationLeft:
        case UIImageOrientationLeftMirrored:
            t.translate(0, r.height());
            t.rotate(-90);
            break;
        case UIImageOrientationRight:
        case UIImageOrientationRightMirrored:
            t.translate(r.width(), 0);
            t.rotate(90);
            break;
        default:
            break;
    }
    if (o >= UIImageOrientationUpMirrored) {
        t.translate(drawSize->width(), 0);
        t.scale(-1, 1);
    }
    return t;
}

}  // namespace

fnd::Data UIImagePNGRepresentation(const UIImage* image) { return encode(image, "png", -1); }

fnd::Data UIImageJPEGRepresentation(const UIImage* image, CGFloat quality) {
    return encode(image, "jpeg",
                  static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
}

namespace gfx {

namespace detail {
// Installed by gfx::initialize(); any thread.
fnd::Ref<CGImage> decodeWithQt(const fnd::Data& data) {
    if (data.empty() || data.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                               static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.width() > kMaxDecodedSide ||
        size.height() > kMaxDecodedSide) {
        return nullptr;
    }
    QImage img;
    if (!reader.read(&img)) return nullptr;
    return imageFromQImage(img);
}
}  // namespace detail

void drawImageInContext(CGContext* c, const UIImage* image, CGRect rect) {
    if (!c || !image || !image->CGImage()) return;
    const UIEdgeInsets caps = image->capInsets();
    if (caps.top > 0 || caps.left > 0 || caps.bottom > 0 || caps.right > 0) {
        QPainter* p = preparedPainter(c);
        if (p) drawNineSlice(p, uprightImage(image->CGImage()), image, toQRect(rect));
        return;
    }
    if (image->imageOrientation() == UIImageOrientationUp) {
        c->drawImage(rect, image->CGImage());
        return;
    }
    c->saveGState();
    QSizeF drawSize;
    c->concatCTM(fromQ(orientationTransform(image->imageOrientation(), toQRect(rect), &drawSize)));
    c->drawImage(CGRectMake(0, 0, drawSize.width(), drawSize.height()), image->CGImage());
    c->restoreGState();
}

void drawInRect(const UIImage* image, CGRect rect) {
    drawImageInContext(UIGraphicsGetCurrentContext(), image, rect);
}

void drawAtPoint(const UIImage* image, CGPoint point) {
    if (!image) return;
    drawInRect(image, CGRectMake(point.x, point.y, image->size().width, image->size().height));
}

void drawInRectBlendModeAlpha(const UIImage* image, CGRect rect, CGBlendMode mode, CGFloat alpha) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    c->saveGState();
    c->setBlendMode(mode);
    c->setAlpha(alpha);
    drawImageInContext(c, image, rect);
    c->restoreGState();
}

fnd::Ref<UIImage> scaledImage(const UIImage* image, CGSize size, ScaleMode mode) {
    if (!image || !image->CGImage() || !(size.width >= 1 && size.height >= 1)) return nullptr;
    const CGSize src = image->size();
    if (src.width <= 0 || src.height <= 0) return nullptr;
    CGSize canvas = size;
    CGRect target = CGRectMake(0, 0, size.width, size.height);
    const double fit = std::min(size.width / src.width, size.height / src.height);
    const double fill = std::max(size.width / src.width, size.height / src.height);
    if (mode == ScaleMode::AspectFit) {
        canvas = {std::max(1.0, std::round(src.width * fit)),
                  std::max(1.0, std::round(src.height * fit))};
        target = CGRectMake(0, 0, canvas.width, canvas.height);
    } else if (mode == ScaleMode::AspectFill) {
        const CGSize s{src.width * fill, src.height * fill};
        target =
            CGRectMake((size.width - s.width) / 2, (size.height - s.height) / 2, s.width, s.height);
    }
    const auto w = static_cast<size_t>(std::ceil(canvas.width));
    const auto h = static_cast<size_t>(std::ceil(canvas.height));
    fnd::Ref<CGContext> c = CGBitmapContextCreate(nullptr, w, h, 8, 0, kPaintFormat);
    if (!c) return nullptr;
    c->setInterpolationQuality(kCGInterpolationHigh);
    drawImageInContext(c.get(), image, target);
    return UIImage::imageWithCGImage(CGBitmapContextCreateImage(c.get()));
}

}  // namespace gfx
