// Timers behind NSTimer, DispatchSourceTimer, asyncAfter and delayed calls. Private to
// platform_foundation. All functions are thread-safe.
#pragma once

#include <cstdint>

#include "Platform/Foundation/Dispatch.h"

namespace fnd::detail {

// A main-loop timer: runs `fn` as one turn at `deadline`. `leeway` only lets a backend group
// wake-ups. Ids are never 0.
uint64_t addMainTimer(MonoTime deadline, MonoTime leeway, Block fn);
bool cancelMainTimer(uint64_t id);

// A delayed block for a non-main queue, posted to it at `deadline` by one timer thread.
uint64_t addQueueTimer(MonoTime deadline, Ref<DispatchQueue> queue, Block fn);
bool cancelQueueTimer(uint64_t id);

}  // namespace fnd::detail
