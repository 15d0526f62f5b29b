#include "tools/student-sim/SimJournal.h"

#include <algorithm>

uint32_t SimEntry::U32(size_t index) const {
    if (bytes.size() < 4 || index > (bytes.size() - 4) / 4) return 0;
    const size_t at = 4 * index;
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<uint32_t>(bytes[at + 3]) << 24;
}

void SimJournal::Add(uint32_t kind, std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_entries.push_back({kind, std::move(bytes)});
    ++m_generation;
    m_changed.notify_all();
}

void SimJournal::Poke() {
    std::lock_guard<std::mutex> hold(m_mutex);
    ++m_generation;
    m_changed.notify_all();
}

std::vector<SimEntry> SimJournal::OfKind(uint32_t kind) {
    std::lock_guard<std::mutex> hold(m_mutex);
    std::vector<SimEntry> out;
    for (const auto& entry : m_entries) {
        if (entry.kind == kind) out.push_back(entry);
    }
    return out;
}

size_t SimJournal::CountOf(uint32_t kind) {
    std::lock_guard<std::mutex> hold(m_mutex);
    size_t n = 0;
    for (const auto& entry : m_entries) n += entry.kind == kind;
    return n;
}

bool SimJournal::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds patience,
                         std::chrono::milliseconds recheck) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        uint64_t seen = 0;
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            seen = m_generation;
        }
        if (done()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return done();
        const auto until = recheck.count() > 0 ? std::min(deadline, now + recheck) : deadline;
        std::unique_lock<std::mutex> hold(m_mutex);
        m_changed.wait_until(hold, until, [&] { return m_generation != seen; });
    }
}
