#include "Platform/Graphics/Gradient.h"

fnd::Ref<CGGradient> CGGradient::createWithColors(const std::vector<fnd::Ref<UIColor>>& colors,
                                                  const std::vector<CGFloat>& locations) {
    if (colors.empty() || (!locations.empty() && locations.size() != colors.size())) return nullptr;
    auto g = fnd::make<CGGradient>();
    for (size_t i = 0; i < colors.size(); ++i) {
        const CGFloat at = !locations.empty() ? locations[i]
                           : colors.size() == 1
                               ? 0
                               : static_cast<CGFloat>(i) / static_cast<CGFloat>(colors.size() - 1);
        const UIColor* c = colors[i].get();
        g->m_stops.push_back(
            {at, c ? c->red() : 0, c ? c->green() : 0, c ? c->blue() : 0, c ? c->alpha() : 0});
    }
    return g;
}
