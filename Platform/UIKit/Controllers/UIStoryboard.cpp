#include "Platform/UIKit/Controllers/UIStoryboard.h"

#include <mutex>

#include "Platform/Foundation/Error.h"
#include "Platform/UIKit/Controllers/UINavigationController.h"
#include "Platform/UIKit/Controllers/UIPopoverPresentationController.h"
#include "Platform/UIKit/Controllers/UISplitViewController.h"

namespace {

struct Segue {
    uik::SegueKind kind;
    std::string destination;
};

struct Board {
    std::string initial;
    std::map<std::string, uik::ControllerFactory> factories;
    std::map<std::pair<std::string, std::string>, Segue> segues;  // (source, segue) → segue
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, Board> boards;
    static Registry& shared() {
        static auto* r = new Registry;  // never destroyed: no exit-order trouble
        return *r;
    }
};

}  // namespace

namespace uik {

void StoryboardRegistry::add(const std::string& name, const std::string& initialId,
                             std::map<std::string, ControllerFactory> factories) {
    auto& r = Registry::shared();
    std::lock_guard lock(r.mutex);
    Board& b = r.boards[name];
    b.initial = initialId;
    for (auto& [id, f] : factories) b.factories[id] = std::move(f);
}

void StoryboardRegistry::addSegue(const std::string& name, const std::string& sourceId,
                                  const std::string& segueId, SegueKind kind,
                                  const std::string& destinationId) {
    auto& r = Registry::shared();
    std::lock_guard lock(r.mutex);
    r.boards[name].segues[{sourceId, segueId}] = Segue{kind, destinationId};
}

bool StoryboardRegistry::contains(const std::string& name) {
    auto& r = Registry::shared();
    std::lock_guard lock(r.mutex);
    return r.boards.count(name) != 0;
}

void StoryboardRegistry::removeAllForTesting() {
    auto& r = Registry::shared();
    std::lock_guard lock(r.mutex);
    r.boards.clear();
}

}  // namespace uik

fnd::Ref<UIStoryboard> UIStoryboard::storyboardWithNameBundle(const std::string& name, NSObject*) {
    if (!uik::StoryboardRegistry::contains(name)) return nullptr;
    return fnd::Ref<UIStoryboard>(new UIStoryboard(name));
}

fnd::Ref<UIViewController> UIStoryboard::instantiateInitialViewController() {
    std::string initial;
    {
        auto& r = Registry::shared();
        std::lock_guard lock(r.mutex);
        initial = r.boards[m_name].initial;
    }
    return instantiateViewControllerWithIdentifier(initial);
}

fnd::Ref<UIViewController> UIStoryboard::instantiateViewControllerWithIdentifier(
    const std::string& identifier) {
    uik::ControllerFactory factory;
    {
        auto& r = Registry::shared();
        std::lock_guard lock(r.mutex);
        auto& f = r.boards[m_name].factories;
        auto it = f.find(identifier);
        if (it != f.end()) factory = it->second;
    }
    fnd::Ref<UIViewController> vc = factory ? factory() : nullptr;
    if (!vc) {
        fnd::diag(fnd::DiagLevel::Error, "uikit", "storyboard %s has no screen %s", m_name.c_str(),
                  identifier.c_str());
        return nullptr;
    }
    vc->setStoryboard(this, identifier);
    return vc;
}

void UIStoryboard::performSegue(UIViewController* source, const std::string& segueId,
                                NSObject* sender) {
    std::optional<Segue> segue;
    {
        auto& r = Registry::shared();
        std::lock_guard lock(r.mutex);
        auto& s = r.boards[m_name].segues;
        auto it = s.find({source->storyboardIdentifier(), segueId});
        if (it != s.end()) segue = it->second;
    }
    if (!segue) {
        fnd::diag(fnd::DiagLevel::Error, "uikit", "storyboard %s: no segue %s from %s",
                  m_name.c_str(), segueId.c_str(), source->storyboardIdentifier().c_str());
        return;
    }
    if (!source->shouldPerformSegueWithIdentifierSender(segueId, sender)) return;
    fnd::Ref<UIViewController> destination =
        instantiateViewControllerWithIdentifier(segue->destination);
    if (!destination) return;
    auto s = fnd::make<UIStoryboardSegue>(segueId, source, destination.get());
    source->prepareForSegueSender(s.get(), sender);
    switch (segue->kind) {
        case uik::SegueKind::Push:
            if (auto* nav = source->navigationController()) {
                nav->pushViewControllerAnimated(destination.get(), true);
                return;
            }
            source->presentViewControllerAnimatedCompletion(destination.get(), true);
            return;
        case uik::SegueKind::Modal:
            source->presentViewControllerAnimatedCompletion(destination.get(), true);
            return;
        case uik::SegueKind::Popover: {
            destination->setModalPresentationStyle(UIModalPresentationPopover);
            auto* pop = destination->popoverPresentationController();
            if (auto* view = dynamic_cast<UIView*>(sender)) pop->setSourceView(view);
            source->presentViewControllerAnimatedCompletion(destination.get(), true);
            return;
        }
        case uik::SegueKind::ShowDetail:
            if (auto* split = source->splitViewController()) {
                split->showDetailViewControllerSender(destination.get(), sender);
                return;
            }
            source->presentViewControllerAnimatedCompletion(destination.get(), true);
            return;
        case uik::SegueKind::Embed:
            source->addChildViewController(destination.get());
            source->view()->addSubview(destination->view());
            destination->didMoveToParentViewController(source);
            return;
    }
}
