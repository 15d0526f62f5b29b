// Payloads of the member-name conversation: the teacher's name change NMCG and the member's
// acknowledgement NMRT, the member's rename request RNRQ and the teacher's answer RNRT.
// Format only; all carry the names identifier.
#pragma once

#include <cstdint>
#include <span>

#include "Library/LibBaseTrans/PacketHeader.h"
#include "Library/LibBaseTrans/StandingFields.h"

struct NameChange {  // NMCG
    int32_t changeNumber = 0;
    NameField name{};
};
struct NameAck {  // NMRT
    tagCLIENTID id;
    int32_t changeNumber = 0;
};
struct RenameRequest {  // RNRQ
    tagCLIENTID id;
    int32_t requestNumber = 0;
    NameField name{};
};
struct RenameResult {  // RNRT
    uint32_t accepted = 0;
    int32_t requestNumber = 0;
    NameField name{};
};

bool WriteNameChange(CByteWriter& out, const NameChange& change);
bool ReadNameChange(std::span<const uint8_t> payload, NameChange& out);
bool WriteNameAck(CByteWriter& out, const NameAck& ack);
bool ReadNameAck(std::span<const uint8_t> payload, NameAck& out);
bool WriteRenameRequest(CByteWriter& out, const RenameRequest& request);
bool ReadRenameRequest(std::span<const uint8_t> payload, RenameRequest& out);
bool WriteRenameResult(CByteWriter& out, const RenameResult& result);
bool ReadRenameResult(std::span<const uint8_t> payload, RenameResult& out);
