// Random pen strokes over a page, the same every run (fixed seed): the drawing the canvas
// benchmarks redraw.
#pragma once

#include <random>
#include <vector>

#include "Platform/Graphics/Graphics.h"

namespace benchui {

struct Stroke {
    std::vector<CGPoint> points;
    fnd::Ref<UIColor> colour;
    CGFloat width;
};

inline std::vector<Stroke> makeStrokes(int count, int pointsPerStroke, double width,
                                       double height) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(0, width), y(0, height), step(-12, 12), w(1, 8),
        c(0, 1);
    std::vector<Stroke> strokes(count);
    for (Stroke& s : strokes) {
        CGPoint p{x(rng), y(rng)};
        for (int i = 0; i < pointsPerStroke; ++i) {
            s.points.push_back(p);
            p = {p.x + step(rng), p.y + step(rng)};
        }
        s.colour = UIColor::colorWithRedGreenBlueAlpha(c(rng), c(rng), c(rng), 1);
        s.width = w(rng);
    }
    return strokes;
}

}  // namespace benchui
