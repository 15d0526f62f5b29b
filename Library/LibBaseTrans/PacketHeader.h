// The 28-byte transaction header that begins every command-channel datagram, the four-letter
// packet types and the fixed identifiers of the standing conversations. Format only: no
// sockets, threads or clock. Integers are little-endian on the wire; a packet type is the
// 32-bit value whose big-endian reading spells its letters, so the letters travel reversed.
#pragma once

#include <cstdint>
#include <span>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibComm/Guid.h"

constexpr uint32_t MakePacketType(const char (&letters)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(letters[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(letters[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(letters[2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(letters[3]));
}

namespace packet_type {
constexpr uint32_t COMD = MakePacketType("COMD");  // command
constexpr uint32_t CMRT = MakePacketType("CMRT");  // command acknowledged
constexpr uint32_t BLCK = MakePacketType("BLCK");  // block data, synchronise or stop
constexpr uint32_t BKRT = MakePacketType("BKRT");  // block pieces missing
constexpr uint32_t BKCS = MakePacketType("BKCS");  // block closed
constexpr uint32_t CNAP = MakePacketType("CNAP");
constexpr uint32_t CNAN = MakePacketType("CNAN");
constexpr uint32_t CNFT = MakePacketType("CNFT");
constexpr uint32_t CNQT = MakePacketType("CNQT");
constexpr uint32_t CTRJ = MakePacketType("CTRJ");
constexpr uint32_t ACAW = MakePacketType("ACAW");
constexpr uint32_t CTCN = MakePacketType("CTCN");
constexpr uint32_t ACAK = MakePacketType("ACAK");
constexpr uint32_t NMCG = MakePacketType("NMCG");
constexpr uint32_t NMRT = MakePacketType("NMRT");
constexpr uint32_t RNRQ = MakePacketType("RNRQ");
constexpr uint32_t RNRT = MakePacketType("RNRT");
constexpr uint32_t SMRQ = MakePacketType("SMRQ");
constexpr uint32_t SMRR = MakePacketType("SMRR");
constexpr uint32_t SMCC = MakePacketType("SMCC");
constexpr uint32_t SMCR = MakePacketType("SMCR");
constexpr uint32_t SMOK = MakePacketType("SMOK");
constexpr uint32_t SMOR = MakePacketType("SMOR");
constexpr uint32_t TNPL = MakePacketType("TNPL");
constexpr uint32_t TNRT = MakePacketType("TNRT");
constexpr uint32_t TNAL = MakePacketType("TNAL");
constexpr uint32_t TNED = MakePacketType("TNED");
constexpr uint32_t TNRS = MakePacketType("TNRS");
constexpr uint32_t PIDL = MakePacketType("PIDL");
constexpr uint32_t PIRQ = MakePacketType("PIRQ");
constexpr uint32_t PIRT = MakePacketType("PIRT");
constexpr uint32_t WIDL = MakePacketType("WIDL");
constexpr uint32_t WIRQ = MakePacketType("WIRQ");
constexpr uint32_t WIRT = MakePacketType("WIRT");
constexpr uint32_t ASAN = MakePacketType("ASAN");
constexpr uint32_t ASFR = MakePacketType("ASFR");
constexpr uint32_t WBAN = MakePacketType("WBAN");
constexpr uint32_t WBSD = MakePacketType("WBSD");
constexpr uint32_t WBAS = MakePacketType("WBAS");
constexpr uint32_t WBAD = MakePacketType("WBAD");
constexpr uint32_t WBAR = MakePacketType("WBAR");
}  // namespace packet_type

// The standing conversations' identifiers, shared by the teacher and every student program.
namespace standing_guid {
constexpr _GUID kTeacherFinder{{0x19, 0x6D, 0x6A, 0xF9, 0x29, 0x5B, 0xB9, 0x46, 0xAB, 0x95, 0x8A,
                                0x14, 0x3E, 0xCD, 0xDC, 0x26}};
constexpr _GUID kNames{{0x66, 0xB1, 0xE4, 0x92, 0x3F, 0x9A, 0x36, 0x4A, 0x94, 0x3A, 0x3D, 0xA3,
                        0xBD, 0x97, 0x60, 0x41}};
constexpr _GUID kFileSubmission{{0x3E, 0x06, 0x32, 0x8F, 0xB8, 0x09, 0xB9, 0x41, 0x8E, 0x72, 0xB8,
                                 0x20, 0x15, 0x5F, 0xDA, 0x09}};
constexpr _GUID kThumbnails{{0xAA, 0x3A, 0x8D, 0xBE, 0x2B, 0x90, 0x66, 0x45, 0x90, 0x8E, 0xA2, 0x95,
                             0x26, 0x21, 0x85, 0x40}};
constexpr _GUID kApplications{{0x84, 0x0E, 0x9A, 0x8B, 0xC6, 0xD5, 0x5C, 0x45, 0x82, 0x19, 0xA2,
                               0x12, 0x4E, 0x93, 0x3D, 0xE8}};
constexpr _GUID kWebSites{{0x04, 0x78, 0x88, 0x6C, 0x45, 0xDA, 0x8A, 0x4B, 0xBB, 0xE8, 0x3E, 0x1D,
                           0xFF, 0x38, 0x03, 0xEE}};
constexpr _GUID kWhiteboard{{0x4A, 0x45, 0x97, 0xE1, 0x0A, 0x1C, 0x78, 0x48, 0x92, 0xB8, 0x19, 0x80,
                             0x2A, 0x8E, 0x97, 0xD3}};
}  // namespace standing_guid

struct tagPACKET_HEADER {
    static constexpr uint32_t kSize = 28;
    static constexpr uint32_t kVersion = 0x00010000;

    uint32_t type = 0;
    uint32_t version = kVersion;
    uint32_t payloadLength = 0;
    _GUID guid;
};

enum class HeaderCheck { Ok, Short, BadVersion, BadLength };

// Reads and checks the envelope: at least 28 bytes, the version, and a payload length that
// fits the datagram. On Ok, payload is the declared payload (trailing bytes are not part of it).
HeaderCheck ReadPacketHeader(std::span<const uint8_t> datagram, tagPACKET_HEADER& header,
                             std::span<const uint8_t>& payload);
// Writes the header with the current version; false when out has no room.
bool WritePacketHeader(CByteWriter& out, uint32_t type, uint32_t payloadLength, const _GUID& guid);
