// Percentages of the transfers, on 64-bit counts. An unknown or zero total gives 0 until the
// final report (which always says 100); a count beyond the total stays at 100.
#pragma once

#include <cstdint>

namespace smb {

inline int32_t progressPercent(int64_t done, int64_t total) {
    if (total <= 0 || done <= 0) return 0;
    if (done >= total) return 100;
    return static_cast<int32_t>(done * 100 / total);  // done < total < 2^63 / 100 in practice
}

}  // namespace smb
