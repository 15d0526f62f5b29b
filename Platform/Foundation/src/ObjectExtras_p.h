// Per-object state made on first use: KVO registrations, property getters for the Initial
// option, and pending delayed calls. Private to platform_foundation.
#pragma once

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fnd::detail {

struct KvoObservation {
    Weak<NSObject> observer;
    std::string key;
    void* context = nullptr;
    unsigned options = 0;
    std::atomic<bool> active{true};
};

struct PendingPerform {
    std::string name;
    uint64_t timerId = 0;
};

struct ObjectExtras {
    std::mutex mutex;  // guards the members below; never held while calling out
    std::vector<std::shared_ptr<KvoObservation>> observations;
    std::map<std::string, std::function<Value()>, std::less<>> getters;
    std::vector<PendingPerform> performs;
};

}  // namespace fnd::detail
