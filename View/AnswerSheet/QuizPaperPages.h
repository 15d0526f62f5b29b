// Page images of a quiz paper: the first page reduced to at most 2048 pixels on its longer
// side, every other page redrawn at the first page's size, so all pages share one size. A
// page's size is read from its file's header before any pixel is decoded, and a size no paper
// page needs is refused undecoded. A file that cannot be read, or is refused, gives no first
// page and an empty page-sized image for the others.
#pragma once

#include <functional>
#include <string>

#include "Platform/Foundation/Image.h"

namespace quizpaper {

inline constexpr CGFloat kLongestSide = 2048;
// A scanned A3 page at 600 dpi is 7016 × 9921 pixels: no paper page is longer than this.
inline constexpr int kMaxPageSide = 10000;
// An A4 page at 600 dpi (4961 × 7016) is about 35 million pixels, 140 MB once decoded.
inline constexpr long long kMaxPagePixels = 35'000'000;

// The pixel size the file's header announces; zero when unreadable or refused. Any thread.
CGSize headerSize(const std::string& path);
// The size the first page is shown at; `factor` is set to the reduction (1 when none).
CGSize initPageSize(CGSize original, CGFloat& factor);
// The page decoded and drawn at `size`; for a file without a usable image, an empty image of
// that size, or null when the size is empty. Any thread.
fnd::Ref<UIImage> decodePage(const std::string& path, CGSize size);

// The same, in one call on the calling thread.
fnd::Ref<UIImage> loadInitBitmap(const std::string& path, CGFloat& factor);
fnd::Ref<UIImage> loadCurrentBitmap(const std::string& path, int width, int height);

}  // namespace quizpaper

namespace quizpaper {

using PageReady = std::function<void(fnd::Ref<UIImage>)>;
// Decodes the page at `size` on the shared pool and hands it to `ready` on the main queue;
// `ready` always runs, so an owner that is gone must be checked there. Main thread.
void decodePageAsync(const std::string& path, CGSize size, PageReady ready);
// Decodes asked for and not yet handed to the main queue. Any thread.
size_t decodesInFlight();
// Headers read since the process started. Any thread.
size_t headerReads();

}  // namespace quizpaper
