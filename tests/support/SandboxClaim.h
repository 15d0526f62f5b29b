// Channel claims inside a test's private network.
#pragma once

#include <cstdint>

#include "Library/LibBaseTrans/TeacherFinderTransaction.h"

namespace sandbox {

// No rival teacher shares a private test network, so a claim need not listen the full two
// seconds for one; a few apply packets still go out before the channel is taken.
inline constexpr uint32_t kApplyPhaseMs = 150;

inline void ShortenChannelClaims() { CFindTeacherTransaction::SetApplyPhaseMs(kApplyPhaseMs); }

}  // namespace sandbox
