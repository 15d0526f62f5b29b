// CGGradient: colour stops for linear and radial gradients. Immutable; any thread.
#pragma once

#include "Platform/Foundation/Color.h"
#include "Platform/Foundation/Object.h"

#include <vector>

class CGGradient : public NSObject {
public:
    struct Stop {
        CGFloat location;
        CGFloat r, g, b, a;
    };
    // Empty `locations` spreads the colours evenly from 0 to 1. nullptr when there are no
    // colours or the counts differ.
    static fnd::Ref<CGGradient> createWithColors(const std::vector<fnd::Ref<UIColor>>& colors,
                                                 const std::vector<CGFloat>& locations = {});
    const std::vector<Stop>& stops() const { return m_stops; }

private:
    std::vector<Stop> m_stops;
};
using CGGradientRef = CGGradient*;
