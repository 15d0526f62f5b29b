#include "Library/LibGroupSession/MemberRecord.h"

#include <algorithm>
#include <optional>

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

bool IsHighSurrogate(unsigned short unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unsigned short unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

int UpperHexDigit(unsigned short unit) {
    if (unit >= '0' && unit <= '9') return unit - '0';
    if (unit >= 'A' && unit <= 'F') return unit - 'A' + 10;
    return -1;
}

constexpr unsigned short kStandInOpen = 0x27E6, kStandInClose = 0x27E7;

// The units the stand-in at `at` ("⟦U+202E⟧") stands for and the units it spans; nothing when
// the text there is not exactly what the shown form makes of a mark, so typed text stays.
std::optional<UTF16String> StandInAt(const UTF16String& text, size_t at, size_t& length) {
    if (text[at] != kStandInOpen) return std::nullopt;
    constexpr size_t kFewestDigits = 4, kMostDigits = 6;
    // The close is looked for only where a code could end: a long text stays one pass.
    const size_t end = std::min(text.size(), at + 3 + kMostDigits + 1);
    size_t close = at + 3 + kFewestDigits;
    while (close < end && text[close] != kStandInClose) ++close;
    if (close >= end || text[at + 1] != 'U' || text[at + 2] != '+') return std::nullopt;
    char32_t code = 0;
    std::string digits;
    for (size_t k = at + 3; k < close; ++k) {
        const int digit = UpperHexDigit(text[k]);
        if (digit < 0) return std::nullopt;
        code = code << 4 | static_cast<char32_t>(digit);
        digits.push_back(static_cast<char>(text[k]));
    }
    if (code > 0x10FFFF) return std::nullopt;
    UTF16String units;
    if (code >= 0x10000) {
        units.push_back(static_cast<unsigned short>(0xD800 + ((code - 0x10000) >> 10)));
        units.push_back(static_cast<unsigned short>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
        units.push_back(static_cast<unsigned short>(code));
    }
    const std::span<const unsigned short> mark(units.data(), units.size());
    if (textmarks::ShownText(mark) != "\u27E6U+" + digits + "\u27E7") return std::nullopt;
    length = close - at + 1;
    return units;
}

// The units a shown form was made from: its stand-ins back to their marks.
UTF16String SentUnits(std::string_view shown) {
    const UTF16String text = CConvertUTF::UTF8SToUTF16S(std::string(shown));
    UTF16String sent;
    for (size_t at = 0; at < text.size();) {
        size_t length = 0;
        const std::optional<UTF16String> mark = StandInAt(text, at, length);
        // Two lone halves shown apart must not come back as one character.
        const bool wouldPair =
            mark && IsLowSurrogate(mark->front()) && !sent.empty() && IsHighSurrogate(sent.back());
        if (mark && !wouldPair) {
            sent += *mark;
            at += length;
        } else {
            sent.push_back(text[at++]);
        }
    }
    return sent;
}

// Puts the first `units` units of `text` into the field, never half a surrogate pair.
void StoreUnits(MemberName& field, const UTF16String& text, size_t units) {
    size_t count = std::min({text.size(), units, kMemberNameUnits});
    if (count < text.size() && count > 0 && IsHighSurrogate(text[count - 1]) &&
        IsLowSurrogate(text[count]))
        --count;
    field.fill(0);
    std::copy_n(text.begin(), count, field.begin());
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
    StoreUnits(field, CConvertUTF::UTF8SToUTF16S(std::string(utf8)), kMemberNameUnits - 1);
}

std::string MemberNameToUtf8(const MemberName& field) { return textmarks::ShownText(field); }

void StoreShownMemberName(MemberName& field, std::string_view shown, size_t units) {
    StoreUnits(field, SentUnits(shown), units);
}
