#include "Library/LibFrameServices/FunctionRecords.h"

#include <arpa/inet.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibComm/ConvertUTF.h"

namespace {

// Puts little-endian values at fixed offsets of a record; a value that would not fit is
// left out (the records are fixed-size, so this only guards against a wrong offset).
class FieldWriter {
public:
    explicit FieldWriter(std::span<uint8_t> out) : m_out(out) {}
    void U32(size_t at, uint32_t v) { At(at).WriteU32(v); }
    void U16(size_t at, uint16_t v) { At(at).WriteU16(v); }
    void F32(size_t at, float v) { U32(at, std::bit_cast<uint32_t>(v)); }
    // An address in the byte order it is kept in.
    void Address(size_t at, uint32_t networkOrder) { Bytes(at, &networkOrder, 4); }
    void Bytes(size_t at, const void* data, size_t n) {
        if (at > m_out.size() || n > m_out.size() - at) return;
        std::memcpy(m_out.data() + at, data, n);
    }

private:
    CByteWriter At(size_t at) { return CByteWriter(m_out.subspan(std::min(at, m_out.size()))); }

    std::span<uint8_t> m_out;
};

// Zero where the record is too short to hold the field.
uint32_t ReadU32At(std::span<const uint8_t> b, size_t at) {
    uint32_t v = 0;
    CByteReader(b.subspan(std::min(at, b.size()))).ReadU32(v);
    return v;
}
uint16_t ReadU16At(std::span<const uint8_t> b, size_t at) {
    uint16_t v = 0;
    CByteReader(b.subspan(std::min(at, b.size()))).ReadU16(v);
    return v;
}
uint32_t ReadAddressAt(std::span<const uint8_t> b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// UTF-8 text as UTF-16 units, at most `maxUnits`, never ending inside a surrogate pair.
UTF16String Utf16Cut(const std::string& utf8, size_t maxUnits) {
    UTF16String units = CConvertUTF::UTF8SToUTF16S(utf8);
    if (units.size() > maxUnits) {
        size_t keep = maxUnits;
        if (keep > 0 && units[keep - 1] >= 0xD800 && units[keep - 1] <= 0xDBFF) --keep;
        units.resize(keep);
    }
    return units;
}

void PutUnits(FieldWriter& w, size_t at, const UTF16String& units) {
    for (size_t i = 0; i < units.size(); ++i) w.U16(at + 2 * i, units[i]);
}

}  // namespace

uint32_t ChannelPlan::Group(uint32_t n) const {
    if (broadcastMode) return 0xFFFFFFFFu;
    const uint8_t bytes[4] = {225, 2, static_cast<uint8_t>(channel + 1), static_cast<uint8_t>(n)};
    uint32_t address = 0;
    std::memcpy(&address, bytes, 4);
    return address;
}

std::string DottedAddress(uint32_t networkOrder) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = networkOrder;
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

SilenceCommand BuildSilenceRecord(const TeacherCoreSettings& s) {
    SilenceCommand command;
    const bool custom = s.silenceCustomText != 0;
    UTF16String text;
    if (custom) text = Utf16Cut(s.silenceText, kMaxSilenceTextUnits);
    command.record.assign(24 + (custom ? 2 * (text.size() + 1) : 0), 0);
    FieldWriter w(command.record);
    w.U32(0, s.silenceValues[0]);
    w.U32(4, s.silenceValues[1] == 0 ? 1 : 0);
    w.U32(8, s.silenceValues[2]);
    w.U32(12, custom ? 1 : 0);
    w.U32(16, s.silenceTextColor);
    w.U32(20, s.silenceBackgroundColor);
    if (custom) PutUnits(w, 24, text);  // the terminating unit is already zero
    command.length = 39 + (custom ? static_cast<uint32_t>(2 * (text.size() + 1)) : 0);
    return command;
}

std::array<uint8_t, kFileCastRecordSize> BuildFileCastRecord(const TeacherCoreSettings& s,
                                                             const ChannelPlan& plan,
                                                             uint32_t localAddress, bool repeat) {
    std::array<uint8_t, kFileCastRecordSize> r{};
    FieldWriter w(r);
    w.Address(0, localAddress);
    w.U16(4, plan.Port(ChannelPlan::kTeacherScreenPort));
    w.Address(6, plan.Group(repeat ? ChannelPlan::kFileRepeat : ChannelPlan::kSound));
    w.U16(10, plan.Port(repeat ? ChannelPlan::kFileRepeatPort : ChannelPlan::kSoundPort));
    w.U32(12, static_cast<uint32_t>(s.maxTransRate));
    w.U32(16, static_cast<uint32_t>(s.packetSize));
    w.U32(20, 16);
    w.U32(24, 96);
    w.U32(28, 4);
    return r;
}

std::array<uint8_t, kWhiteboardRecordSize> BuildWhiteboardRecord(const TeacherCoreSettings& s,
                                                                 const ChannelPlan& plan) {
    std::array<uint8_t, kWhiteboardRecordSize> r{};
    FieldWriter w(r);
    w.Address(0, plan.Group(ChannelPlan::kWhiteboardDraw));
    w.U16(4, plan.Port(ChannelPlan::kWhiteboardDrawPort));
    w.Address(6, plan.Group(ChannelPlan::kWhiteboardSecond));
    w.U16(10, plan.Port(ChannelPlan::kWhiteboardSecondPort));
    w.F32(12, static_cast<float>(s.maxTransRate));
    w.F32(16, 10.0f);
    w.F32(20, static_cast<float>(bc_nRedundancyRate) / 10.0f);
    w.U16(24, static_cast<uint16_t>(s.packetSize));
    w.U16(26, static_cast<uint16_t>(bc_nGroupSize));
    return r;
}

std::array<uint8_t, BroadcastParams::kSize> BroadcastParams::Write() const {
    std::array<uint8_t, kSize> r{};
    FieldWriter w(r);
    w.U32(0, fullScreen);
    w.U32(4, coreValues[0]);
    w.U32(8, coreValues[1]);
    w.Address(12, screenGroup);
    w.U16(16, screenPort);
    w.Address(18, soundGroup);
    w.U16(22, soundPort);
    w.U16(24, soundChannels);
    w.U32(26, soundRate);
    w.U16(30, soundBits);
    for (int i = 0; i < 3; ++i) w.U32(32 + 4 * i, soundValues[i]);
    w.U32(52, maxRate);
    w.U32(56, packetSize);
    w.U32(72, tcpMode);
    w.Address(76, source);
    w.U32(80, windowSeconds);
    w.U32(84, redundancy);
    w.U32(88, groupSize);
    if (hasScreenSize) {
        w.U16(96, screenWidth);
        w.U16(98, screenHeight);
    }
    w.Bytes(100, name.data(), name.size());
    return r;
}

bool BroadcastParams::Read(std::span<const uint8_t> b, BroadcastParams& out) {
    if (b.size() < kSize) return false;
    BroadcastParams p;
    p.fullScreen = ReadU32At(b, 0);
    p.coreValues[0] = ReadU32At(b, 4);
    p.coreValues[1] = ReadU32At(b, 8);
    p.screenGroup = ReadAddressAt(b, 12);
    p.screenPort = ReadU16At(b, 16);
    p.soundGroup = ReadAddressAt(b, 18);
    p.soundPort = ReadU16At(b, 22);
    p.soundChannels = ReadU16At(b, 24);
    p.soundRate = ReadU32At(b, 26);
    p.soundBits = ReadU16At(b, 30);
    for (int i = 0; i < 3; ++i) p.soundValues[i] = ReadU32At(b, 32 + 4 * i);
    p.maxRate = ReadU32At(b, 52);
    p.packetSize = ReadU32At(b, 56);
    p.tcpMode = ReadU32At(b, 72);
    p.source = ReadAddressAt(b, 76);
    p.windowSeconds = ReadU32At(b, 80);
    p.redundancy = ReadU32At(b, 84);
    p.groupSize = ReadU32At(b, 88);
    p.screenWidth = ReadU16At(b, 96);
    p.screenHeight = ReadU16At(b, 98);
    std::copy_n(b.begin() + 100, kNameSize, p.name.begin());
    out = p;
    return true;
}

namespace {
BroadcastParams CommonColumn(const TeacherCoreSettings& s, const ChannelPlan& plan) {
    BroadcastParams p;
    p.fullScreen = s.windowMode == 0 ? 1 : 0;
    p.coreValues[0] = s.screenValues[0];
    p.coreValues[1] = s.screenValues[1];
    p.soundGroup = plan.Group(ChannelPlan::kSound);
    p.soundPort = plan.Port(ChannelPlan::kSoundPort);
    p.soundChannels = s.soundChannels;
    p.soundRate = s.soundSamplesPerSecond;
    p.soundBits = s.soundBitsPerSample;
    for (int i = 0; i < 3; ++i) p.soundValues[i] = s.soundValues[i];
    p.maxRate = static_cast<uint32_t>(s.maxTransRate);
    p.packetSize = static_cast<uint32_t>(s.packetSize);
    p.tcpMode = static_cast<uint32_t>(s.tcpComMode);
    return p;
}
}  // namespace

BroadcastParams BroadcastColumn(const TeacherCoreSettings& s, const ChannelPlan& plan,
                                uint32_t localAddress) {
    BroadcastParams p = CommonColumn(s, plan);
    p.screenGroup = plan.Group(ChannelPlan::kTeacherScreen);
    p.screenPort = plan.Port(ChannelPlan::kTeacherScreenPort);
    p.source = localAddress;
    p.hasScreenSize = true;
    p.screenWidth = s.broadcastWidth;
    p.screenHeight = s.broadcastHeight;
    return p;
}

BroadcastParams DemoColumn(const TeacherCoreSettings& s, const ChannelPlan& plan,
                           uint32_t studentAddress, const std::array<uint8_t, 64>& studentName) {
    BroadcastParams p = CommonColumn(s, plan);
    p.screenGroup = plan.Group(ChannelPlan::kStudentScreen);
    p.screenPort = plan.Port(ChannelPlan::kStudentScreenPort);
    p.source = studentAddress;
    p.name = studentName;
    return p;
}

std::array<uint8_t, kMonitorRecordSize> BuildMonitorRecord(const TeacherCoreSettings& s,
                                                           const ChannelPlan& plan,
                                                           const std::string& teacherName,
                                                           uint32_t source, bool demonstration) {
    std::array<uint8_t, kMonitorRecordSize> r{};
    FieldWriter w(r);
    w.U32(0, s.screenValues[0]);
    w.Address(4, plan.Group(ChannelPlan::kStudentScreen));
    w.U16(8, plan.Port(ChannelPlan::kStudentScreenPort));
    w.Address(10, plan.Group(ChannelPlan::kSound));
    w.U16(14, plan.Port(ChannelPlan::kSoundPort));
    w.U16(16, s.soundChannels);
    w.U32(18, s.soundSamplesPerSecond);
    w.U16(22, s.soundBitsPerSample);
    w.U32(24, s.soundValues[0]);
    w.U32(28, s.soundValues[1]);
    w.U32(32, s.soundValues[2]);
    w.U32(44, static_cast<uint32_t>(s.maxTransRate));
    w.U32(48, static_cast<uint32_t>(s.packetSize));
    w.U32(52, static_cast<uint32_t>(s.transReliability));
    w.U32(56, static_cast<uint32_t>(s.monitorValue));
    w.U32(60, static_cast<uint32_t>(s.broadcastQuality));
    w.U32(64, static_cast<uint32_t>(s.tcpComMode));
    w.Address(68, source);
    w.U32(72, bc_nWindowDurationSeconds);
    w.U32(76, bc_nRedundancyRate);
    w.U32(80, bc_nGroupSize);
    PutUnits(w, 88, Utf16Cut(teacherName, 255));  // 256 units with the terminator
    w.U32(600, demonstration ? 1 : 0);
    return r;
}

std::array<uint8_t, kDeskDemoSize> BuildDeskDemoCommand(const ChannelPlan& plan,
                                                        uint32_t studentAddress, bool soundOn) {
    std::array<uint8_t, kDeskDemoSize> r{};
    FieldWriter w(r);
    w.U32(0, kDeskMagicMVMD);
    w.U32(4, 1);
    w.Address(8, studentAddress);
    w.U16(12, plan.Port(ChannelPlan::kDeskPort));
    w.U32(18, soundOn ? 2 : 0);
    if (soundOn) {
        w.Address(22, plan.Group(ChannelPlan::kSound));
        w.U16(26, plan.Port(ChannelPlan::kSoundPort));
        w.U32(28, 5);
    }
    return r;
}

ChatCommand BuildChatRecord(std::span<const unsigned short> text) {
    ChatCommand command;
    // Count up to the zero unit, but never past the field's last text unit: a caller's
    // buffer of exactly 448 units need carry no terminator.
    size_t n = 0;
    while (n < text.size() && n < kMessageTextUnits - 1 && text[n] != 0) ++n;
    const size_t bytes = n < kMessageTextUnits - 1 ? 2 * (n + 1) : 2 * kMessageTextUnits;
    FieldWriter w(command.record);
    w.U32(0, 5);
    for (size_t i = 0; i < n; ++i) w.U16(4 + 2 * i, text[i]);
    command.length = static_cast<uint32_t>(17 + bytes);
    return command;
}

std::array<uint8_t, kTerminateRecordSize> BuildTerminateRecord(uint32_t processId, int force) {
    std::array<uint8_t, kTerminateRecordSize> r{};
    FieldWriter w(r);
    w.U32(0, 4);
    w.U32(12, processId);
    w.U32(16, static_cast<uint32_t>(force));
    return r;
}

int FrameRateOfQuality(int quality) {
    switch (quality) {
        case 25:
            return 20;
        case 50:
            return 16;
        case 75:
        case 100:
            return 10;
        default:
            return 0;
    }
}

std::array<uint8_t, 16> ScreenRectBytes(const ScreenRect& rect) {
    std::array<uint8_t, 16> r{};
    FieldWriter w(r);
    w.U32(0, static_cast<uint32_t>(rect.x));
    w.U32(4, static_cast<uint32_t>(rect.y));
    w.U32(8, static_cast<uint32_t>(rect.width));
    w.U32(12, static_cast<uint32_t>(rect.height));
    return r;
}
