#include "Platform/Foundation/ProcessLimits.h"

#include <dirent.h>
#include <sys/resource.h>

namespace fnd {

uint64_t raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return static_cast<uint64_t>(limit.rlim_cur);
}

uint64_t freeDescriptors() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) return 0;
    uint64_t open = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] != '.') ++open;
    }
    closedir(folder);
    open = open > 0 ? open - 1 : 0;  // the listing's own
    if (limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX - open;
    return limit.rlim_cur > open ? static_cast<uint64_t>(limit.rlim_cur) - open : 0;
}

}  // namespace fnd
