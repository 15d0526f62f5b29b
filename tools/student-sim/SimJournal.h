// SimJournal: what a simulated student received (packets by type, or event records by code),
// kept in arrival order for a test to read and wait on. Any thread; one lock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

struct SimEntry {
    uint32_t kind = 0;                 // packet type or event code
    std::vector<uint8_t> bytes;        // payload
    uint32_t U32(size_t index) const;  // index-th little-endian u32 of bytes (0 past the end)
};

class SimJournal {
public:
    void Add(uint32_t kind, std::vector<uint8_t> bytes);
    std::vector<SimEntry> OfKind(uint32_t kind);
    size_t CountOf(uint32_t kind);
    // Waits until done() holds (checked after every entry, and every recheck when given, for
    // states outside the journal) or patience has passed.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds patience,
                 std::chrono::milliseconds recheck = std::chrono::milliseconds::zero());
    // Wakes waiters without an entry (another journal or a state they watch changed).
    void Poke();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    uint64_t m_generation = 0;
    std::vector<SimEntry> m_entries;
};
