// CGLayer: an offscreen transparent picture (gfx::kPaintFormat) at scale 1 with its own
// context, drawn into any context (the drawing canvas's page layers). One thread at a time.
#pragma once

#include "Platform/Graphics/Context.h"

class CGLayer : public NSObject {
public:
    // nullptr for an empty or oversized size. `context` only names the kind of target.
    static fnd::Ref<CGLayer> createWithContext(CGContext* context, CGSize size);
    CGContext* getContext() const { return m_context.get(); }
    CGSize getSize() const { return m_size; }

private:
    fnd::Ref<CGContext> m_context;
    CGSize m_size;
};
using CGLayerRef = CGLayer*;

namespace gfx {
// An upright copy of the layer's picture.
fnd::Ref<UIImage> imageFromLayer(const CGLayer* layer);
}  // namespace gfx
