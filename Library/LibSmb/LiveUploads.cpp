#include "Library/LibSmb/LiveUploads.h"

namespace smb {

LiveUploads& LiveUploads::process() {
    static LiveUploads* uploads = new LiveUploads;  // used by queues that may outlive main
    return *uploads;
}

void LiveUploads::add(const std::string& temporaryName) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_names.insert(temporaryName);
}

void LiveUploads::remove(const std::string& temporaryName) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_names.erase(temporaryName);
}

bool LiveUploads::holds(const std::string& temporaryName) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_names.count(temporaryName) != 0;
}

}  // namespace smb
