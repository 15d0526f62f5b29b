#include "Library/LibWhiteboard/WhiteboardClientRecords.h"

#include <algorithm>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibWhiteboard/WhiteboardPacket.h"

namespace wb {
namespace {

constexpr size_t kRecordWordSize = 4;
constexpr size_t kCommandParamsOffset = 2 * kRecordWordSize;

// Parameter words each command carries; -1 for codes the frame does not apply.
int ClientCommandParamCount(uint32_t code) {
    switch (code) {
        case kClientCmdShare:
        case kClientCmdLock:
        case kClientCmdShowName:
        case kClientCmdShowIcon:
            return 1;
        case kClientCmdStretch:
        case kClientCmdShareState:
            return 5;
        case kClientCmdUndo:
            return 0;
        default:
            return -1;
    }
}

bool ClientNoticeCarriesPacket(int code) {
    return code == kClientDemoPacket || code == kClientCodrawPacket || code == kClientKeepOwnPacket;
}

bool ClientNoticeHandled(int code) {
    if (code < kFirstClientCode || code > kLastClientCode) return false;
    return code != 6 && (code < 14 || code > 18);
}

}  // namespace

ClientNoticeCheck CheckClientNotice(int code, std::span<const uint8_t> bytes) {
    if (!ClientNoticeHandled(code)) return ClientNoticeCheck::Ignored;
    if (code == kClientLocalAddress && bytes.size() < kRecordWordSize)
        return ClientNoticeCheck::TooShort;
    if (ClientNoticeCarriesPacket(code) && bytes.size() < kHeaderSize)
        return ClientNoticeCheck::TooShort;
    return ClientNoticeCheck::Ok;
}

uint32_t ClientLocalAddress(std::span<const uint8_t> bytes) {
    CByteReader r(bytes);
    uint32_t address = 0;
    r.ReadU32(address);
    return address;
}

ClientCommandCheck ReadClientCommand(std::span<const uint8_t> record, ClientCommand& out) {
    CByteReader r(record);
    uint32_t code = 0;
    if (!r.ReadU32(code)) return ClientCommandCheck::TooShort;
    const int count = ClientCommandParamCount(code);
    if (count < 0) return ClientCommandCheck::Ignored;
    if (count > 0 && record.size() < kCommandParamsOffset + size_t(count) * kRecordWordSize)
        return ClientCommandCheck::TooShort;
    ClientCommand command;
    command.code = code;
    if (count > 0) r.Skip(kRecordWordSize);
    for (int i = 0; i < count; ++i) r.ReadI32(command.params[size_t(i)]);
    if (!r.Ok()) return ClientCommandCheck::TooShort;
    out = command;
    return ClientCommandCheck::Ok;
}

std::string ReadTipName(std::span<const uint8_t> bytes) {
    const std::span<const uint8_t> bounded = bytes.first(std::min(bytes.size(), kTipNameMaxBytes));
    const auto end = std::find(bounded.begin(), bounded.end(), uint8_t{0});
    return std::string(bounded.begin(), end);
}

}  // namespace wb
