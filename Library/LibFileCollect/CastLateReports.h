// CastLateReports: what an ended cast still waits to hear. Its members written as missing entries
// of it may report their end late (a program stalled as the cast ended, heard again after the
// end's grace); while the cast's session still reads reports, such a word corrects the record.
// Named by the cast's round, so a word of an older cast never lands on a newer one's entries.
// Owned by the distribution's work object; main queue only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

class CastLateReports {
public:
    using EntryId = std::array<uint8_t, 16>;

    // Forgets the previous cast: from now on only `round`'s words count.
    void Start(unsigned long round);
    void Owe(uint32_t member, uint16_t entryIndex, const EntryId& id);
    // The entry's identity when `member` of `round` was written as missing it; it is owed no
    // more. None for any other word.
    std::optional<EntryId> Settle(unsigned long round, uint32_t member, uint16_t entryIndex);
    bool Empty() const { return m_owed.empty(); }
    void Clear() { Start(0); }

private:
    unsigned long m_round = 0;  // 0: no cast
    std::map<uint16_t, EntryId> m_ids;
    std::map<uint32_t, std::set<uint16_t>> m_owed;  // member -> entries it was written missing
};
