// The event tables of the work objects that construct an event centre: the teacher core
// (48 rows), the monitor control (5), the file cast (8), the file collection (9) and the
// whiteboard server (4). Constant data, in event-id order from 0; rows with empty names are
// events the owner raises but does not publish. Any thread.
#pragma once

#include <span>

#include "Library/LibOcNetworkDataModel/EventNotificationCenter.h"

enum : int32_t {
    TNEV_FUNCTION_BROADCAST_START = 40,
    TNEV_FUNCTION_BROADCAST_STOP = 41,
};

extern const std::span<const _EventClassPairType> kTeacherMainWorkEvents;
extern const std::span<const _EventClassPairType> kMonitorControlEvents;
extern const std::span<const _EventClassPairType> kFileCastEvents;
extern const std::span<const _EventClassPairType> kFileCollectEvents;
extern const std::span<const _EventClassPairType> kWhiteboardServerEvents;
