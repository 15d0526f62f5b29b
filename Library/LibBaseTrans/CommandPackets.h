// Payloads of the acknowledged command: COMD (tagPACKET_COMMAND) and its acknowledgement CMRT.
// Format only. A command of n bytes travels with payload length n + 13: twelve fixed bytes,
// the command and one spare byte (the one-element-array convention of the channel).
#pragma once

#include <cstdint>
#include <span>

#include "Library/LibBaseTrans/PacketHeader.h"

struct tagPACKET_COMMAND {
    static constexpr uint32_t kFixedBytes = 12;
    static constexpr uint32_t kOverhead = kFixedBytes + 1;  // fixed part and the spare byte
    // Largest command one 1440-byte datagram carries: 1440 - 28 - 13.
    static constexpr uint32_t kMaxCommandBytes = 1399;
    static constexpr uint32_t kSenderTimeoutMs = 20000;  // what our senders ask receivers for

    uint32_t timeoutMs = 0;
    uint32_t senderAddress = 0;  // IPv4, network order
    std::span<const uint8_t> command;
};

// From a whole COMD datagram whose envelope ReadPacketHeader accepted. The command and its spare
// byte are measured against the datagram (41 + n bytes at least), not the declared payload
// length: peers that leave the spare byte out of the payload length still send it.
bool ReadCommandDatagram(std::span<const uint8_t> datagram, tagPACKET_COMMAND& out);
// A whole COMD datagram; false (nothing usable written) when it does not fit out.
bool WriteCommandDatagram(CByteWriter& out, const _GUID& guid, uint32_t timeoutMs,
                          uint32_t senderAddress, std::span<const uint8_t> command);

// CMRT: the acknowledging member's IPv4 address (network order).
bool ReadCommandAckPayload(std::span<const uint8_t> payload, uint32_t& memberAddress);
bool WriteCommandAckDatagram(CByteWriter& out, const _GUID& guid, uint32_t memberAddress);
