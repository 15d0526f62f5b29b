// The teacher screen's readings of student frames and commands.
#include "Library/LibWhiteboard/TeacherFrameReading.h"

#include "Library/LibWhiteboard/WhiteboardCommand.h"
#include "Library/LibWhiteboard/WhiteboardOptionPackets.h"

namespace wb {

TeacherFrame ReadTeacherFrame(uint32_t nDataType, std::span<const uint8_t> frame) {
    switch (nDataType) {
        case kFrameClassBoard:
            return {TeacherFrameKind::ClassBoard, {}};
        case kFrameStudentBoard:
            return {TeacherFrameKind::StudentBoard, {}};
        case kFrameThumbnail: {
            WbThumbnail thumbnail;
            if (!ReadThumbnail(frame, thumbnail)) return {TeacherFrameKind::Dropped, {}};
            return {TeacherFrameKind::Thumbnail, thumbnail.png};
        }
        default:
            return {TeacherFrameKind::Ignored, {}};
    }
}

std::optional<uint32_t> ReadResendRequest(std::span<const uint8_t> command) {
    ORVSB_CMD cmd;
    if (ParseCommand(command, cmd) != CommandCheck::Ok || cmd.code != CMD_NEED_FEEDBACK)
        return std::nullopt;
    return cmd.requestBits;
}

}  // namespace wb
