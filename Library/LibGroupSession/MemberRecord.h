// tagMEMBERINFO: the core's 458-byte record of one student member, as a student sends it in
// "LOGI", as the core passes it in member events and as the class model keeps members.
// ReadMemberInfo/WriteMemberInfo convert between the record and its little-endian bytes through
// the checked cursor; nothing is ever cast onto bytes. The three runtime slots (thumbnail
// buffer, current application and web policy) are live pointers of the core's own records:
// they are never taken from bytes and are written as zero.
// Plain values; any thread, as long as one record is not shared between threads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct PolicyEntry;  // one entry of the core's policy tables (PolicyLists.h)

// Fixed UTF-16 text field of the member records: 32 units, ended by a 0 unit when shorter.
inline constexpr size_t kMemberNameUnits = 32;
using MemberName = std::array<unsigned short, kMemberNameUnits>;

inline constexpr size_t kMemberInfoSize = 458;
inline constexpr size_t kMacAddressSize = 6;
// Thumbnail buffer of a core record: 320 x 240 pixels of 3 bytes.
inline constexpr size_t kMemberThumbnailBytes = 320 * 240 * 3;

struct tagMEMBERINFO {
    uint32_t bLoggedIn = 0;
    uint32_t bSignIn = 0;
    uint32_t leader = 0;        // group leader flag (class model)
    uint64_t nState = 0;        // state word the student last reported
    uint64_t appliedState = 0;  // functions the teacher started on the member
    uint32_t reserved28 = 0;
    uint32_t ipAddress = 0;  // network byte order; 0 without an address
    MemberName loginName{};
    MemberName computerName{};
    MemberName userName{};
    MemberName defaultName{};                           // display name, kept in the class model
    std::array<uint8_t, kMacAddressSize> macAddress{};  // the member's key
    MemberName groupName{};
    std::array<uint8_t, 8> reserved362{};
    uint32_t battery = 0;  // level in the high 16 bits; 0 = not reported
    int32_t thumbX = 0;
    int32_t thumbY = 0;
    int32_t groupX = 0;
    int32_t groupY = 0;
    uint32_t groupWord = 0;  // low 24 bits: group id
    uint32_t reserved394 = 0;
    uint32_t loginValue = 0;
    uint8_t platForm = 0;
    std::array<uint8_t, 2> deviceValues{};
    uint8_t reserved405 = 0;
    uint32_t appPolicySequence = 0;
    uint32_t reserved410 = 0;
    uint32_t webPolicySequence = 0;
    uint32_t reserved418 = 0;
    std::array<uint32_t, 3> furtherPolicySequences{};

    // Runtime slots of the core's records (offsets 434, 442, 450); not owned here.
    uint8_t* thumbnailImage = nullptr;
    const PolicyEntry* currentAppPolicy = nullptr;
    const PolicyEntry* currentWebPolicy = nullptr;

    uint32_t GroupId() const { return groupWord & 0xFFFFFFu; }
};

// Reads one record from the first 458 bytes; false (record untouched) when fewer are given.
bool ReadMemberInfo(std::span<const uint8_t> bytes, tagMEMBERINFO& record);

// Writes the record's 458 bytes; the runtime slots are written as zero.
std::array<uint8_t, kMemberInfoSize> WriteMemberInfo(const tagMEMBERINFO& record);

// Stores UTF-8 text into a 32-unit field. Text longer than 31 units is cut so that the field
// always ends with a 0 unit, never between the two halves of a surrogate pair.
void StoreMemberName(MemberName& field, std::string_view utf8);

// The field's text as UTF-8, up to its first 0 unit, in the form the console shows and stores
// a peer's text (textmarks::ShownText).
std::string MemberNameToUtf8(const MemberName& field);

// Stores a name read back from a file that kept its shown form (MemberNameToUtf8): each
// stand-in the console made goes back to the mark it stands for, so the name is whole and
// shows again exactly as it was stored. Text too long for `units` units (a file written
// elsewhere) is cut on a character boundary; the rest of the field is 0.
void StoreShownMemberName(MemberName& field, std::string_view shown,
                          size_t units = kMemberNameUnits);
