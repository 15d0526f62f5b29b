// The console's artwork drawn from a manifest entry: glyphs of the icon font in one palette,
// drawn shapes for backgrounds, and the pressed, selected and disabled states made from the
// normal image by one rule each. Main thread; needs a QGuiApplication.
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <string>

#include "tools/resources/make-images/IconFont.h"
#include "tools/resources/make-images/Manifest.h"

namespace resources {

enum class ImageState { Normal, Pressed, Selected, Disabled };

// The state a name asks for, by its words: "pressed"/"Pressed"/"highlight",
// "selected"/"checked", "disabled"/"disable"; anything else is the normal image.
ImageState stateOfName(const std::string& name);

// The palette colour of a role ("ink", "accent", "green", ...); invalid for an unknown role.
QColor paletteColour(const std::string& role);

class Artwork {
public:
    explicit Artwork(const IconFont& font) : font_(font) {}

    // Why the entry cannot be drawn (unknown glyph, shape or colour), or empty when it can.
    std::string whyNotDrawable(const ManifestEntry& e) const;
    // The entry's image at its size in its state; a null image when it cannot be drawn.
    QImage draw(const ManifestEntry& e) const;

    // The square an icon or check entry's glyph is drawn in: a little beyond the image's
    // square, to trim the glyph's own margin, as far as the glyph stays inside the image.
    QRectF iconGlyphBox(const ManifestEntry& e) const;

    // The rule that makes every state from the normal image.
    static QImage applyState(const QImage& normal, ImageState state);

private:
    QImage drawNormal(const ManifestEntry& e, const QColor& colour) const;
    void drawGlyph(QPainter& p, const std::string& name, const QRectF& box,
                   const QColor& colour) const;

    const IconFont& font_;
};

}  // namespace resources
