#include "View/Whiteboard/PageLayers.h"

namespace {

fnd::Ref<CGLayer> MakeLayer(wbcanvas::PageSize size) {
    return CGLayer::createWithContext(nullptr, CGSizeMake(size.width, size.height));
}

void FillWhite(CGLayer* layer, wbcanvas::PageSize size) {
    CGContext* c = layer->getContext();
    c->setRGBFillColor(1, 1, 1, 1);
    c->fillRect(CGRectMake(0, 0, size.width, size.height));
}

// The old layer's picture from `source`, placed at `destination` of the new one.
void CarryOver(const CGLayer* from, CGLayer* to, const wbcanvas::ResizeOffsets& o) {
    const fnd::Ref<UIImage> picture = gfx::imageFromLayer(from);
    if (!picture || !picture->CGImage()) return;
    const CGSize old = from->getSize();
    const CGRect cut =
        CGRectMake(o.source.x, o.source.y, old.width - o.source.x, old.height - o.source.y);
    const fnd::Ref<CGImage> part = picture->CGImage()->createWithImageInRect(cut);
    if (!part) return;
    to->getContext()->drawImage(
        CGRectMake(o.destination.x, o.destination.y, double(part->width()), double(part->height())),
        part.get());
}

}  // namespace

bool PageLayers::create(wbcanvas::PageSize size) {
    auto back = MakeLayer(size), fore = MakeLayer(size), fixed = MakeLayer(size);
    if (!back || !fore || !fixed) return false;
    m_back = std::move(back);
    m_fore = std::move(fore);
    m_fixed = std::move(fixed);
    FillWhite(m_back.get(), size);
    composeFixed();
    return true;
}

wbcanvas::PageSize PageLayers::size() const {
    if (!m_fore) return {};
    const CGSize s = m_fore->getSize();
    return {static_cast<int>(s.width), static_cast<int>(s.height)};
}

void PageLayers::composeFixed() {
    if (!exists()) return;
    const wbcanvas::PageSize s = size();
    FillWhite(m_fixed.get(), s);
    CGContext* c = m_fixed->getContext();
    c->drawLayerAtPoint(CGPointZero, m_back.get());
    c->drawLayerAtPoint(CGPointZero, m_fore.get());
}

bool PageLayers::resize(wbcanvas::PageSize size, const wbcanvas::ResizeOffsets& offsets) {
    if (!exists()) return false;
    auto back = MakeLayer(size), fore = MakeLayer(size), fixed = MakeLayer(size);
    if (!back || !fore || !fixed) return false;
    CarryOver(m_fore.get(), fore.get(), offsets);
    CarryOver(m_back.get(), back.get(), offsets);
    m_back = std::move(back);
    m_fore = std::move(fore);
    m_fixed = std::move(fixed);
    composeFixed();
    return true;
}
