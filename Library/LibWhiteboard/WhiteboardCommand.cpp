#include "Library/LibWhiteboard/WhiteboardCommand.h"

#include <initializer_list>

#include "Library/LibComm/ByteCursor.h"

namespace wb {
namespace {

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out(4 * words.size());
    CByteWriter w(out);
    for (uint32_t v : words) w.WriteU32(v);
    return out;
}

uint32_t SizeOf(uint32_t code) {
    switch (code) {
        case CMD_CANVAS_STRETCH:
            return kStretchCommandSize;
        case CMD_NEED_FEEDBACK:
            return kNeedFeedbackCommandSize;
        case CMD_NEED_LOST_PACKET:
            return kLostPacketCommandSize;
        case CMD_UNDO:
            return kUndoCommandSize;
        default:
            return 0;
    }
}

}  // namespace

std::vector<uint8_t> MakeStretchCommand(uint32_t stretchType, uint32_t width, uint32_t height) {
    return Words({CMD_CANVAS_STRETCH, kStretchCommandSize, stretchType, 0, 0, width, height, 0});
}

std::vector<uint8_t> MakeNeedFeedbackCommand(uint32_t requestBits) {
    return Words({CMD_NEED_FEEDBACK, kNeedFeedbackCommandSize, 0, requestBits, 0});
}

std::vector<uint8_t> MakeLostPacketCommand(uint32_t expectedPacketNo) {
    return Words({CMD_NEED_LOST_PACKET, kLostPacketCommandSize, expectedPacketNo, 0});
}

std::vector<uint8_t> MakeUndoCommand() { return Words({CMD_UNDO, kUndoCommandSize, 1, 0, 0}); }

CommandCheck ParseCommand(std::span<const uint8_t> bytes, ORVSB_CMD& out) {
    CByteReader r(bytes);
    ORVSB_CMD cmd;
    if (!r.ReadU32(cmd.code) || !r.ReadU32(cmd.length)) return CommandCheck::TooShort;
    const uint32_t size = SizeOf(cmd.code);
    if (size == 0) return CommandCheck::UnknownCode;
    if (cmd.length != size || cmd.length > bytes.size()) return CommandCheck::BadLength;
    uint32_t ignored = 0;
    switch (cmd.code) {
        case CMD_CANVAS_STRETCH:
            r.ReadU32(cmd.stretchType);
            r.Skip(8);  // left and top are zero
            r.ReadU32(cmd.canvasWidth);
            r.ReadU32(cmd.canvasHeight);
            break;
        case CMD_NEED_FEEDBACK:
            r.ReadU32(ignored);
            r.ReadU32(cmd.requestBits);
            break;
        case CMD_NEED_LOST_PACKET:
            r.ReadU32(cmd.expectedPacketNo);
            break;
        default:
            break;
    }
    if (!r.Ok()) return CommandCheck::TooShort;
    out = cmd;
    return CommandCheck::Ok;
}

}  // namespace wb
