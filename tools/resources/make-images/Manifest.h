// The image manifest: every image name the console asks for, with its size, its kind and the
// art it is drawn from (a glyph of the icon font, or a shape for backgrounds), plus an
// optional palette colour. "## Area" lines group the entries that follow them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace resources {

enum class ImageKind { Icon, Tile, Button, Background, Check, Badge, Stroke };

struct ManifestEntry {
    std::string name;  // file name without ".png"; "Cirrane/" names go into Cirrane.bundle
    int width = 0, height = 0;
    ImageKind kind = ImageKind::Icon;
    std::string art;  // glyph name; shape name for backgrounds; width for strokes; "plain" button
    std::string colour;  // palette role; empty for the kind's own
    std::string area;    // the last "## Area" line above the entry
};

struct Manifest {
    std::vector<ManifestEntry> entries;
    std::vector<std::string> errors;  // "line N: why", one per refused line
};

// Largest side the generator draws; bigger sizes are refused as typing mistakes.
inline constexpr int kMaxImageSide = 2048;

Manifest parseManifest(std::string_view text);

}  // namespace resources
