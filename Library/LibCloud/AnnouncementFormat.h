// The cloud box's announcement, apart from sockets and threads: the datagram envelope
// (big-endian magic and length, then the JSON text), the JSON keys a box announces, and the
// address and SMB helpers the box list judges announcements with. The receiver, the fuzz
// target and the box simulator all use this one reader and writer. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Library/LibCloud/CloudTypes.h"

namespace cloud {
inline constexpr const char* kAnnounceGroup = "224.51.51.51";
inline constexpr unsigned kAnnouncePort = 4714;
inline constexpr uint32_t kAnnounceMagic = 0x1A2B3C4D;
inline constexpr size_t kAnnounceHeaderBytes = 8;   // magic, length
inline constexpr size_t kAnnounceReadBytes = 1024;  // the most read of one datagram
}  // namespace cloud

// The box list's record of the last unpacked announcement.
struct MulticastPkg {
    uint32_t magic = 0;
    uint32_t length = 0;
    std::string message;  // the JSON text, up to its first NUL
};

enum class AnnouncementDrop {
    None,
    TooShort,        // fewer bytes than the header
    BadMagic,        // another magic, or the magic in the wrong byte order
    LengthTooLarge,  // the length field claims more than the datagram holds
    Count
};

// Unpacks one received datagram into pkg. None on success; a drop reason otherwise.
AnnouncementDrop UnpackAnnouncement(std::span<const uint8_t> datagram, MulticastPkg& pkg);

// The datagram a box sends for a JSON text (the simulator's writer).
std::vector<uint8_t> WriteAnnouncementDatagram(std::string_view json);

// Reads an announcement's JSON into a fresh record (timestamp 0, no account). False when the
// text is not JSON, the root is not an object, a text key holds an array or an object, or
// "hwid" is empty: such an announcement is ignored.
bool ParseAnnouncement(std::string_view text, AP_Entity_Struct& box);

// The SMB status text ("-2", "-1", "0" or "1") for a raw SMB state.
std::string getSmbStatus(const std::string& raw);

// Dotted IPv4 text to four numbers, read the C library's way (leading blanks and a sign, up
// to the first other character); false on a number over 255 or fewer than three dots. Numbers
// read before a failure stay stored.
bool JudgeIp(const char* text, IP_Struct::IpAdress_Struct* out);

// 1 when a and b share the network under mask, 0 when not or an argument is absent, -1 when
// a text is not an address.
int IsSameNetworkSegment(const char* a, const char* mask, const char* b);
