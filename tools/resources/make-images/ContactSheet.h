// A contact sheet of the artwork: every image at its size under its name, grouped by the
// manifest's areas, for reviewing the set at a glance. Main thread; needs a QGuiApplication.
#pragma once

#include <QImage>
#include <string>
#include <utility>
#include <vector>

namespace resources {

struct SheetImage {
    std::string area, name;
    QImage image;
};

QImage drawContactSheet(const std::vector<SheetImage>& images, int width = 1280);

}  // namespace resources
