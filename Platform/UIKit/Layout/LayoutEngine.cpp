// Turning a host's constraints into solver rows, in a fixed order: the inputs (host size,
// frames of views placed by hand), then width and height ≥ 0, then the constraints in
// installation order, then intrinsic sizes; weak stays keep under-determined views where
// they are. A required constraint that cannot hold is the latest of a conflict, so it is the
// one dropped.
#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Error.h"
#include "Platform/UIKit/Layout/LayoutEngine_p.h"
#include "Platform/UIKit/Layout/ViewLayout_p.h"

namespace uik::detail {

namespace {

// Stays sit below every priority a caller can give (priority 1 weighs about 1e-3).
constexpr double kStayWeight = 1e-4;
// Results this close to a whole point are whole points (pivot rounding noise).
constexpr double kSnap = 1e-6;

enum KeyKind { kPin = 0, kNonNegative = 1, kUser = 2, kIntrinsic = 3 };

double snap(double v) {
    const double r = std::round(v);
    return std::fabs(v - r) < kSnap ? r : v;
}

bool nearlyEqual(CGRect a, CGRect b) {
    constexpr double e = 1e-9;
    return std::fabs(a.origin.x - b.origin.x) < e && std::fabs(a.origin.y - b.origin.y) < e &&
           std::fabs(a.size.width - b.size.width) < e &&
           std::fabs(a.size.height - b.size.height) < e;
}

// A constraint whose only item is `v` itself: solved by whichever host places `v`.
bool onlyAbout(const NSLayoutConstraint* c, const UIView* v) {
    return c->firstView() == v &&
           (c->secondAttribute() == NSLayoutAttributeNotAnAttribute || c->secondView() == v);
}

Solver::Relation relationOf(NSLayoutRelation r) {
    switch (r) {
        case NSLayoutRelationLessThanOrEqual:
            return Solver::Relation::LessOrEqual;
        case NSLayoutRelationGreaterThanOrEqual:
            return Solver::Relation::GreaterOrEqual;
        default:
            return Solver::Relation::Equal;
    }
}

}  // namespace

double LayoutEngine::weightOf(float priority) {
    if (priority >= UILayoutPriorityRequired) return Solver::kRequired;
    const double p = std::max(1.0, static_cast<double>(priority));
    return std::pow(1000.0, p / 250.0 - 1.0);
}

bool LayoutEngine::Spec::sameAs(const Spec& o) const {
    if (relation != o.relation || weight != o.weight ||
        expression.constant != o.expression.constant ||
        expression.terms.size() != o.expression.terms.size())
        return false;
    for (size_t i = 0; i < expression.terms.size(); ++i) {
        if (expression.terms[i].variable != o.expression.terms[i].variable ||
            expression.terms[i].coefficient != o.expression.terms[i].coefficient)
            return false;
    }
    return true;
}

bool LayoutEngine::usable(const NSLayoutConstraint* c, std::vector<fnd::Ref<UIView>>& keep) {
    fnd::Ref<UIView> first = c->firstItem();
    fnd::Ref<UIView> second;
    if (c->secondAttribute() != NSLayoutAttributeNotAnAttribute) second = c->secondItem();
    if (!first || (c->secondAttribute() != NSLayoutAttributeNotAnAttribute && !second))
        return false;  // an item died: nothing left to solve
    for (UIView* v : {first.get(), second.get()}) {
        if (!v) continue;
        if (!v->isDescendantOfView(m_host)) {
            reportOnce(c, "names a view outside its host");
            return false;
        }
        const ViewLayout* s = LayoutAccess::find(v);
        if (v == m_host || !s || s->translatesAutoresizingMask) continue;
        fnd::Ref<UIView> other = s->solvedBy.lock();
        if (other && other.get() != m_host && v->isDescendantOfView(other.get())) {
            const ViewLayout* os = LayoutAccess::find(other.get());
            if (os && os->engine && os->engine->places(v)) {
                reportOnce(c, "places a view that another host places already");
                return false;
            }
        }
    }
    keep.push_back(first);
    if (second) keep.push_back(second);
    return true;
}

LayoutEngine::Gathered LayoutEngine::gather() {
    Gathered g;
    g.views.emplace_back(m_host, Role::Host);
    auto mention = [&g, this](const UIView* v) {
        if (!v) return;
        for (const auto& seen : g.views) {
            if (seen.first == v) return;
        }
        const ViewLayout* s = LayoutAccess::find(v);
        g.views.emplace_back(v, v == m_host                           ? Role::Host
                                : s && !s->translatesAutoresizingMask ? Role::Placed
                                                                      : Role::Input);
    };
    auto consider = [&](const fnd::Ref<NSLayoutConstraint>& c) {
        if (!usable(c.get(), g.keepAlive)) return;
        g.constraints.push_back(c);
        mention(c->firstView());
        if (c->secondAttribute() != NSLayoutAttributeNotAnAttribute) mention(c->secondView());
    };
    if (const ViewLayout* hs = LayoutAccess::find(m_host)) {
        for (const auto& c : hs->constraints) {
            if (!onlyAbout(c.get(), m_host)) consider(c);
        }
    }
    // The placed views' own constraints (their width, their aspect) are solved here too.
    for (size_t i = 0; i < g.views.size(); ++i) {
        if (g.views[i].second != Role::Placed) continue;
        const ViewLayout* s = LayoutAccess::find(g.views[i].first);
        if (!s) continue;
        for (const auto& c : s->constraints) {
            if (onlyAbout(c.get(), g.views[i].first)) consider(c);
        }
    }
    return g;
}

Solver::Expression LayoutEngine::attribute(const UIView* v, int attr, double k) const {
    const Vars& x = m_vars.at(v);
    switch (attr) {
        case NSLayoutAttributeLeft:
        case NSLayoutAttributeLeading:
            return {{{x.left, k}}, 0};
        case NSLayoutAttributeRight:
        case NSLayoutAttributeTrailing:
            return {{{x.left, k}, {x.width, k}}, 0};
        case NSLayoutAttributeTop:
            return {{{x.top, k}}, 0};
        case NSLayoutAttributeBottom:
            return {{{x.top, k}, {x.height, k}}, 0};
        case NSLayoutAttributeWidth:
            return {{{x.width, k}}, 0};
        case NSLayoutAttributeHeight:
            return {{{x.height, k}}, 0};
        case NSLayoutAttributeCenterX:
            return {{{x.left, k}, {x.width, k / 2}}, 0};
        case NSLayoutAttributeCenterY:
            return {{{x.top, k}, {x.height, k / 2}}, 0};
        default:
            return {};
    }
}

CGRect LayoutEngine::rectInHost(const UIView* v) const {
    if (v == m_host) return {{0, 0}, m_host->bounds().size};
    return {v->convertPointToView(v->bounds().origin, m_host), v->bounds().size};
}

std::vector<LayoutEngine::Spec> LayoutEngine::specsFor(const Gathered& g, bool fitting,
                                                       CGSize target) const {
    using R = Solver::Relation;
    std::vector<Spec> specs;
    auto pin = [&](const UIView* v, int index, Solver::Variable var, double value, double weight) {
        specs.push_back({{kPin, v, index}, {{{var, 1}}, -value}, R::Equal, weight});
    };
    auto nonNegative = [&](const UIView* v, int index, Solver::Variable var) {
        specs.push_back(
            {{kNonNegative, v, index}, {{{var, 1}}, 0}, R::GreaterOrEqual, Solver::kRequired});
    };
    for (const auto& [v, role] : g.views) {
        const Vars& x = m_vars.at(v);
        if (role == Role::Placed) {
            nonNegative(v, 0, x.width);
            nonNegative(v, 1, x.height);
            continue;
        }
        const CGRect r = rectInHost(v);
        pin(v, 0, x.left, r.origin.x, Solver::kRequired);
        pin(v, 1, x.top, r.origin.y, Solver::kRequired);
        if (role == Role::Host && fitting) {
            const double w = weightOf(UILayoutPriorityFittingSizeLevel);
            pin(v, 2, x.width, target.width, w);
            pin(v, 3, x.height, target.height, w);
            nonNegative(v, 0, x.width);
            nonNegative(v, 1, x.height);
        } else {
            pin(v, 2, x.width, r.size.width, Solver::kRequired);
            pin(v, 3, x.height, r.size.height, Solver::kRequired);
        }
    }
    for (const auto& c : g.constraints) {
        Spec s{{kUser, c.get(), 0},
               attribute(c->firstView(), c->firstAttribute(), 1),
               relationOf(c->relation()),
               weightOf(c->priority()),
               c.get()};
        if (c->secondAttribute() != NSLayoutAttributeNotAnAttribute) {
            const auto rhs = attribute(c->secondView(), c->secondAttribute(), -c->multiplier());
            s.expression.terms.insert(s.expression.terms.end(), rhs.terms.begin(), rhs.terms.end());
        }
        s.expression.constant = -c->constant();
        specs.push_back(std::move(s));
    }
    for (const auto& [v, role] : g.views) {
        if (role != Role::Placed) continue;
        const CGSize size = v->intrinsicContentSize();
        const ViewLayout* st = LayoutAccess::find(v);
        const Vars& x = m_vars.at(v);
        const double lengths[2] = {size.width, size.height};
        const Solver::Variable vars[2] = {x.width, x.height};
        for (int axis = 0; axis < 2; ++axis) {
            if (lengths[axis] < 0) continue;  // no intrinsic metric on this axis
            const UILayoutPriority hug = st ? st->hugging[axis] : UILayoutPriorityDefaultLow;
            const UILayoutPriority resist =
                st ? st->compression[axis] : UILayoutPriorityDefaultHigh;
            specs.push_back({{kIntrinsic, v, 2 * axis},
                             {{{vars[axis], 1}}, -lengths[axis]},
                             R::LessOrEqual,
                             weightOf(hug)});
            specs.push_back({{kIntrinsic, v, 2 * axis + 1},
                             {{{vars[axis], 1}}, -lengths[axis]},
                             R::GreaterOrEqual,
                             weightOf(resist)});
        }
    }
    return specs;
}

void LayoutEngine::resetSolver() {
    m_solver = Solver();
    m_vars.clear();
    m_installed.clear();
    for (const auto& entry : m_views) {
        Vars& x = m_vars[entry.first];
        x.left = m_solver.newVariable();
        x.top = m_solver.newVariable();
        x.width = m_solver.newVariable();
        x.height = m_solver.newVariable();
    }
}

void LayoutEngine::rebuild(const std::vector<Spec>& specs, bool report) {
    resetSolver();
    for (const Spec& s : specs) {
        auto id = m_solver.addConstraint(s.expression, s.relation, s.weight);
        if (!id && report) reportOnce(s.source, "cannot be satisfied; dropped");
        m_installed[s.key] = Installed{s, id};
    }
    for (const auto& [v, role] : m_views) {
        if (role != Role::Placed) continue;
        const Vars& x = m_vars.at(v);
        for (Solver::Variable var : {x.left, x.top, x.width, x.height})
            m_solver.addEditVariable(var, kStayWeight);
    }
}

bool LayoutEngine::update(const std::vector<Spec>& specs) {
    std::set<Key> present;
    for (const Spec& s : specs) present.insert(s.key);
    // A dropped constraint may fit once others change: only a rebuild tries it again.
    const bool anyDropped = std::any_of(m_installed.begin(), m_installed.end(),
                                        [](const auto& e) { return !e.second.id; });
    if (anyDropped) {
        const bool changed = present.size() != m_installed.size() ||
                             std::any_of(specs.begin(), specs.end(), [this](const Spec& s) {
                                 auto it = m_installed.find(s.key);
                                 return it == m_installed.end() || !it->second.spec.sameAs(s);
                             });
        if (changed) return false;
    }
    for (auto it = m_installed.begin(); it != m_installed.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        if (it->second.id) m_solver.removeConstraint(*it->second.id);
        it = m_installed.erase(it);
    }
    for (const Spec& s : specs) {
        auto it = m_installed.find(s.key);
        if (it != m_installed.end()) {
            if (it->second.spec.sameAs(s)) continue;
            if (it->second.id) m_solver.removeConstraint(*it->second.id);
            m_installed.erase(it);
        }
        auto id = m_solver.addConstraint(s.expression, s.relation, s.weight);
        if (!id && s.weight == Solver::kRequired) return false;  // decide in a clean rebuild
        m_installed[s.key] = Installed{s, id};
    }
    return true;
}

void LayoutEngine::reportOnce(const NSLayoutConstraint* c, const char* what) {
    if (!c) return;
    std::erase_if(m_reported, [](const auto& w) { return w.expired(); });
    for (const auto& w : m_reported) {
        if (w.pointer() == c) return;
    }
    m_reported.emplace_back(const_cast<NSLayoutConstraint*>(c));
    const std::string source =
        c->identifier().empty() ? std::string() : " (from \"" + c->identifier() + "\")";
    fnd::diag(fnd::DiagLevel::Error, "layout", "constraint %s on %s %s%s", c->description().c_str(),
              m_host->description().c_str(), what, source.c_str());
}

void LayoutEngine::suggestStays() {
    // A view still where the last solve put it keeps its stay; only a view moved by hand
    // (or new to the solver) moves its stay, which spares the dual simplex most passes.
    auto stay = [this](Solver::Variable var, double now) {
        if (std::fabs(m_solver.value(var) - now) > kSnap) m_solver.suggestValue(var, now);
    };
    for (const auto& [v, role] : m_views) {
        if (role != Role::Placed) continue;
        const CGRect r = rectInHost(v);
        const Vars& x = m_vars.at(v);
        stay(x.left, r.origin.x);
        stay(x.top, r.origin.y);
        stay(x.width, r.size.width);
        stay(x.height, r.size.height);
    }
}

void LayoutEngine::layout() {
    Gathered g = gather();
    const bool sameViews = g.views == m_views;
    if (!sameViews) {
        m_views = g.views;
        resetSolver();
    }
    const auto specs = specsFor(g, false, {});
    // Stays first: they hold the frames as they are now, before this pass's changes.
    bool fresh = !sameViews;
    if (sameViews) suggestStays();
    if (sameViews && !update(specs)) fresh = true;
    if (fresh) {
        rebuild(specs, true);
        suggestStays();
    }
    m_placed.clear();
    std::vector<UIView*> placed;
    for (const auto& [v, role] : m_views) {
        if (role != Role::Placed) continue;
        m_placed.insert(v);
        placed.push_back(const_cast<UIView*>(v));  // kept alive by g.keepAlive
    }
    // Outer views first, so inner ones convert through their superview's new frame.
    auto depth = [](const UIView* v) {
        int d = 0;
        for (; v; v = v->superview()) ++d;
        return d;
    };
    std::stable_sort(placed.begin(), placed.end(),
                     [&](UIView* a, UIView* b) { return depth(a) < depth(b); });
    for (UIView* v : placed) {
        UIView* super = v->superview();
        if (!super) continue;
        const Vars& x = m_vars.at(v);
        const CGPoint offset =
            super == m_host ? CGPoint{0, 0} : super->convertPointToView({0, 0}, m_host);
        const CGRect frame{
            {snap(m_solver.value(x.left)) - offset.x, snap(m_solver.value(x.top)) - offset.y},
            {std::max(0.0, snap(m_solver.value(x.width))),
             std::max(0.0, snap(m_solver.value(x.height)))}};
        if (!nearlyEqual(v->frame(), frame)) v->setFrame(frame);
        LayoutAccess::state(v).solvedBy = fnd::Weak<UIView>(m_host);
    }
}

CGSize LayoutEngine::fittingSize(CGSize target) {
    Gathered g = gather();
    m_views = g.views;
    resetSolver();
    rebuild(specsFor(g, true, target), false);
    suggestStays();
    const Vars& x = m_vars.at(m_host);
    return {snap(m_solver.value(x.width)), snap(m_solver.value(x.height))};
}

}  // namespace uik::detail
