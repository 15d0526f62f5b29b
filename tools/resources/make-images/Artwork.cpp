#include "tools/resources/make-images/Artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <sstream>

namespace resources {

namespace {

struct Role {
    const char* name;
    QRgb rgb;
};

// One palette for the whole console: a slate ink, a blue accent and a few signal colours.
constexpr Role kPalette[] = {
    {"ink", 0x37474F},   {"slate", 0x607D8B},  {"grey", 0x90A4AE},   {"surface", 0xECEFF1},
    {"white", 0xFFFFFF}, {"accent", 0x1E88E5}, {"sky", 0x29B6F6},    {"teal", 0x00897B},
    {"green", 0x43A047}, {"lime", 0x7CB342},   {"amber", 0xFFB300},  {"orange", 0xFB8C00},
    {"red", 0xE53935},   {"pink", 0xD81B60},   {"purple", 0x8E24AA}, {"indigo", 0x3949AB},
    {"brown", 0x6D4C41},
};

const QColor kAccent(0x1E88E5);
const QColor kLine(0xCFD8DC);

QPainterPath roundedRect(const QRectF& r, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// The soft plate the pressed and selected states put behind the image.
QPainterPath plate(const QRectF& r) {
    return roundedRect(r.adjusted(1, 1, -1, -1), std::min(r.width(), r.height()) * 0.2);
}

bool isLight(const QColor& c) { return c.lightnessF() > 0.8; }

using ShapeFn = std::function<void(QPainter&, const QRectF&, const QColor&)>;

// Backgrounds: shapes that stretch well, their edges inside the outer 12 points.
const std::map<std::string, std::pair<ShapeFn, const char*>>& shapes() {
    static const std::map<std::string, std::pair<ShapeFn, const char*>> table = {
        {"panel",
         {[](QPainter& p, const QRectF& r, const QColor& c) {
              p.setPen(QPen(kLine, 1));
              p.setBrush(c);
              p.drawPath(roundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8));
          },
          "surface"}},
        {"card",
         {[](QPainter& p, const QRectF& r, const QColor& c) {
              p.setPen(Qt::NoPen);
              p.setBrush(QColor(0, 0, 0, 28));
              p.drawPath(roundedRect(r.adjusted(1, 2, -1, 0), 10));
              p.setPen(QPen(kLine, 1));
              p.setBrush(c);
              p.drawPath(roundedRect(r.adjusted(1.5, 0.5, -1.5, -2.5), 10));
          },
          "white"}},
        {"bar",
         {[](QPainter& p, const QRectF& r, const QColor& c) {
              QLinearGradient g(r.topLeft(), r.bottomLeft());
              g.setColorAt(0, c.lighter(125));
              g.setColorAt(1, c);
              p.fillRect(r, g);
              p.fillRect(QRectF(r.left(), r.top(), r.width(), 1), QColor(255, 255, 255, 50));
          },
          "ink"}},
        {"band",
         {[](QPainter& p, const QRectF& r, const QColor& c) {
              QLinearGradient g(r.topLeft(), r.topRight());
              g.setColorAt(0, c);
              g.setColorAt(1, c.lighter(130));
              p.setPen(Qt::NoPen);
              p.setBrush(g);
              p.drawPath(roundedRect(r, 6));
          },
          "accent"}},
        {"selection",
         {[](QPainter& p, const QRectF& r, const QColor& c) {
              QColor fill = c;
              fill.setAlphaF(0.16);
              p.setPen(QPen(c, 1.5));
              p.setBrush(fill);
              p.drawPath(roundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 6));
          },
          "accent"}},
        {"field",
         {[](QPainter& p, const QRectF& r, const QColor& c) {
              p.setPen(QPen(c, 1));
              p.setBrush(Qt::white);
              p.drawPath(roundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6));
          },
          "grey"}},
        {"field_focus",
         {[](QPainter& p, const QRectF& r, const QColor& c) {
              p.setPen(QPen(c, 2));
              p.setBrush(Qt::white);
              p.drawPath(roundedRect(r.adjusted(1, 1, -1, -1), 6));
          },
          "accent"}},
        {"bubble",
         {[](QPainter& p, const QRectF& r, const QColor& c) {
              p.setPen(QPen(isLight(c) ? kLine : c.darker(110), 1));
              p.setBrush(c);
              p.drawPath(roundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 12));
          },
          "white"}},
    };
    return table;
}

QColor defaultColour(const ManifestEntry& e) {
    switch (e.kind) {
        case ImageKind::Icon:
            return QColor(0x37474F);
        case ImageKind::Button:
            return QColor(0xECEFF1);
        case ImageKind::Background: {
            const auto it = shapes().find(e.art);
            return it == shapes().end() ? QColor() : paletteColour(it->second.second);
        }
        case ImageKind::Stroke:
            return QColor(0x37474F);
        case ImageKind::Tile:
        case ImageKind::Check:
        case ImageKind::Badge:
            return kAccent;
    }
    return {};
}

// A stroke's width in points, or 0 when the text is not a width that fits the image.
int strokeWidth(const ManifestEntry& e) {
    int width = 0;
    const char* end = e.art.data() + e.art.size();
    auto [at, ec] = std::from_chars(e.art.data(), end, width);
    return ec == std::errc() && at == end && width >= 1 && width <= std::min(e.width, e.height) / 2
               ? width
               : 0;
}

// A badge's count: one digit, read at a glance where a glyph's small numeral is lost.
bool isNumeral(const std::string& art) { return art.size() == 1 && art[0] >= '0' && art[0] <= '9'; }

// The digit in bold white, centred on the disc and about three quarters of its height.
void drawNumeral(QPainter& p, const std::string& digit, const QRectF& disc) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(std::max(1, static_cast<int>(disc.height() * 0.72)));
    QPainterPath path;
    path.addText(0, 0, font, QString::fromStdString(digit));
    const QRectF box = path.boundingRect();
    path.translate(disc.center() - box.center());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(path);
}

}  // namespace

ImageState stateOfName(const std::string& name) {
    std::string word;
    std::istringstream words(name);
    ImageState state = ImageState::Normal;
    while (std::getline(words, word, '_')) {
        word = word.substr(0, word.find('.'));  // "pressed.9" is a stretchable "pressed"
        // The cloud screens' images abbreviate: "hi", "sel", "dis".
        if (word == "pressed" || word == "Pressed" || word == "highlight" || word == "hi")
            state = ImageState::Pressed;
        else if (word == "selected" || word == "checked" || word == "sel")
            state = ImageState::Selected;
        else if (word == "disabled" || word == "disable" || word == "dis")
            state = ImageState::Disabled;
    }
    return state;
}

QColor paletteColour(const std::string& role) {
    for (const Role& r : kPalette) {
        if (role == r.name) return QColor(r.rgb);
    }
    return {};
}

std::string Artwork::whyNotDrawable(const ManifestEntry& e) const {
    if (!e.colour.empty() && !paletteColour(e.colour).isValid())
        return "unknown colour '" + e.colour + "'";
    if (e.kind == ImageKind::Background)
        return shapes().count(e.art) ? "" : "unknown shape '" + e.art + "'";
    if (e.kind == ImageKind::Stroke)
        return strokeWidth(e) ? "" : "bad stroke width '" + e.art + "'";
    const bool bare = (e.kind == ImageKind::Button && e.art == "plain") ||
                      (e.kind == ImageKind::Badge && (e.art == "dot" || isNumeral(e.art)));
    if (!bare && !font_.hasGlyph(e.art)) return "no glyph '" + e.art + "'";
    return "";
}

void Artwork::drawGlyph(QPainter& p, const std::string& name, const QRectF& box,
                        const QColor& colour) const {
    const qreal side = std::min(box.width(), box.height());
    auto path = font_.glyph(name, side);
    if (!path) return;
    path->translate(box.center().x() - side / 2, box.center().y() - side / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(*path);
}

QRectF Artwork::iconGlyphBox(const ManifestEntry& e) const {
    const QRectF image(0, 0, e.width, e.height);
    const qreal side = std::min(e.width, e.height);
    const QPointF c = image.center();
    const QRectF square(c.x() - side / 2, c.y() - side / 2, side, side);
    // Glyphs are drawn on a 24 grid with their own margin; a little is trimmed here, but never
    // so much that a glyph with less margin on one side leaves the image there.
    const qreal trim = side / 12;
    const QRectF wanted = square.adjusted(-trim, -trim, trim, trim);
    const auto path = font_.glyph(e.art, wanted.width());
    if (!path) return wanted;
    const QRectF ink = path->boundingRect().translated(wanted.topLeft());
    // The glyph grows about the image's centre, so each edge it crosses bounds the scale. Its
    // outline's points are rounded to 1/64 pixel at each size: a little room is kept for that.
    const qreal room = 1.0 / 32;
    qreal scale = 1;
    if (ink.left() < 0) scale = std::min(scale, (c.x() - room) / (c.x() - ink.left()));
    if (ink.top() < 0) scale = std::min(scale, (c.y() - room) / (c.y() - ink.top()));
    if (ink.right() > e.width)
        scale = std::min(scale, (e.width - c.x() - room) / (ink.right() - c.x()));
    if (ink.bottom() > e.height)
        scale = std::min(scale, (e.height - c.y() - room) / (ink.bottom() - c.y()));
    if (scale == 1) return wanted;
    const qreal fitted = (wanted.width() * scale - side) / 2;
    return square.adjusted(-fitted, -fitted, fitted, fitted);
}

QImage Artwork::drawNormal(const ManifestEntry& e, const QColor& colour) const {
    QImage image(e.width, e.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, e.width, e.height);
    const qreal side = std::min(e.width, e.height);
    const QRectF square(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    switch (e.kind) {
        case ImageKind::Icon:
        case ImageKind::Check:
            drawGlyph(p, e.art, iconGlyphBox(e), colour);
            break;
        case ImageKind::Tile: {
            QLinearGradient g(square.topLeft(), square.bottomRight());
            g.setColorAt(0, colour.lighter(125));
            g.setColorAt(1, colour.darker(108));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawPath(roundedRect(square.adjusted(1, 1, -1, -1), side * 0.22));
            drawGlyph(p, e.art, square.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2),
                      Qt::white);
            break;
        }
        case ImageKind::Button: {
            const QRectF body = r.adjusted(0.5, 0.5, -0.5, -0.5);
            const qreal radius = std::min(8.0, side / 3);
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, colour.lighter(isLight(colour) ? 103 : 118));
            g.setColorAt(1, colour.darker(isLight(colour) ? 104 : 102));
            p.setPen(QPen(isLight(colour) ? kLine : colour.darker(125), 1));
            p.setBrush(g);
            p.drawPath(roundedRect(body, radius));
            if (e.art != "plain") {
                const qreal g2 = side * 0.62;
                drawGlyph(p, e.art,
                          QRectF(r.center().x() - g2 / 2, r.center().y() - g2 / 2, g2, g2),
                          isLight(colour) ? QColor(0x37474F) : Qt::white);
            }
            break;
        }
        case ImageKind::Background:
            shapes().at(e.art).first(p, r, colour);
            break;
        case ImageKind::Stroke: {
            // A pen width as the pen draws it: a line with round caps.
            p.setPen(QPen(colour, strokeWidth(e), Qt::SolidLine, Qt::RoundCap));
            const qreal y = r.center().y();
            p.drawLine(QPointF(side * 0.22, y), QPointF(e.width - side * 0.22, y));
            break;
        }
        case ImageKind::Badge: {
            const QRectF disc = square.adjusted(1, 1, -1, -1);
            p.setPen(QPen(Qt::white, std::max(1.5, side / 16)));
            p.setBrush(colour);
            p.drawEllipse(disc);
            if (isNumeral(e.art))
                drawNumeral(p, e.art, disc);
            else if (e.art != "dot")
                drawGlyph(p, e.art, disc.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2),
                          Qt::white);
            break;
        }
    }
    return image;
}

QImage Artwork::applyState(const QImage& normal, ImageState state) {
    QImage out = normal.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = out.rect();
    switch (state) {
        case ImageState::Normal:
            break;
        case ImageState::Pressed: {
            // Darker where painted, as if pushed into the surface, on a soft grey plate.
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            p.fillRect(r, QColor(0, 0, 0, 56));
            p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x37, 0x47, 0x4F, 36));
            p.drawPath(plate(r));
            break;
        }
        case ImageState::Selected: {
            // The accent colour where painted, on a soft accent plate.
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            p.fillRect(r, kAccent);
            p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
            QColor tint = kAccent;
            tint.setAlphaF(0.14);
            p.setPen(Qt::NoPen);
            p.setBrush(tint);
            p.drawPath(plate(r));
            break;
        }
        case ImageState::Disabled: {
            // Grey and faint: the lightness stays, the colour and most of the cover go.
            p.end();
            for (int y = 0; y < out.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
                for (int x = 0; x < out.width(); ++x) {
                    const QRgb px = line[x];
                    const int grey = qGray(px);
                    const int a = qAlpha(px);
                    const int g = std::min(grey, a);
                    line[x] = qRgba(g * 2 / 5, g * 2 / 5, g * 2 / 5, a * 2 / 5);
                }
            }
            break;
        }
    }
    return out;
}

QImage Artwork::draw(const ManifestEntry& e) const {
    if (!whyNotDrawable(e).empty()) return {};
    const QColor colour = e.colour.empty() ? defaultColour(e) : paletteColour(e.colour);
    // A background named selected is itself the selected look: recolouring it would hide
    // what is drawn on it.
    ImageState state = stateOfName(e.name);
    if (e.kind == ImageKind::Background && state == ImageState::Selected)
        state = ImageState::Normal;
    return applyState(drawNormal(e, colour), state);
}

}  // namespace resources
