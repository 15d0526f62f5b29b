// The layout engine of one host view: turns the constraints installed on the host into solver
// constraints over the left, top, width and height (host coordinates) of each view they
// place, solves and sets those views' frames. The host (0, 0, its size) and views that
// translate their autoresizing mask are inputs. Between passes the solver is kept: only
// constraints whose terms changed are replaced; a new set of views rebuilds it.
// Owned by the host's layout state; main thread only.
#pragma once

#include "Platform/UIKit/Layout/Solver_p.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"

class UIView;
class NSLayoutConstraint;

namespace uik::detail {

class LayoutEngine {
public:
    explicit LayoutEngine(UIView* host) : m_host(host) {}
    // Solves and moves the placed views; reports constraints that cannot hold (once each).
    void layout();
    // The size the constraints give the host when it is free to take any size, preferring
    // `target` at the fitting-size priority. Moves nothing; meant for a throwaway engine.
    CGSize fittingSize(CGSize target);
    bool places(const UIView* v) const { return m_placed.count(v) != 0; }

    // Weight of a priority: 1000^(p/250 - 1); 1000 is required.
    static double weightOf(float priority);

private:
    struct Vars {
        Solver::Variable left, top, width, height;
    };
    enum class Role { Host, Input, Placed };
    struct Key {
        int kind;
        const void* object;
        int index;
        bool operator<(const Key& o) const {
            if (kind != o.kind) return kind < o.kind;
            if (object != o.object) return object < o.object;
            return index < o.index;
        }
    };
    struct Spec {
        Key key;
        Solver::Expression expression;
        Solver::Relation relation;
        double weight;
        const NSLayoutConstraint* source = nullptr;  // user constraints only
        bool sameAs(const Spec& o) const;
    };
    struct Installed {
        Spec spec;
        std::optional<Solver::ConstraintId> id;  // none: dropped as unsatisfiable
    };
    struct Gathered {
        std::vector<std::pair<const UIView*, Role>> views;  // in order of first mention
        std::vector<fnd::Ref<NSLayoutConstraint>> constraints;
        std::vector<fnd::Ref<UIView>> keepAlive;
    };

    Gathered gather();
    bool usable(const NSLayoutConstraint* c, std::vector<fnd::Ref<UIView>>& keep);
    std::vector<Spec> specsFor(const Gathered& g, bool fitting, CGSize target) const;
    Solver::Expression attribute(const UIView* v, int attr, double coefficient) const;
    CGRect rectInHost(const UIView* v) const;
    // A new solver with one variable set per view of m_views.
    void resetSolver();
    void rebuild(const std::vector<Spec>& specs, bool report);
    // Replaces what changed; false when a required one no longer fits (then rebuild).
    bool update(const std::vector<Spec>& specs);
    void suggestStays();
    void reportOnce(const NSLayoutConstraint* c, const char* what);

    UIView* m_host;  // owns us
    Solver m_solver;
    std::map<const UIView*, Vars> m_vars;
    std::vector<std::pair<const UIView*, Role>> m_views;
    std::map<Key, Installed> m_installed;
    std::set<const UIView*> m_placed;
    std::vector<fnd::Weak<NSLayoutConstraint>> m_reported;  // dropped and logged already
};

}  // namespace uik::detail
