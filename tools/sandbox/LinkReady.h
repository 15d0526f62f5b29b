// Waits until links of one network namespace carry traffic. A link set up answers at once, but
// the kernel makes it operational (and a bridge port forwarding) a little later, on a worker
// of its own; until then what is sent over it is dropped without a word.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace sandbox {

struct LinkWanted {
    std::string name;
    bool bridgePort = false;  // also forwarding on its bridge
};

// In the calling thread's namespace (ScopedHostNetns moves it into a host's). False when the
// links were not all ready by the deadline, or the namespace could not be asked.
bool WaitForLinksReady(const std::vector<LinkWanted>& links,
                       std::chrono::steady_clock::time_point deadline);

}  // namespace sandbox
