#include "tools/resources/make-images/Manifest.h"

#include <cctype>
#include <charconv>
#include <sstream>
#include <utility>

namespace resources {

namespace {

bool parseSize(std::string_view text, int* w, int* h) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto number = [](std::string_view s, int* out) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
        return ec == std::errc() && end == s.data() + s.size() && *out >= 1 &&
               *out <= kMaxImageSide;
    };
    return number(text.substr(0, x), w) && number(text.substr(x + 1), h);
}

bool parseKind(std::string_view s, ImageKind* kind) {
    static const std::pair<std::string_view, ImageKind> kinds[] = {
        {"icon", ImageKind::Icon},     {"tile", ImageKind::Tile},
        {"button", ImageKind::Button}, {"background", ImageKind::Background},
        {"check", ImageKind::Check},   {"badge", ImageKind::Badge},
        {"stroke", ImageKind::Stroke},
    };
    for (const auto& [name, k] : kinds) {
        if (s == name) {
            *kind = k;
            return true;
        }
    }
    return false;
}

bool validName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos)
        return false;
    for (char ch : name) {
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '.' ||
              ch == '/'))
            return false;
    }
    return true;
}

}  // namespace

Manifest parseManifest(std::string_view text) {
    Manifest m;
    std::istringstream in{std::string(text)};
    std::string line, area;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.rfind("## ", 0) == 0) {
            area = line.substr(3);
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, size, kind, rest;
        ManifestEntry e;
        fields >> name >> size >> kind >> e.art >> e.colour >> rest;
        if (name.empty()) continue;  // blank but for spaces
        const std::string at = "line " + std::to_string(number) + ": ";
        if (!validName(name)) {
            m.errors.push_back(at + "bad name '" + name + "'");
        } else if (!parseSize(size, &e.width, &e.height)) {
            m.errors.push_back(at + "bad size '" + size + "'");
        } else if (!parseKind(kind, &e.kind)) {
            m.errors.push_back(at + "unknown kind '" + kind + "'");
        } else if (e.art.empty()) {
            m.errors.push_back(at + "no art for '" + name + "'");
        } else if (!rest.empty()) {
            m.errors.push_back(at + "extra field '" + rest + "'");
        } else {
            e.name = std::move(name);
            e.area = area;
            m.entries.push_back(std::move(e));
        }
    }
    return m;
}

}  // namespace resources
