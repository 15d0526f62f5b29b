// The event tables of the work objects that construct an event centre: the teacher core
// (52 rows), the monitor control (5), the file cast (8), the file collection (9), the
// whiteboard server (4), and the student's answer-sheet (15) and survey (4) works. Constant data,
// in event-id order from 0; rows with empty names are events the owner raises but does not publish.
// Any thread.
#pragma once

#include <span>

#include "Library/LibOcNetworkDataModel/EventNotificationCenter.h"

enum : int32_t {
    TNEV_FUNCTION_BROADCAST_START = 40,
    TNEV_FUNCTION_BROADCAST_STOP = 41,
};

// The answer-sheet and survey events the student's works raise with a payload of their own.
enum : int32_t {
    ASEV_RESULT_ARRIVED = 5,      // one byte: the result file is stored (1) or not (0)
    ASEV_QUIZ_PAPER_ARRIVED = 9,  // one byte: the paper is stored (1) or not (0)
    SVEV_PROCESS_START = 2,       // the survey-start record
};

extern const std::span<const _EventClassPairType> kTeacherMainWorkEvents;
extern const std::span<const _EventClassPairType> kMonitorControlEvents;
extern const std::span<const _EventClassPairType> kFileCastEvents;
extern const std::span<const _EventClassPairType> kFileCollectEvents;
extern const std::span<const _EventClassPairType> kWhiteboardServerEvents;
extern const std::span<const _EventClassPairType> kAnswerSheetEvents;
extern const std::span<const _EventClassPairType> kSurveyEvents;
