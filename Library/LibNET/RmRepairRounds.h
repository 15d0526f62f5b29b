// CRepairRoundManager: round numbers and round-trip samples of the sender's query rounds,
// 16 rounds deep. Takes no lock; the sender engine holds its round lock around every call.
#pragma once

#include <array>
#include <cstdint>

class CRepairRoundManager {
public:
    static constexpr uint32_t kUnknown = 0xFFFFFFFF;
    static constexpr int kCapacity = 16;

    void Create() {
        m_entries.fill({});
        m_valid = 0;
        m_round = 0;
        m_lastAverage = kUnknown;
    }

    uint16_t CurrentRound() const { return m_round; }

    // Only rounds still held (fewer than `valid` rounds back) take samples.
    void AddSample(uint16_t round, uint32_t rttMs) {
        if (static_cast<uint16_t>(m_round - round) >= m_valid) return;
        Entry& entry = m_entries[round % kCapacity];
        entry.sum += rttMs;
        ++entry.count;
    }

    // Mean of the held rounds' means, at least 10; kUnknown before any round.
    uint32_t AverageRoundTrip() {
        if (m_valid == 0) return kUnknown;
        uint64_t total = 0;
        int rounds = 0;
        for (int i = 0; i < m_valid; ++i) {
            const Entry& entry = m_entries[static_cast<uint16_t>(m_round - i) % kCapacity];
            if (entry.count != 0) {
                total += entry.sum / entry.count;
                ++rounds;
            }
        }
        if (rounds == 0) return m_lastAverage;
        const uint64_t mean = total / rounds;
        m_lastAverage = mean <= 10 ? 10 : static_cast<uint32_t>(mean);
        return m_lastAverage;
    }

    void NewRound() {
        ++m_round;
        if (m_valid < kCapacity) ++m_valid;
        m_entries[m_round % kCapacity] = {};
    }

private:
    struct Entry {
        uint32_t sum = 0;
        uint32_t count = 0;
    };
    std::array<Entry, kCapacity> m_entries{};
    int m_valid = 0;
    uint16_t m_round = 0;
    uint32_t m_lastAverage = kUnknown;
};
