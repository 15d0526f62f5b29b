// The real-window hosts' wait: a condition checked on the main queue at a steady pace, bounded,
// for as long as its host lives.
#pragma once

#include <functional>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Object.h"
#include "tests/support/SelfChild.h"

namespace wbtest {

inline constexpr double kChildPollSeconds = 0.1;
inline constexpr int kChildPolls = 300;

// Runs `then` once `ready` holds; reports a failure through `reporter` when it never does.
template <class Host>
void PollWhile(Host* host, const test_support::ChildReporter& reporter, std::function<bool()> ready,
               std::function<void()> then, int polls = 0) {
    if (ready()) return then();
    if (polls >= kChildPolls) {
        reporter.line("failed: waited too long");
        return;
    }
    DispatchQueue::main().asyncAfter(
        kChildPollSeconds, [weak = fnd::Weak<Host>(host), &reporter, ready = std::move(ready),
                            then = std::move(then), polls] {
            if (auto self = weak.lock()) PollWhile(self.get(), reporter, ready, then, polls + 1);
        });
}

}  // namespace wbtest
