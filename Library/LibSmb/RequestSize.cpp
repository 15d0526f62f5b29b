#include "Library/LibSmb/RequestSize.h"

#include <algorithm>

namespace smb {

RequestSize::RequestSize(size_t floor, size_t ceiling)
    : m_floor(floor), m_ceiling(std::max(floor, ceiling)), m_size(floor) {}

void RequestSize::record(size_t bytes, double seconds) {
    // A short call (the file's end) says little about the link.
    if (bytes < m_size || seconds <= 0) return;
    const double fitting = static_cast<double>(bytes) / seconds * kTargetSeconds;
    const double most = static_cast<double>(std::min(m_ceiling, m_size * kMostGrowth));
    const size_t wanted = static_cast<size_t>(std::clamp(fitting, 0.0, most));
    m_size = std::max(m_floor, wanted / m_floor * m_floor);
}

}  // namespace smb
