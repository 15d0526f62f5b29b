#include "tools/resources/make-placeholder-images/PlaceholderImages.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <sstream>

#include "Platform/Graphics/Graphics.h"

namespace resources {

namespace {

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool parseSize(std::string_view text, int* w, int* h) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto number = [](std::string_view s, int* out) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
        return ec == std::errc() && end == s.data() + s.size() && *out >= 1 &&
               *out <= kMaxPlaceholderSide;
    };
    return number(text.substr(0, x), w) && number(text.substr(x + 1), h);
}

bool parseKind(std::string_view s, PlaceholderKind* kind) {
    static const std::pair<std::string_view, PlaceholderKind> kinds[] = {
        {"icon", PlaceholderKind::Icon},
        {"button", PlaceholderKind::Button},
        {"background", PlaceholderKind::Background},
        {"check", PlaceholderKind::Check},
        {"badge", PlaceholderKind::Badge},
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

// A stable colour per name, so each placeholder is told apart at a glance.
fnd::Ref<UIColor> colourFor(const std::string& name) {
    const size_t h = std::hash<std::string>{}(name);
    const double hue = static_cast<double>(h % 360) / 60.0;
    const double x = 1 - std::abs(std::fmod(hue, 2.0) - 1);
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
        case 0:
            r = 1, g = x;
            break;
        case 1:
            r = x, g = 1;
            break;
        case 2:
            g = 1, b = x;
            break;
        case 3:
            g = x, b = 1;
            break;
        case 4:
            r = x, b = 1;
            break;
        default:
            r = 1, b = x;
            break;
    }
    // Pastel: mixed halfway with white, so dark labels stay readable.
    return UIColor::colorWithRedGreenBlueAlpha(0.5 + r / 2, 0.5 + g / 2, 0.5 + b / 2, 1);
}

void drawLabel(CGContext* c, const std::string& text, CGRect r, CGFloat size) {
    const NSAttributes attrs{
        {NSFontAttributeName, fnd::Value(UIFont::systemFontOfSize(size))},
        {NSForegroundColorAttributeName, fnd::Value(UIColor::colorWithWhiteAlpha(0.1, 1))}};
    auto s = fnd::make<NSAttributedString>();
    s->initWithStringAttributes(text, attrs);
    gfx::TextLayout layout(*s, r.size.width, 2, NSLineBreakByTruncatingTail, NSTextAlignmentCenter);
    layout.drawAtPoint(c, {r.origin.x, r.origin.y + (r.size.height - layout.height()) / 2});
}

CGPath rounded(CGRect r, CGFloat radius) {
    CGPath p;
    p.addRoundedRect(r, radius, radius);
    return p;
}

}  // namespace

Manifest parseManifest(std::string_view text) {
    Manifest m;
    std::istringstream in{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, size, kind;
        fields >> name >> size >> kind;
        std::string label;
        std::getline(fields, label);
        label.erase(0, label.find_first_not_of(' '));
        ManifestEntry e;
        e.name = name;
        e.label = label.empty() ? name : label;
        if (name.empty()) continue;  // blank but for spaces
        if (!validName(name)) {
            m.errors.push_back("line " + std::to_string(number) + ": bad name '" + name + "'");
        } else if (!parseSize(size, &e.width, &e.height)) {
            m.errors.push_back("line " + std::to_string(number) + ": bad size '" + size + "'");
        } else if (!parseKind(kind, &e.kind)) {
            m.errors.push_back("line " + std::to_string(number) + ": unknown kind '" + kind + "'");
        } else {
            m.entries.push_back(std::move(e));
        }
    }
    return m;
}

fnd::Ref<UIImage> drawPlaceholder(const ManifestEntry& e) {
    UIGraphicsBeginImageContextWithOptions(
        {static_cast<double>(e.width), static_cast<double>(e.height)}, false, 1);
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) {
        UIGraphicsEndImageContext();
        return nullptr;
    }
    const CGRect r = CGRectMake(0, 0, e.width, e.height);
    const CGFloat side = std::min(e.width, e.height);
    const std::string& n = e.name;
    const bool pressed = endsWith(n, "_pressed") || endsWith(n, "_Pressed") ||
                         n.find("pressed") != std::string::npos;
    const bool selected = n.find("selected") != std::string::npos ||
                          n.find("checked") != std::string::npos ||
                          n.find("_on") != std::string::npos;
    const bool disabled = n.find("disabled") != std::string::npos;
    switch (e.kind) {
        case PlaceholderKind::Icon: {
            c->setFillColorWithColor(colourFor(n).get());
            c->beginPath();
            c->addPath(rounded(CGRectInset(r, 1, 1), side * 0.2));
            c->fillPath();
            drawLabel(c, e.label, CGRectInset(r, 3, 3), std::clamp(side / 4, 6.0, 14.0));
            break;
        }
        case PlaceholderKind::Button: {
            // Caps of 10-20 points stay plain: the border sits in the outer 2 points.
            fnd::Ref<UIColor> fill = UIColor::colorWithWhiteAlpha(0.93, 1);
            if (pressed) fill = UIColor::colorWithWhiteAlpha(0.7, 1);
            if (selected) fill = UIColor::colorWithRedGreenBlueAlpha(0.7, 0.82, 1, 1);
            if (disabled) fill = UIColor::colorWithWhiteAlpha(0.85, 0.6);
            c->setFillColorWithColor(fill.get());
            c->setStrokeColorWithColor(UIColor::colorWithWhiteAlpha(0.45, 1).get());
            c->setLineWidth(1.5);
            c->beginPath();
            c->addPath(rounded(CGRectInset(r, 1, 1), std::min(8.0, side / 3)));
            c->drawPath(kCGPathFillStroke);
            drawLabel(c, e.label, CGRectInset(r, 6, 2), std::clamp(side / 3, 6.0, 12.0));
            break;
        }
        case PlaceholderKind::Background:
            c->setFillColorWithColor(colourFor(n)->colorWithAlphaComponent(0.6).get());
            c->fillRect(r);
            break;
        case PlaceholderKind::Check: {
            const CGRect box = CGRectInset(
                CGRectMake((e.width - side) / 2, (e.height - side) / 2, side, side), 2, 2);
            c->setFillColorWithColor(UIColor::whiteColor().get());
            c->setStrokeColorWithColor(UIColor::colorWithWhiteAlpha(0.3, 1).get());
            c->setLineWidth(1.5);
            c->beginPath();
            c->addPath(rounded(box, side * 0.15));
            c->drawPath(kCGPathFillStroke);
            if (selected && n.find("_off") == std::string::npos) {
                c->setStrokeColorWithColor(uik::systemBlue().get());
                c->setLineWidth(std::max(2.0, side / 8));
                c->beginPath();
                c->moveToPoint(box.origin.x + box.size.width * 0.2, CGRectGetMidY(box));
                c->addLineToPoint(box.origin.x + box.size.width * 0.42,
                                  CGRectGetMaxY(box) - box.size.height * 0.22);
                c->addLineToPoint(CGRectGetMaxX(box) - box.size.width * 0.18,
                                  box.origin.y + box.size.height * 0.22);
                c->strokePath();
            }
            break;
        }
        case PlaceholderKind::Badge:
            c->setFillColorWithColor(UIColor::redColor().get());
            c->fillEllipseInRect(
                CGRectMake((e.width - side) / 2, (e.height - side) / 2, side, side));
            break;
    }
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

}  // namespace resources
