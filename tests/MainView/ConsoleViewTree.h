// What the real console's windows show, read from the report it writes when the fixture sets
// CLASSROOM_VIEW_TREE (Platform/UIKit/App/ViewTreeReport.h): every shown view with its class,
// its frame in the window, the part its clipping ancestors leave, whether it is an enabled
// control the window's hit test reaches, its image's name and its text.
#pragma once

#include <QRect>
#include <QSize>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace console_xvfb {

struct ShownView {
    int depth = 0;
    std::string type;
    QRect frame, shown;
    bool control = false, enabled = false;
    bool types = false;      // a text view one types into
    bool takes = false;      // it and its ancestors take touches
    bool reachable = false;  // its middle lies inside every ancestor
    bool hit = false;        // and nothing in front takes the touch
    bool scrolls = false;    // a scroll view whose content runs past its foot
    std::string identifier, image, text;
    // A point the window's hit test gives to the view: the middle of its part in the window.
    QPoint middle(QSize window) const;
};

// What a view is known by; an empty part matches anything. The type is the class's name
// without its namespaces, the image the start of the name it was found by (a button's icon in
// either state); the text matches as a part.
struct ViewMatch {
    const char* type = "";
    const char* image = "";
    const char* text = "";
    bool operator()(const ShownView& v) const;
};

struct ViewTree {
    QSize window;
    std::vector<ShownView> views;  // depth first, front last among siblings

    const ShownView* find(const ViewMatch& match) const;
    // The views inside views[at]: those after it deeper than it, up to the next that is not.
    std::vector<const ShownView*> inside(size_t at) const;
    size_t indexOf(const ShownView* v) const { return size_t(v - views.data()); }
};

// Parses one window's report (the largest window when there are several); none when the text
// holds no window.
std::optional<ViewTree> ParseViewTree(const std::string& text);

// Asks the console at `path` for its report: it comes with the answer to the next settle
// question.
void AskViewTree(const std::filesystem::path& path);
// Reads the report asked; `idle` runs between the polls (it keeps a child's pipe drained). None
// when no report came within `timeoutMs`.
std::optional<ViewTree> AwaitViewTree(const std::filesystem::path& path,
                                      const std::function<void(int)>& idle, int timeoutMs);

}  // namespace console_xvfb
