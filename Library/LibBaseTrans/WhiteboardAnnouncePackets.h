// Payloads of the whiteboard conversation: the teacher's announcement WBAN (88 bytes), the
// co-drawing grant WBSD and its confirmation WBAS, the member's question WBAD and the answer
// WBAR. Format only; all carry the whiteboard identifier.
#pragma once

#include <cstdint>
#include <span>

#include "Library/LibBaseTrans/PacketHeader.h"
#include "Library/LibBaseTrans/StandingFields.h"

struct WhiteboardAnnouncement {  // WBAN
    static constexpr uint32_t kSize = 88;
    uint32_t stamp = 0;
    uint32_t state = 0;
    uint32_t elapsedMs = 0;
    uint32_t mode = 0;
    uint32_t value = 0;
    NameField title{};
};

bool WriteWhiteboardAnnouncement(CByteWriter& out, const WhiteboardAnnouncement& announcement);
bool ReadWhiteboardAnnouncement(std::span<const uint8_t> payload, WhiteboardAnnouncement& out);
// WBSD, WBAR (stamp and a value) and WBAS (member address and value): two u32.
bool WriteWhiteboardPair(CByteWriter& out, uint32_t type, uint32_t first, uint32_t second);
bool ReadWhiteboardPair(std::span<const uint8_t> payload, uint32_t& first, uint32_t& second);
// WBAD: the member's address.
bool WriteWhiteboardAsk(CByteWriter& out, uint32_t memberAddress);
bool ReadWhiteboardAsk(std::span<const uint8_t> payload, uint32_t& memberAddress);
