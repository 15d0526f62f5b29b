// NSObject's delayed calls over main-loop timers.
#include <memory>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/src/MainLoop_p.h"
#include "Platform/Foundation/src/ObjectExtras_p.h"

namespace {

void forgetPerform(NSObject* object, uint64_t id) {
    auto& ex = object->extras();
    std::lock_guard<std::mutex> guard(ex.mutex);
    std::erase_if(ex.performs, [id](const auto& p) { return p.timerId == id; });
}

}  // namespace

void NSObject::performSelectorWithObjectAfterDelay(const std::string& name, double delay,
                                                   std::function<void()> fn) {
    FND_ASSERT_MAIN();
    fnd::Weak<NSObject> weak(this);
    auto id = std::make_shared<uint64_t>(0);
    const fnd::MonoTime deadline =
        fnd::Clock::current().monoNow() + fnd::secondsToNanos(std::max(0.0, delay));
    *id = fnd::detail::addMainTimer(deadline, 0, [weak, id, fn = std::move(fn)] {
        auto self = weak.lock();
        if (!self) return;
        forgetPerform(self.get(), *id);
        if (fn) fn();
    });
    auto& ex = extras();
    std::lock_guard<std::mutex> guard(ex.mutex);
    ex.performs.push_back({name, *id});
}

void NSObject::performAfterDelay(double delay, std::function<void()> fn) {
    performSelectorWithObjectAfterDelay(std::string(), delay, std::move(fn));
}

void NSObject::cancelPreviousPerformRequestsWithTargetSelector(const std::string& name) {
    std::vector<uint64_t> ids;
    {
        auto& ex = extras();
        std::lock_guard<std::mutex> guard(ex.mutex);
        for (const auto& p : ex.performs) {
            if (p.name == name) ids.push_back(p.timerId);
        }
        std::erase_if(ex.performs, [&name](const auto& p) { return p.name == name; });
    }
    for (uint64_t id : ids) fnd::detail::cancelMainTimer(id);
}

void NSObject::cancelPreviousPerformRequests() {
    std::vector<fnd::detail::PendingPerform> performs;
    {
        auto& ex = extras();
        std::lock_guard<std::mutex> guard(ex.mutex);
        performs.swap(ex.performs);
    }
    for (const auto& p : performs) fnd::detail::cancelMainTimer(p.timerId);
}
