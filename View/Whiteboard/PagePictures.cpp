#include "View/Whiteboard/PagePictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <vector>

#include "Library/LibWhiteboard/Compress.h"
#include "Platform/Graphics/ImageIO.h"

namespace wbcanvas {

fnd::Ref<UIImage> DecodePicture(std::span<const uint8_t> encoded, PageSize limit) {
    if (encoded.empty() || encoded.size() > wb::kMaxPictureBytes) return nullptr;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(encoded.data()),
                                               static_cast<qsizetype>(encoded.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > limit.width || size.height() > limit.height)
        return nullptr;
    fnd::Ref<CGImage> image = fnd::decodeImage(fnd::Data(encoded.begin(), encoded.end()));
    if (!image || image->width() > size_t(limit.width) || image->height() > size_t(limit.height))
        return nullptr;
    return UIImage::imageWithCGImage(std::move(image));
}

fnd::Ref<UIImage> DecodeStoredPicture(const wb::WbPicture& picture, PageSize limit) {
    std::vector<uint8_t> png;
    if (wb::InflatePicture(picture, png) != wb::PictureCheck::Ok) return nullptr;
    return DecodePicture(png, limit);
}

PageSize PictureSize(const UIImage* image) {
    if (!image) return {};
    const CGSize s = image->size();
    return {static_cast<int>(s.width), static_cast<int>(s.height)};
}

void DrawBackground(CGContext* c, const UIImage* image, uint32_t mode, PageSize page) {
    const CGRect whole = CGRectMake(0, 0, page.width, page.height);
    c->setRGBFillColor(1, 1, 1, 1);
    c->fillRect(whole);
    if (!image || !image->CGImage()) return;
    const PageSize pic = PictureSize(image);
    c->saveGState();
    c->clipToRect(whole);
    switch (mode) {
        case kModeCentre: {
            const int w = std::min(page.width, pic.width), h = std::min(page.height, pic.height);
            const fnd::Ref<CGImage> part = image->CGImage()->createWithImageInRect(
                CGRectMake((pic.width - w) / 2, (pic.height - h) / 2, w, h));
            const int x = std::max(0, (page.width - pic.width) / 2);
            const int y = std::max(0, (page.height - pic.height) / 2);
            if (part) c->drawImage(CGRectMake(x, y, w, h), part.get());
            break;
        }
        case kModeTile: {
            // Drawn once at its own size first, so the tiles come out upright.
            UIGraphicsBeginImageContextWithOptions(image->size(), false, 1);
            gfx::drawInRect(image, CGRectMake(0, 0, pic.width, pic.height));
            const fnd::Ref<UIImage> upright = UIGraphicsGetImageFromCurrentImageContext();
            UIGraphicsEndImageContext();
            if (upright)
                c->drawTiledImage(CGRectMake(0, 0, pic.width, pic.height), upright->CGImage());
            break;
        }
        case kModeStretch:
            gfx::drawImageInContext(c, image, whole);
            break;
        case kModeFitHeight: {
            const int64_t s = pic.height ? int64_t{pic.width} * page.height / pic.height : 0;
            gfx::drawImageInContext(
                c, image, CGRectMake(double(page.width - s) / 2, 0, double(s), page.height));
            break;
        }
        default:
            break;
    }
    c->restoreGState();
}

}  // namespace wbcanvas
