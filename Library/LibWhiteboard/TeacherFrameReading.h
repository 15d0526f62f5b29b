// How the teacher's whiteboard screen reads what its server hands it: a frame from a student
// by its data type, and a student's command. Every length is checked against the bytes given;
// a malformed frame or command reads as a drop. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace wb {

enum class TeacherFrameKind {
    ClassBoard,    // data type 1: a packet of the shared board
    StudentBoard,  // data type 2: a packet of one student's own board
    Thumbnail,     // data type 3: a student's board in small, as a PNG
    Ignored,       // any other data type
    Dropped,       // a thumbnail whose envelope or length word does not fit its bytes
};

struct TeacherFrame {
    TeacherFrameKind kind = TeacherFrameKind::Ignored;
    std::span<const uint8_t> png;  // the thumbnail's picture bytes, inside the frame
};

inline constexpr uint32_t kFrameClassBoard = 1;
inline constexpr uint32_t kFrameStudentBoard = 2;
inline constexpr uint32_t kFrameThumbnail = 3;

TeacherFrame ReadTeacherFrame(uint32_t nDataType, std::span<const uint8_t> frame);

// The canvas bits of a student's resend request (1 board, 2 detail, 4 comment); none for any
// other command and for one that does not fit its bytes.
std::optional<uint32_t> ReadResendRequest(std::span<const uint8_t> command);

}  // namespace wb
