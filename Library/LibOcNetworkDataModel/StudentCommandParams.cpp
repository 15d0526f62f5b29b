#include "Library/LibOcNetworkDataModel/StudentCommandParams.h"

#include <algorithm>
#include <cstdio>

#include "Library/LibOcNetworkDataModel/ParamFields.h"

EventDataClass* BroadcastParams::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    if (!f.has(0, kSize)) return this;
    fullScreen_.setWithoutNotify(f.flag(0));
    withAudio_.setWithoutNotify(f.flag(4));
    lockInputDevice_.setWithoutNotify(f.flag(8));
    ipAddressScreen_.setWithoutNotify(f.u32(12));
    portScreen_.setWithoutNotify(f.u16(16));
    ipAddressAudio_.setWithoutNotify(f.u32(18));
    portAudio_.setWithoutNotify(f.u16(22));
    channels_.setWithoutNotify(f.u16(24));
    samplesPerSec_.setWithoutNotify(f.u32(26));
    bitsPerSamples_.setWithoutNotify(f.u16(30));
    silenceCheck_.setWithoutNotify(f.flag(32));
    silence_.setWithoutNotify(f.u32(36));
    recvBufferSize_.setWithoutNotify(f.u32(40));
    ipPassive_.setWithoutNotify(f.u32(44));
    compressWay_.setWithoutNotify(f.u32(48));
    sendSpeedKbps_.setWithoutNotify(f.i32(52));
    packetSize_.setWithoutNotify(f.i32(56));
    repairMode_.setWithoutNotify(f.i32(60));
    frameLimite_.setWithoutNotify(f.i32(64));
    captureQuality_.setWithoutNotify(f.i32(68));
    tcpComMode_.setWithoutNotify(f.flag(72));
    serverIp_.setWithoutNotify(f.u32(76));
    windowDurationSeconds_.setWithoutNotify(f.i32(80));
    redundancyRate_.setWithoutNotify(f.i32(84));
    groupSize_.setWithoutNotify(f.i32(88));
    disMode_.setWithoutNotify(f.i32(92));
    resolution_.setWithoutNotify(f.u32(96));
    name_.setWithoutNotify(f.name16(100));
    return this;
}

namespace {

// Red in bits 0-7, green 8-15, blue 16-23; fully opaque.
fnd::Ref<UIColor> ColorFromWord(uint32_t word, bool inverse) {
    auto channel = [word, inverse](int shift) {
        const uint32_t value = (word >> shift) & 0xFF;
        return static_cast<CGFloat>(inverse ? 255 - value : value) / 255.0;
    };
    return UIColor::colorWithRedGreenBlueAlpha(channel(0), channel(8), channel(16), 1.0);
}

}  // namespace

EventDataClass* BlackScreenParam::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    if (!f.has(0, kTextOffset)) return this;
    isBlockInputDevice_.setWithoutNotify(f.flag(0));
    isManualCancel_.setWithoutNotify(f.flag(4));
    cancelSeconds_.setWithoutNotify(f.i32(8));
    isShowUserText_.setWithoutNotify(f.flag(12));
    textColor_.setWithoutNotify(ColorFromWord(f.u32(16), false));
    backgroundColor_.setWithoutNotify(ColorFromWord(f.u32(20), false));
    textHandupColor_.setWithoutNotify(ColorFromWord(f.u32(20), true));
    // The run of non-zero units, bounded by the bytes given.
    size_t units = 0;
    while (f.has(kTextOffset + 2 * units, 2) && f.u16(kTextOffset + 2 * units) != 0) ++units;
    text_.setWithoutNotify(
        fnd::Value(f.text16(kTextOffset, units, 2 * units + 1, textmarks::LineBreaks::kKept)));
    isShow_.setWithoutNotify(true);
    return this;
}

EventDataClass* SurveyParams::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    if (!f.has(0, kSize)) return this;
    wholeRecord_.setWithoutNotify(true);
    wType_.setWithoutNotify(f.u16(0));
    wScore_.setWithoutNotify(f.u16(2));
    strName_.setWithoutNotify(f.text16(4, 1025, 2050, textmarks::LineBreaks::kKept));
    // The record has eight slots; a larger count lists those eight.
    const uint32_t count = f.u16(2054);
    wChoiceCount_.setWithoutNotify(count);
    dwAnswer_.setWithoutNotify(f.u32(2056));
    std::vector<std::string> choices;
    for (size_t slot = 0; slot < std::min<size_t>(count, kChoiceSlots); ++slot) {
        choices.push_back(f.text16(2060 + slot * 1026, 513, 1026, textmarks::LineBreaks::kKept));
    }
    choiceArray_.setWithoutNotify(std::move(choices));
    if (f.size() > kSize) {
        const fnd::Data picture(f.bytes().begin() + kSize, f.bytes().end());
        if (fnd::Ref<CGImage> decoded = fnd::decodeImage(picture)) {
            image_.setWithoutNotify(UIImage::imageWithCGImage(decoded));
        }
    }
    return this;
}

EventDataClass* BroadcastChangeParams::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    isFullScreen_.setWithoutNotify(f.has(0, 1) && f.u8(0) == 1);
    return this;
}

EventDataClass* NetMoviePassiveParams::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    if (f.has(0, 8)) bFullScreen_.setWithoutNotify(f.flag(4));
    return this;
}

EventDataClass* ShutDownParam::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    if (!f.has(0, kSize)) return this;
    commandType_.setWithoutNotify(f.u32(0));
    waitSeconds_.setWithoutNotify(f.u32(4));
    bActive_.setWithoutNotify(f.u32(8));
    commandId_.setWithoutNotify(f.u32(12));
    shutDownMsg_.setWithoutNotify(f.text16(16, 256, 256, textmarks::LineBreaks::kKept));
    return this;
}

EventDataClass* MouseMessageParam::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    if (!f.has(0, kSize)) return this;
    dwMessage_.setWithoutNotify(f.u32(0));
    x_.setWithoutNotify(f.i32(4));
    y_.setWithoutNotify(f.i32(8));
    dwMouseData_.setWithoutNotify(f.u32(12));
    dwHandHabits_.setWithoutNotify(f.u32(16));
    return this;
}

EventDataClass* ThumbnailParam::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    if (!f.has(0, 8)) return this;
    width_.setWithoutNotify(f.i32(0));
    height_.setWithoutNotify(f.i32(4));
    return this;
}

EventDataClass* TeacherChannel::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    if (!f.has(0, kSize)) return this;
    channelId_.setWithoutNotify(f.u32(0));
    rejectCode_.setWithoutNotify(f.u32(4));
    // The word is in network byte order: its bytes are the dotted parts in order.
    char dotted[16];
    std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", f.u8(8), f.u8(9), f.u8(10), f.u8(11));
    ipAddress_.setWithoutNotify(dotted);
    name_.setWithoutNotify(f.name16(12));
    return this;
}

EventDataClass* MonitorParam::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    if (!f.has(0, kSize)) return this;
    bDemo_.setWithoutNotify(f.flag(0));
    monitorName_.setWithoutNotify(f.name16(4));
    return this;
}

EventDataClass* NameChanged::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    if (f.has(0, kSize)) studentNewName_.setWithoutNotify(f.name16(0));
    return this;
}

EventDataClass* NameRequestRet::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    if (!f.has(0, kSize)) return this;
    accepted_.setWithoutNotify(f.flag(0));
    resetName_.setWithoutNotify(f.name16(4));
    return this;
}
