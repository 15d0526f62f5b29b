// A view's Auto Layout state, made on first use so views without constraints pay nothing:
// the constraints installed on it, its flags and priorities, and, when it hosts constraints,
// the engine that solves them. Owned by its view; main thread only.
#pragma once

#include "Platform/UIKit/Core/UIView.h"
#include "Platform/UIKit/Layout/LayoutEngine_p.h"

#include <array>
#include <memory>
#include <vector>

namespace uik::detail {

struct ViewLayout {
    std::vector<fnd::Ref<NSLayoutConstraint>> constraints;  // installed on this view
    bool translatesAutoresizingMask = true;
    bool needsUpdateConstraints = false;
    std::array<UILayoutPriority, 2> hugging{UILayoutPriorityDefaultLow, UILayoutPriorityDefaultLow};
    std::array<UILayoutPriority, 2> compression{UILayoutPriorityDefaultHigh,
                                                UILayoutPriorityDefaultHigh};
    fnd::Weak<UIView> solvedBy;            // the host that last placed this view
    std::unique_ptr<LayoutEngine> engine;  // while constraints are installed here
    // What the constraint maker installed for this view (remake and update find them here).
    std::vector<fnd::Weak<NSLayoutConstraint>> madeConstraints;
};

struct LayoutAccess {
    static ViewLayout& state(UIView* v);
    static const ViewLayout* find(const UIView* v) { return v->m_layout.get(); }
    // Runs in the view's layout pass, before layoutSubviews.
    static void solve(UIView* host);
    // The view leaves `superview`: constraints of the ancestors that name it (or a view
    // inside it) go, as they cannot be solved any more.
    static void dropConstraintsLeaving(UIView* view, UIView* superview);
    // Asks the host that places `v` (or, before any has, its superview) to lay out again.
    static void hostOfNeedsLayout(UIView* v);
};

}  // namespace uik::detail
