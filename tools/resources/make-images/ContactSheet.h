// A contact sheet of the artwork: every image at its size under its name, grouped by the
// manifest's areas, for reviewing the set at a glance. Main thread; needs a QGuiApplication.
#pragma once

#include <QImage>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/resources/make-images/Artwork.h"
#include "tools/resources/make-images/Manifest.h"

namespace resources {

struct SheetImage {
    std::string area, name;
    QImage image;
    bool handMade = false;  // read from the hand-made folder, not drawn
};

// Every manifest entry's picture, in manifest order: the hand-made file of its name found
// anywhere below `handMadeFolder`, else drawn. An entry that cannot be drawn adds "name: why"
// to `errors` and is left out.
std::vector<SheetImage> collectImages(const Manifest& manifest,
                                      const std::filesystem::path& handMadeFolder,
                                      const Artwork& artwork, std::vector<std::string>& errors);

QImage drawContactSheet(const std::vector<SheetImage>& images, int width = 1280);

}  // namespace resources
