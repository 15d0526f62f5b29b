#include "Platform/Graphics/Layer.h"

#include <cmath>

#include "Platform/Graphics/Bitmap.h"

fnd::Ref<CGLayer> CGLayer::createWithContext(CGContext* /*context*/, CGSize size) {
    const double w = std::ceil(size.width), h = std::ceil(size.height);
    if (!(w >= 1 && h >= 1)) return nullptr;
    auto layer = fnd::make<CGLayer>();
    layer->m_context = CGBitmapContextCreate(nullptr, static_cast<size_t>(w),
                                             static_cast<size_t>(h), 8, 0, gfx::kPaintFormat);
    if (!layer->m_context) return nullptr;
    layer->m_size = size;
    return layer;
}

namespace gfx {
fnd::Ref<UIImage> imageFromLayer(const CGLayer* layer) {
    if (!layer) return nullptr;
    return UIImage::imageWithCGImage(CGBitmapContextCreateImage(layer->getContext()));
}
}  // namespace gfx
