// Page images of a quiz paper: the first page reduced to at most 2048 pixels on its longer
// side, every other page drawn at the first page's size, so all pages share one size. A page
// file's header is read once, when the file is opened, and a size no paper page needs is
// refused undecoded; a page within the bound is decoded straight to the size it is shown at,
// however large the scan. A file that cannot be read, or is refused, gives no page.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Foundation/Image.h"

class QImageReader;

namespace quizpaper {

inline constexpr CGFloat kLongestSide = 2048;
// A scanned A3 page at 600 dpi is 7016 × 9921 pixels: no paper page is longer than this.
inline constexpr int kMaxPageSide = 10000;
// An A4 page at 600 dpi (4961 × 7016) is about 35 million pixels, 140 MB once decoded.
inline constexpr long long kMaxPagePixels = 35'000'000;

// One page file, opened and its header read. Any thread, one at a time.
class PageFile {
public:
    explicit PageFile(const std::string& path);
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    // The pixel size the header announces; zero when unreadable or refused.
    CGSize size() const { return m_size; }
    // The pixels drawn at `shown`; null when refused, undecodable or asked for twice.
    fnd::Ref<UIImage> decode(CGSize shown);

private:
    std::unique_ptr<QImageReader> m_reader;
    CGSize m_size = CGSizeZero;
};

// The size the first page is shown at; `factor` is set to the reduction (1 when none).
CGSize initPageSize(CGSize original, CGFloat& factor);

using PageReady = std::function<void(fnd::Ref<UIImage>)>;
// Decodes the page at `size` on the shared pool and hands it to `ready` on the main queue;
// `ready` always runs, so an owner that is gone must be checked there. The file is opened
// there, or given already open. Main thread.
void decodePageAsync(const std::string& path, CGSize size, PageReady ready);
void decodePageAsync(std::shared_ptr<PageFile> page, CGSize size, PageReady ready);
// Decodes asked for and not yet handed to the main queue. Any thread.
size_t decodesInFlight();
// Page headers read since the process started. Any thread.
size_t headerReads();

}  // namespace quizpaper
