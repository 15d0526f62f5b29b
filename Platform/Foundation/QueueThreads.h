// How many threads of the serial and global dispatch queues are running, each counted until it
// has let its queue's work go; no other thread of the process is counted. Any thread.
#pragma once

#include <cstddef>

namespace fnd {

size_t runningQueueThreads();

}  // namespace fnd
