#include "tools/resources/make-images/IconFont.h"

#include <QFile>
#include <charconv>
#include <sstream>

namespace resources {

std::map<std::string, char32_t> IconFont::parseCodepoints(std::string_view text) {
    std::map<std::string, char32_t> table;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        const size_t open = line.find('"');
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos || close + 1 >= line.size() || line[close + 1] != ':')
            continue;
        const size_t digits = line.find_first_not_of(" \t", close + 2);
        if (digits == std::string::npos) continue;
        uint32_t cp = 0;
        const char* first = line.data() + digits;
        auto [end, ec] = std::from_chars(first, line.data() + line.size(), cp, 16);
        if (ec != std::errc() || end == first || cp == 0 || cp > 0x10FFFF) continue;
        table[line.substr(open + 1, close - open - 1)] = static_cast<char32_t>(cp);
    }
    return table;
}

IconFont::IconFont(const std::string& fontFile, const std::string& codepointsFile)
    : font_(QString::fromStdString(fontFile), 24) {
    QFile table(QString::fromStdString(codepointsFile));
    if (!table.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = table.readAll();
    codepoints_ = parseCodepoints(std::string_view(bytes.constData(), bytes.size()));
}

bool IconFont::hasGlyph(const std::string& name) const {
    const auto it = codepoints_.find(name);
    return it != codepoints_.end() && font_.supportsCharacter(static_cast<uint>(it->second));
}

std::optional<QPainterPath> IconFont::glyph(const std::string& name, qreal side) const {
    if (!hasGlyph(name)) return std::nullopt;
    QRawFont sized = font_;
    sized.setPixelSize(side);
    const char32_t cp = codepoints_.at(name);
    const QList<quint32> indexes = sized.glyphIndexesForString(QString::fromUcs4(&cp, 1));
    if (indexes.size() != 1 || indexes.front() == 0) return std::nullopt;
    // The font's em box sits on the baseline: ascent above it, descent below.
    const qreal emHeight = sized.ascent() + sized.descent();
    QPainterPath path = sized.pathForGlyph(indexes.front());
    path.translate(0, sized.ascent() + (side - emHeight) / 2);
    return path;
}

}  // namespace resources
