#include "View/AnswerSheet/QuizPaperPages.h"

#include <QImageReader>
#include <QString>
#include <algorithm>
#include <atomic>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/UIKit.h"

namespace quizpaper {

namespace {

std::atomic<size_t> g_inFlight{0};
std::atomic<size_t> g_headerReads{0};

bool sizeIsForAPage(const QSize& size) {
    if (!size.isValid() || size.width() > kMaxPageSide || size.height() > kMaxPageSide)
        return false;
    return static_cast<long long>(size.width()) * size.height() <= kMaxPagePixels;
}

fnd::Ref<UIImage> blankPage(CGSize size) {
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    if (w < 1 || h < 1) return nullptr;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    return UIImage::imageWithCGImage(
        CGImage::createWithBytes(pixels.data(), static_cast<size_t>(w), static_cast<size_t>(h),
                                 static_cast<size_t>(w) * 4, PixelFormat::RGBA8888Premultiplied));
}

// The page of a file whose header was read and found fit for a page (`fit`).
fnd::Ref<UIImage> decodeRead(const std::string& path, bool fit, CGSize size) {
    if (size.width < 1 || size.height < 1) return nullptr;
    fnd::Ref<UIImage> image;
    if (fit) image = UIImage::imageWithContentsOfFile(path);
    if (!image) return blankPage(size);
    if (image->size() == size) return image;
    auto scaled = gfx::scaledImage(image.get(), size, gfx::ScaleMode::Stretch);
    return scaled ? scaled : blankPage(size);
}

}  // namespace

CGSize headerSize(const std::string& path) {
    ++g_headerReads;
    QImageReader reader(QString::fromStdString(path));
    const QSize size = reader.size();
    if (!sizeIsForAPage(size)) return CGSizeZero;
    return {static_cast<CGFloat>(size.width()), static_cast<CGFloat>(size.height())};
}

CGSize initPageSize(CGSize original, CGFloat& factor) {
    factor = 1;
    const float w = static_cast<float>(original.width);
    const float h = static_cast<float>(original.height);
    const float longer = std::max(w, h);
    if (longer <= kLongestSide) return original;
    const float ratio = static_cast<float>(kLongestSide) / longer;
    factor = ratio;
    return w >= h ? CGSize{kLongestSide, static_cast<CGFloat>(static_cast<int>(h * ratio))}
                  : CGSize{static_cast<CGFloat>(static_cast<int>(w * ratio)), kLongestSide};
}

fnd::Ref<UIImage> decodePage(const std::string& path, CGSize size) {
    if (size.width < 1 || size.height < 1) return nullptr;
    return decodeRead(path, headerSize(path) != CGSizeZero, size);
}

fnd::Ref<UIImage> loadInitBitmap(const std::string& path, CGFloat& factor) {
    factor = 1;
    const CGSize original = headerSize(path);
    if (original == CGSizeZero) return nullptr;
    const CGSize shown = initPageSize(original, factor);
    auto image = decodeRead(path, true, shown);
    if (!image || image->size() != shown) factor = 1;
    return image;
}

fnd::Ref<UIImage> loadCurrentBitmap(const std::string& path, int width, int height) {
    return decodePage(path, {static_cast<CGFloat>(width), static_cast<CGFloat>(height)});
}

void decodePageAsync(const std::string& path, CGSize size, PageReady ready) {
    ++g_inFlight;
    DispatchQueue::global().async([path, size, ready = std::move(ready)]() mutable {
        fnd::Ref<UIImage> image = decodePage(path, size);
        DispatchQueue::main().async(
            [image = std::move(image), ready = std::move(ready)] { ready(image); });
        --g_inFlight;
    });
}

size_t decodesInFlight() { return g_inFlight; }

size_t headerReads() { return g_headerReads; }

}  // namespace quizpaper
