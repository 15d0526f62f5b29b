// The visual format language: "H:|-8-[a(>=40@750)]-[b(==a)]|" becomes constraints.
//   format     := ("H:" | "V:")? ("|" gap?)? view (gap? view)* (gap? "|")?
//   gap        := "-" | "-" number "-" | "-" metric "-" | "-(" predicate ("," predicate)* ")-"
//                 (no gap: adjacent, 0; a lone "-": 8 between views, 20 to an edge)
//   view       := "[" name ("(" predicate ("," predicate)* ")")? "]"
//   predicate  := ("==" | ">=" | "<=")? (number | metric | view name) ("@" (number | metric))?
// Options align every view with the one before it across the format's axis (AlignAllTop…).
// Anything malformed (unknown names, a view without a shared superview, a bad priority or
// option) gives a diag error naming the format and no constraints. Main thread only.
#pragma once

#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

#include <string_view>
#include <vector>

namespace uik {

// Standard spacing of a lone "-": between two views, and between a view and an edge.
inline constexpr CGFloat kStandardSpacing = 8;
inline constexpr CGFloat kStandardEdgeSpacing = 20;

std::vector<fnd::Ref<NSLayoutConstraint>> constraintsWithVisualFormat(
    std::string_view format, unsigned options, const MetricsDictionary& metrics,
    const ViewsDictionary& views);

}  // namespace uik
