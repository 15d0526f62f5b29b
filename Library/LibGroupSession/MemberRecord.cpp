#include "Library/LibGroupSession/MemberRecord.h"

#include <algorithm>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibComm/ConvertUTF.h"
#include "Library/LibComm/TextMarks.h"

namespace {

// The pointer slots at 434, 442 and 450: opaque outside the core's own records.
constexpr size_t kRuntimeSlotBytes = 3 * 8;

bool ReadName(CByteReader& reader, MemberName& name) {
    for (auto& unit : name) {
        if (!reader.ReadU16(unit)) return false;
    }
    return true;
}

void WriteName(CByteWriter& writer, const MemberName& name) {
    for (unsigned short unit : name) writer.WriteU16(unit);
}

}  // namespace

bool ReadMemberInfo(std::span<const uint8_t> bytes, tagMEMBERINFO& record) {
    if (bytes.size() < kMemberInfoSize) return false;
    CByteReader reader(bytes.first(kMemberInfoSize));
    tagMEMBERINFO r;
    reader.ReadU32(r.bLoggedIn);
    reader.ReadU32(r.bSignIn);
    reader.ReadU32(r.leader);
    reader.ReadU64(r.nState);
    reader.ReadU64(r.appliedState);
    reader.ReadU32(r.reserved28);
    // The address stays in network byte order: its bytes are kept as they came.
    reader.ReadInto(&r.ipAddress, sizeof r.ipAddress);
    ReadName(reader, r.loginName);
    ReadName(reader, r.computerName);
    ReadName(reader, r.userName);
    ReadName(reader, r.defaultName);
    reader.ReadInto(r.macAddress.data(), r.macAddress.size());
    ReadName(reader, r.groupName);
    reader.ReadInto(r.reserved362.data(), r.reserved362.size());
    reader.ReadU32(r.battery);
    reader.ReadI32(r.thumbX);
    reader.ReadI32(r.thumbY);
    reader.ReadI32(r.groupX);
    reader.ReadI32(r.groupY);
    reader.ReadU32(r.groupWord);
    reader.ReadU32(r.reserved394);
    reader.ReadU32(r.loginValue);
    reader.ReadInto(&r.platForm, 1);
    reader.ReadInto(r.deviceValues.data(), r.deviceValues.size());
    reader.ReadInto(&r.reserved405, 1);
    reader.ReadU32(r.appPolicySequence);
    reader.ReadU32(r.reserved410);
    reader.ReadU32(r.webPolicySequence);
    reader.ReadU32(r.reserved418);
    for (auto& sequence : r.furtherPolicySequences) reader.ReadU32(sequence);
    reader.Skip(kRuntimeSlotBytes);
    if (!reader.Ok() || reader.Remaining() != 0) return false;
    record = r;
    return true;
}

std::array<uint8_t, kMemberInfoSize> WriteMemberInfo(const tagMEMBERINFO& r) {
    std::array<uint8_t, kMemberInfoSize> bytes{};
    CByteWriter writer(bytes);
    writer.WriteU32(r.bLoggedIn);
    writer.WriteU32(r.bSignIn);
    writer.WriteU32(r.leader);
    writer.WriteU64(r.nState);
    writer.WriteU64(r.appliedState);
    writer.WriteU32(r.reserved28);
    writer.WriteBytes(&r.ipAddress, sizeof r.ipAddress);
    WriteName(writer, r.loginName);
    WriteName(writer, r.computerName);
    WriteName(writer, r.userName);
    WriteName(writer, r.defaultName);
    writer.WriteBytes(r.macAddress.data(), r.macAddress.size());
    WriteName(writer, r.groupName);
    writer.WriteBytes(r.reserved362.data(), r.reserved362.size());
    writer.WriteU32(r.battery);
    writer.WriteU32(static_cast<uint32_t>(r.thumbX));
    writer.WriteU32(static_cast<uint32_t>(r.thumbY));
    writer.WriteU32(static_cast<uint32_t>(r.groupX));
    writer.WriteU32(static_cast<uint32_t>(r.groupY));
    writer.WriteU32(r.groupWord);
    writer.WriteU32(r.reserved394);
    writer.WriteU32(r.loginValue);
    writer.WriteBytes(&r.platForm, 1);
    writer.WriteBytes(r.deviceValues.data(), r.deviceValues.size());
    writer.WriteBytes(&r.reserved405, 1);
    writer.WriteU32(r.appPolicySequence);
    writer.WriteU32(r.reserved410);
    writer.WriteU32(r.webPolicySequence);
    writer.WriteU32(r.reserved418);
    for (uint32_t sequence : r.furtherPolicySequences) writer.WriteU32(sequence);
    writer.WriteZeros(kRuntimeSlotBytes);
    return bytes;
}

void StoreMemberName(MemberName& field, std::string_view utf8) {
    const UTF16String units = CConvertUTF::UTF8SToUTF16S(std::string(utf8));
    size_t count = std::min(units.size(), kMemberNameUnits - 1);
    // A high surrogate whose partner was cut off would be half a character.
    if (count < units.size() && count > 0 && units[count - 1] >= 0xD800 &&
        units[count - 1] <= 0xDBFF) {
        --count;
    }
    field.fill(0);
    for (size_t i = 0; i < count; ++i) field[i] = units[i];
}

std::string MemberNameToUtf8(const MemberName& field) { return textmarks::ShownText(field); }
