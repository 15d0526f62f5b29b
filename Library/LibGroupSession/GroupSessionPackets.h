// The class group session's datagrams: "LOGI", "LOGO", "ANNO" and "MESS", each a four-letter
// tag and a session id followed by a payload. Readers go through the checked cursor; writers
// build whole datagrams. Plain functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr uint32_t kGroupTagLogin = 0x49474F4C;     // "LOGI"
inline constexpr uint32_t kGroupTagLogout = 0x4F474F4C;    // "LOGO"
inline constexpr uint32_t kGroupTagAnnounce = 0x4F4E4E41;  // "ANNO"
inline constexpr uint32_t kGroupTagMessage = 0x5353454D;   // "MESS"

inline constexpr size_t kGroupHeaderSize = 8;          // tag + session id
inline constexpr size_t kGroupMessHeaderSize = 12;     // header + address count
inline constexpr size_t kGroupMaxDatagram = 1440;      // receive buffer and action data area
inline constexpr size_t kGroupMaxSendPayload = 916;    // largest message or announcement we send
inline constexpr size_t kGroupMaxMessAddresses = 128;  // addresses listed per "MESS" datagram

struct GroupDatagram {
    uint32_t tag = 0;
    uint32_t sessionId = 0;
    std::span<const uint8_t> payload;
};

// A "MESS" payload split into its address list and message bytes.
struct GroupMessView {
    uint32_t count = 0;
    std::span<const uint8_t> addresses;  // count network-order u32 values
    std::span<const uint8_t> message;

    // True when the list is empty (all members) or names `address`.
    bool Addresses(uint32_t address) const;
};

// Reads the 8-byte header; false for a datagram shorter than that.
bool ReadGroupDatagram(std::span<const uint8_t> bytes, GroupDatagram& out);

enum class MessParse { kOk, kTooShort, kCountBeyondLength };
// Splits a "MESS" datagram (the whole datagram); the count is checked against the length in
// 64 bits so a huge count cannot wrap, and the message must not be empty.
MessParse ReadGroupMess(std::span<const uint8_t> datagram, GroupMessView& out);

std::vector<uint8_t> BuildGroupDatagram(uint32_t tag, uint32_t sessionId,
                                        std::span<const uint8_t> payload);
std::vector<uint8_t> BuildGroupMess(uint32_t sessionId, std::span<const uint32_t> addresses,
                                    std::span<const uint8_t> message);
