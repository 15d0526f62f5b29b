#include <algorithm>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Core/DisplayCycle_p.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"

const char* const UIWindowDidLayoutNotification = "UIWindowDidLayoutNotification";

namespace uik::detail {

namespace {

// A pass that keeps asking for layout stops after this many rounds.
constexpr int kMaxLayoutRounds = 8;

bool g_scheduled = false;          // main thread only
bool g_running = false;            // a pass repeats by itself; no new task meanwhile
std::vector<UIWindow*> g_windows;  // live windows, in creation order

bool anyNeedsLayout(const UIView* v) {
    if (v->needsLayout()) return true;
    return std::any_of(v->subviews().begin(), v->subviews().end(),
                       [](const fnd::Ref<UIView>& s) { return anyNeedsLayout(s.get()); });
}

}  // namespace

void scheduleLayoutPass() {
    if (g_scheduled || g_running || !fnd::MainLoop::isInitialized()) return;
    g_scheduled = true;
    DispatchQueue::main().async([] {
        g_scheduled = false;
        const auto windows = g_windows;
        for (UIWindow* w : windows) {
            if (std::find(g_windows.begin(), g_windows.end(), w) != g_windows.end())
                runLayoutPass(w);
        }
    });
}

void runLayoutPass(UIWindow* window) {
    fnd::Ref<UIWindow> keep(window);
    const bool outer = !g_running;
    g_running = true;
    int rounds = 0;
    for (; rounds < kMaxLayoutRounds && anyNeedsLayout(window); ++rounds) window->layoutIfNeeded();
    if (anyNeedsLayout(window)) {
        fnd::diag(fnd::DiagLevel::Warning, "layout", "layout loop: still asking after %d passes",
                  kMaxLayoutRounds);
        ViewAccess::clearNeedsLayout(window);  // dropped, or it would ask again every turn
    }
    if (outer) g_running = false;
    if (outer && rounds > 0)
        NSNotificationCenter::defaultCenter().postNotificationNameObject(
            UIWindowDidLayoutNotification, window);
}

void registerWindow(UIWindow* w) { g_windows.push_back(w); }

void unregisterWindow(UIWindow* w) { std::erase(g_windows, w); }

}  // namespace uik::detail
