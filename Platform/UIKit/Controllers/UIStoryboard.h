// Storyboards as code: each owning subsystem registers, at start-up, its screens by
// storyboard name and identifier (a factory that builds the controller and sets its outlets)
// and its segues. UIStoryboard answers from that registry. Registration is thread-safe;
// instantiating and performing segues run on the main thread.
#pragma once

#include "Platform/UIKit/Controllers/UIViewController.h"

#include <functional>
#include <map>
#include <string>

class UIStoryboardSegue : public NSObject {
public:
    UIStoryboardSegue(std::string identifier, UIViewController* source,
                      UIViewController* destination)
        : m_identifier(std::move(identifier)), m_source(source), m_destination(destination) {}
    const std::string& identifier() const { return m_identifier; }
    UIViewController* sourceViewController() const { return m_source.get(); }
    UIViewController* destinationViewController() const { return m_destination.get(); }

private:
    std::string m_identifier;
    fnd::Ref<UIViewController> m_source, m_destination;
};

namespace uik {

enum class SegueKind { Push, Modal, Popover, ShowDetail, Embed };
using ControllerFactory = std::function<fnd::Ref<UIViewController>()>;

struct StoryboardRegistry {
    static void add(const std::string& name, const std::string& initialId,
                    std::map<std::string, ControllerFactory> factories);
    static void addSegue(const std::string& name, const std::string& sourceId,
                         const std::string& segueId, SegueKind kind,
                         const std::string& destinationId);
    static bool contains(const std::string& name);
    static void removeAllForTesting();
};

}  // namespace uik

class UIStoryboard : public NSObject {
public:
    // nullptr when no storyboard of that name is registered.
    static fnd::Ref<UIStoryboard> storyboardWithNameBundle(const std::string& name,
                                                           NSObject* bundle = nullptr);
    const std::string& name() const { return m_name; }
    fnd::Ref<UIViewController> instantiateInitialViewController();
    // nullptr, with a diag error, for an unknown identifier.
    fnd::Ref<UIViewController> instantiateViewControllerWithIdentifier(
        const std::string& identifier);

    // UIViewController::performSegueWithIdentifierSender lands here: should-perform, make the
    // destination, prepare-for-segue, then show it by the segue's kind.
    void performSegue(UIViewController* source, const std::string& segueId, NSObject* sender);

private:
    explicit UIStoryboard(std::string name) : m_name(std::move(name)) {}
    std::string m_name;
};
