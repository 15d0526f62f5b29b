// Reliable whiteboard commands (ORVSB_CMD): {u32 code, u32 length of the whole command,
// data}, carried as the payload of a command transaction. Writers give the exact bytes;
// the reader checks code and length before reading data. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace wb {

enum CommandCode : uint32_t {
    CMD_CANVAS_STRETCH = 6,    // teacher canvas to students
    CMD_NEED_FEEDBACK = 8,     // student to teacher: asks for the canvas state
    CMD_NEED_LOST_PACKET = 9,  // teacher to one student: send again from a packet number
    CMD_UNDO = 14,             // teacher to students
};

inline constexpr uint32_t kStretchCommandSize = 32;
inline constexpr uint32_t kNeedFeedbackCommandSize = 20;
inline constexpr uint32_t kLostPacketCommandSize = 16;
inline constexpr uint32_t kUndoCommandSize = 20;

struct ORVSB_CMD {
    uint32_t code = 0;
    uint32_t length = 0;
    // Data by code; words that carry no value are zero on the wire.
    uint32_t stretchType = 0;       // 6: 2-9
    uint32_t canvasWidth = 0;       // 6: right
    uint32_t canvasHeight = 0;      // 6: bottom
    uint32_t requestBits = 0;       // 8
    uint32_t expectedPacketNo = 0;  // 9
    bool operator==(const ORVSB_CMD&) const = default;
};

std::vector<uint8_t> MakeStretchCommand(uint32_t stretchType, uint32_t width, uint32_t height);
std::vector<uint8_t> MakeNeedFeedbackCommand(uint32_t requestBits);
std::vector<uint8_t> MakeLostPacketCommand(uint32_t expectedPacketNo);  // {9, 16, n, 0}
std::vector<uint8_t> MakeUndoCommand();                                 // {14, 20, 1, 0, 0}

enum class CommandCheck { Ok, TooShort, UnknownCode, BadLength };

// The length word must be the code's size and fit in the bytes given; bytes after it are
// not part of the command.
CommandCheck ParseCommand(std::span<const uint8_t> bytes, ORVSB_CMD& out);

}  // namespace wb
