#include "View/AnswerSheet/AnswerSheetCells.h"

#include <algorithm>
#include <cmath>

#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/ImageIO.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"

namespace answersheet {

namespace {
constexpr const char* kCellOther = "CellOther";
constexpr CGFloat kThumbnailBorder = 2;

// How much a premultiplied pixel darkens the white under it: its three colours' shortfall.
int Ink(uint32_t pixel) {
    const int alpha = int(pixel >> 24);
    int ink = 0;
    for (int shift : {0, 8, 16}) ink += alpha - int((pixel >> shift) & 0xFF);
    return ink;
}

// The picture at half its size, each pixel the one of its 2×2 block with the most ink, so a
// stroke one pixel wide is kept whole rather than averaged away.
fnd::Ref<UIImage> HalvedKeepingInk(const UIImage* picture) {
    const auto w = size_t(picture->size().width), h = size_t(picture->size().height);
    fnd::Ref<CGContext> whole = CGBitmapContextCreate(nullptr, w, h, 8, 0, gfx::kPaintFormat);
    fnd::Ref<CGContext> half =
        CGBitmapContextCreate(nullptr, (w + 1) / 2, (h + 1) / 2, 8, 0, gfx::kPaintFormat);
    if (!whole || !half) return nullptr;
    gfx::drawImageInContext(whole.get(), picture, CGRectMake(0, 0, CGFloat(w), CGFloat(h)));
    const gfx::PixelAccess in = gfx::pixelAccess(whole.get());
    gfx::PixelAccess out = gfx::pixelAccess(half.get());
    for (size_t y = 0; y < out.height; ++y) {
        for (size_t x = 0; x < out.width; ++x) {
            uint32_t inkiest = in.pixelAt(int64_t(2 * x), int64_t(2 * y));
            for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
                const int64_t sx = int64_t(2 * x) + dx, sy = int64_t(2 * y) + dy;
                if (!in.contains(sx, sy)) continue;
                const uint32_t p = in.pixelAt(sx, sy);
                if (Ink(p) > Ink(inkiest)) inkiest = p;
            }
            out.setPixel(int64_t(x), int64_t(y), inkiest);
        }
    }
    return UIImage::imageWithCGImage(CGBitmapContextCreateImage(half.get()));
}

}  // namespace

fnd::Ref<UITableViewCell> emptyCell(UITableView* table) {
    fnd::Ref<UITableViewCell> cell = table->dequeueReusableCellWithIdentifier(kCellOther);
    if (!cell) {
        cell = fnd::make<UITableViewCell>();
        cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, kCellOther);
    }
    return cell;
}

fnd::Ref<UIImageView> handwritingThumbnail() {
    auto image = fnd::make<UIImageView>();
    image->initWithFrame(CGRectZero);
    image->setContentMode(UIViewContentModeScaleAspectFit);
    image->layer()->setBorderColor(rgb(161, 201, 246).get());
    image->layer()->setBorderWidth(kThumbnailBorder);
    image->setUserInteractionEnabled(true);
    return image;
}

// One large reduction samples the picture a few pixels apart, and a two-pixel stroke can fall
// between the samples; halving it step by step keeping the inkiest pixels, then a reduction of
// less than half, leaves every stroke in.
fnd::Ref<UIImage> handwritingThumbnailPicture(const std::string& path, CGSize box) {
    fnd::Ref<UIImage> picture = UIImage::imageWithContentsOfFile(path);
    if (!picture) return nullptr;
    CGSize size = picture->size();
    if (size.width <= 0 || size.height <= 0) return nullptr;
    const CGFloat fit = std::min(box.width / size.width, box.height / size.height);
    if (fit >= 1) return picture;
    const CGSize target{std::max<CGFloat>(1, std::round(size.width * fit)),
                        std::max<CGFloat>(1, std::round(size.height * fit))};
    while (picture && size.width >= 2 * target.width && size.height >= 2 * target.height) {
        picture = HalvedKeepingInk(picture.get());
        if (picture) size = picture->size();
    }
    return picture ? gfx::scaledImage(picture.get(), target, gfx::ScaleMode::Stretch) : nullptr;
}

}  // namespace answersheet
