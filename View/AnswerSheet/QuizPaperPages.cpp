#include "View/AnswerSheet/QuizPaperPages.h"

#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <atomic>
#include <mutex>

#include "Platform/Foundation/Dispatch.h"

namespace quizpaper {

namespace {

std::atomic<size_t> g_inFlight{0};
std::atomic<size_t> g_headerReads{0};

bool sizeIsForAPage(const QSize& size) {
    if (!size.isValid() || size.width() > kMaxPageSide || size.height() > kMaxPageSide)
        return false;
    return static_cast<long long>(size.width()) * size.height() <= kMaxPagePixels;
}

// The decoder refuses images above its own allocation limit (128 MB), which a page within
// the bound can pass: the limit is raised once to the largest page at four bytes a pixel,
// before the first decode starts.
void allowPageSizedImages() {
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr long long kMegabyte = 1 << 20;
        constexpr int kPageMegabytes = static_cast<int>(kMaxPagePixels * 4 / kMegabyte + 1);
        if (QImageReader::allocationLimit() < kPageMegabytes)
            QImageReader::setAllocationLimit(kPageMegabytes);
    });
}

}  // namespace

PageFile::PageFile(const std::string& path)
    : m_reader(std::make_unique<QImageReader>(QString::fromStdString(path))) {
    ++g_headerReads;
    const QSize size = m_reader->size();
    if (sizeIsForAPage(size)) {
        m_size = {static_cast<CGFloat>(size.width()), static_cast<CGFloat>(size.height())};
    } else {
        m_reader.reset();
    }
}

PageFile::~PageFile() = default;

fnd::Ref<UIImage> PageFile::decode(CGSize shown) {
    const QSize target(static_cast<int>(shown.width), static_cast<int>(shown.height));
    if (!m_reader || target.width() < 1 || target.height() < 1) return nullptr;
    const std::unique_ptr<QImageReader> reader = std::move(m_reader);
    if (target != reader->size()) reader->setScaledSize(target);
    QImage image = reader->read();
    if (image.isNull() || image.size() != target) return nullptr;
    image.convertTo(QImage::Format_RGBA8888_Premultiplied);
    return UIImage::imageWithCGImage(CGImage::createWithBytes(
        image.constBits(), static_cast<size_t>(image.width()), static_cast<size_t>(image.height()),
        static_cast<size_t>(image.bytesPerLine()), PixelFormat::RGBA8888Premultiplied));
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

void decodePageAsync(const std::string& path, CGSize size, PageReady ready) {
    allowPageSizedImages();
    ++g_inFlight;
    DispatchQueue::global().async([path, size, ready = std::move(ready)]() mutable {
        fnd::Ref<UIImage> image = PageFile(path).decode(size);
        DispatchQueue::main().async(
            [image = std::move(image), ready = std::move(ready)] { ready(image); });
        --g_inFlight;
    });
}

void decodePageAsync(std::shared_ptr<PageFile> page, CGSize size, PageReady ready) {
    allowPageSizedImages();
    ++g_inFlight;
    DispatchQueue::global().async([page = std::move(page), size, ready = std::move(ready)] {
        fnd::Ref<UIImage> image = page->decode(size);
        DispatchQueue::main().async(
            [image = std::move(image), ready = std::move(ready)] { ready(image); });
        --g_inFlight;
    });
}

size_t decodesInFlight() { return g_inFlight; }

size_t headerReads() { return g_headerReads; }

}  // namespace quizpaper
