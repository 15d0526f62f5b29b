#include "Library/LibShGraphics/ShSprayGun.h"

#include <algorithm>
#include <cmath>

#include "Library/LibComm/Log.h"

namespace {
constexpr unsigned kShapeLogModule = 12;
constexpr unsigned kPointLogLevel = 2;
// The smallest half side of the area redrawn around the newest dots.
constexpr int kMinRedrawHalfSide = 30;
constexpr CGFloat kIconSide = 30;
}  // namespace

void ShSprayGun::initCanvasWidthCanvasHeight(int width, int height) {
    ShGraph::initCanvasWidthCanvasHeight(width, height);
    const size_t w = static_cast<size_t>(std::max(width, 0));
    const size_t h = static_cast<size_t>(std::max(height, 0));
    spayPixesBuf = std::make_shared<std::vector<uint32_t>>(w * h, 0u);
    mnBufferWidth = static_cast<int>(w);
    mnBufferHeight = static_cast<int>(h);
    spayImage = nullptr;
    mnCountDrawed = 0;
}

bool ShSprayGun::finishGraph() {
    if (mptArray.empty()) return false;
    mbFinish = mbHalfFinish = true;
    return true;
}

void ShSprayGun::addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int) {
    if (mbFinish) return;
    ORV_LOG(kPointLogLevel, kShapeLogModule, "addPoint pt.x=%f, pt.y=%f \n", point.x, point.y);
    formGraphDataPointClipRect(action, point, clip);
}

void ShSprayGun::formGraphDataPointClipRect(int action, CGPoint point, CGRect* clip) {
    CGRect r = getUpdateRect();
    if (action == kShTouchDown || action == kShTouchMove) {
        mptArray.push_back(point);
    } else if (action == kShTouchUp) {
        mptArray.push_back(point);
        mbFinish = mbHalfFinish = true;
        setHotDataVerticalGaps(0, 0);
    }
    r = gfx::unionIgnoringZero(r, getUpdateRect());
    if (clip) *clip = r;
}

CGRect ShSprayGun::getUpdateRect() {
    if (mptArray.empty() || mbFinish) return mrcHot;
    const CGFloat grow = widthMargin(2, kMinRedrawHalfSide);
    const CGPoint last = mptArray.back();
    CGRect r;
    if (mptArray.size() == 1) {
        r = {last, {0, 0}};
    } else {
        r = makeCGRectSecondPoint(last, mptArray[mptArray.size() - 2]);
        if (r.size.width < mnWidth) r.size.width += mnWidth;
        if (r.size.height < mnWidth) r.size.height += mnWidth;
    }
    r = CGRectInset(r, -grow, -grow);
    mrcIcon = mbDisIcon ? CGRect{last, {kIconSide, kIconSide}} : CGRectZero;
    mrcName = mbDisName ? CGRect{last, mcsLabel} : CGRectZero;
    r = gfx::unionIgnoringZero(r, mrcIcon);
    return gfx::unionIgnoringZero(r, mrcName);
}

std::optional<size_t> ShSprayGun::pixelIndex(CGPoint dot, int width, int height) {
    // Bounded by the canvas alone, whatever its size (NaN fails both tests).
    if (!(dot.x >= 0 && dot.x < width && dot.y >= 0 && dot.y < height)) return std::nullopt;
    const double v = dot.x + (height - dot.y - 1) * static_cast<double>(width);
    const int64_t i = static_cast<int64_t>(v);
    const int64_t c = i % width;
    const int64_t index = static_cast<double>(c) == dot.x
                              ? i
                              : static_cast<int64_t>(dot.x + static_cast<double>(i - c));
    if (index < 0 || index >= static_cast<int64_t>(width) * height) return std::nullopt;
    return static_cast<size_t>(index);
}

uint32_t ShSprayGun::pixelValue(const UIColor* color) {
    const auto byte = [](CGFloat v) { return static_cast<uint32_t>(shg::toInt(v * 255)) & 0xFF; };
    return byte(color->red()) + 256 * byte(color->green()) + 65536 * byte(color->blue()) +
           0xFF000000u;
}

void ShSprayGun::drawClipRect(CGContext* c, CGRect) {
    if (!spayPixesBuf || spayPixesBuf->empty()) return;
    const size_t w = static_cast<size_t>(mnBufferWidth), h = static_cast<size_t>(mnBufferHeight);
    if (!spayImage) {
        spayImage =
            CGImage::createWithBuffer(spayPixesBuf->data(), w, h, w * 4, PixelFormat::RGBA8888,
                                      RowOrder::BottomUp, [keep = spayPixesBuf](void*) {});
        if (!spayImage) return;
    }
    const uint32_t value = pixelValue(mclr.get());
    std::vector<uint32_t>& buffer = *spayPixesBuf;
    for (size_t i = static_cast<size_t>(mnCountDrawed); i < mptArray.size(); ++i)
        if (const auto index = pixelIndex(mptArray[i], mnBufferWidth, mnBufferHeight))
            buffer[*index] = value;
    // The newest dot is plotted again next time: more may have joined its burst.
    if (!mptArray.empty()) mnCountDrawed = static_cast<int>(mptArray.size()) - 1;
    c->drawImage({{0, 0}, {static_cast<CGFloat>(w), static_cast<CGFloat>(h)}}, spayImage.get());
}
