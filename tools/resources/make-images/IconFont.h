// The icon font the artwork draws its glyphs from: the font file and the name → code point
// table that ships beside it (lines `"name": e8b8,`). Main thread; needs a QGuiApplication.
#pragma once

#include <QPainterPath>
#include <QRawFont>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace resources {

class IconFont {
public:
    // Parses the table; lines that are not `"name": hex,` are skipped.
    static std::map<std::string, char32_t> parseCodepoints(std::string_view text);

    // Empty (isValid() false) when either file is unreadable or holds nothing usable.
    IconFont(const std::string& fontFile, const std::string& codepointsFile);

    bool isValid() const { return font_.isValid() && !codepoints_.empty(); }
    // True when the name is in the table and the font holds a glyph for its code point.
    bool hasGlyph(const std::string& name) const;
    // The glyph's outline in an em box of `side` pixels with its top-left at (0, 0).
    std::optional<QPainterPath> glyph(const std::string& name, qreal side) const;

private:
    QRawFont font_;
    std::map<std::string, char32_t> codepoints_;
};

}  // namespace resources
