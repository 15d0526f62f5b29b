// Placeholder images for names in the image manifest that have no hand-made picture: each
// kind draws something recognisable (an icon square with its label, a button of the state
// its suffix names, a flat background, a check box, a badge disc). Used by the build-time
// generator and its tests; one thread at a time; needs gfx::initialize().
#pragma once

#include "Platform/Foundation/Image.h"

#include <string>
#include <string_view>
#include <vector>

namespace resources {

enum class PlaceholderKind { Icon, Button, Background, Check, Badge };

struct ManifestEntry {
    std::string name;  // file name without ".png"; "Cirrane/" names go into Cirrane.bundle
    int width = 0, height = 0;
    PlaceholderKind kind = PlaceholderKind::Icon;
    std::string label;
};

struct Manifest {
    std::vector<ManifestEntry> entries;
    std::vector<std::string> errors;  // "line N: why", one per refused line
};

// Largest side the generator draws; bigger sizes are refused as typing mistakes.
inline constexpr int kMaxPlaceholderSide = 2048;

Manifest parseManifest(std::string_view text);
fnd::Ref<UIImage> drawPlaceholder(const ManifestEntry& entry);

}  // namespace resources
