#include "tests/MainView/ConsoleViewTree.h"

#include <chrono>
#include <fstream>
#include <sstream>

namespace console_xvfb {

namespace {

std::vector<std::string> Split(const std::string& line, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, by)) parts.push_back(part);
    if (!line.empty() && line.back() == by) parts.emplace_back();
    return parts;
}

std::optional<QRect> Rect(const std::string& text) {
    int x, y, w, h;
    std::istringstream in(text);
    if (!(in >> x >> y >> w >> h)) return std::nullopt;
    return QRect(x, y, w, h);
}

}  // namespace

QPoint ShownView::middle(QSize window) const {
    return shown.intersected(QRect(QPoint(0, 0), window)).center();
}

bool ViewMatch::operator()(const ShownView& v) const {
    const size_t colons = v.type.rfind("::");
    const std::string plain = colons == std::string::npos ? v.type : v.type.substr(colons + 2);
    return (!*type || plain == type) && v.image.rfind(image, 0) == 0 &&
           v.text.find(text) != std::string::npos;
}

const ShownView* ViewTree::find(const ViewMatch& match) const {
    // The frontmost match: the last in depth-first order.
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (match(*it)) return &*it;
    return nullptr;
}

std::vector<const ShownView*> ViewTree::inside(size_t at) const {
    std::vector<const ShownView*> out;
    for (size_t i = at + 1; i < views.size() && views[i].depth > views[at].depth; ++i)
        out.push_back(&views[i]);
    return out;
}

std::optional<ViewTree> ParseViewTree(const std::string& text) {
    std::vector<ViewTree> windows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("window ", 0) == 0) {
            int w = 0, h = 0;
            std::istringstream size(line.substr(7));
            size >> w >> h;
            windows.push_back({QSize(w, h), {}});
            continue;
        }
        const auto parts = Split(line, '\t');
        if (windows.empty() || parts.size() < 8) continue;
        const auto frame = Rect(parts[2]), shown = Rect(parts[3]);
        if (!frame || !shown) continue;
        ShownView v;
        v.depth = std::stoi(parts[0]);
        v.type = parts[1];
        v.frame = *frame;
        v.shown = *shown;
        v.control = parts[4].find('C') != std::string::npos;
        v.enabled = parts[4].find('E') != std::string::npos;
        v.types = parts[4].find('K') != std::string::npos;
        v.takes = parts[4].find('T') != std::string::npos;
        v.reachable = parts[4].find('R') != std::string::npos;
        v.hit = parts[4].find('H') != std::string::npos;
        v.scrolls = parts[4].find('S') != std::string::npos;
        v.identifier = parts[5];
        v.image = parts[6];
        v.text = parts[7];
        windows.back().views.push_back(std::move(v));
    }
    if (windows.empty()) return std::nullopt;
    const ViewTree* largest = &windows.front();
    for (const auto& w : windows)
        if (w.window.width() * w.window.height() >
            largest->window.width() * largest->window.height())
            largest = &w;
    return *largest;
}

void AskViewTree(const std::filesystem::path& path) {
    std::filesystem::path ask = path;
    ask += ".ask";
    std::error_code error;
    std::filesystem::remove(path, error);
    std::ofstream(ask).put('\n');
}

std::optional<ViewTree> AwaitViewTree(const std::filesystem::path& path,
                                      const std::function<void(int)>& idle, int timeoutMs) {
    std::filesystem::path ask = path;
    ask += ".ask";
    std::error_code error;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::filesystem::exists(ask, error) || !std::filesystem::exists(path, error)) {
        if (std::chrono::steady_clock::now() > end) return std::nullopt;
        idle(10);
    }
    std::ifstream file(path);
    std::stringstream all;
    all << file.rdbuf();
    return ParseViewTree(all.str());
}

}  // namespace console_xvfb
