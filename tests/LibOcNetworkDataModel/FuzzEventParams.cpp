// Builds a parameter class, chosen by the first byte, from the remaining bytes: every class
// that reads peer-shaped bytes must stay inside them whatever they hold. The two classes
// that follow in-process record pointers (ApplicationData, RegisterInfo) are left out: their
// bytes never come from outside the process.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Library/LibOcNetworkDataModel/EventDataClass.h"

namespace {

const char* const kClasses[] = {
    "MemberInfo",
    "StringObject",
    "StudentMessageParam",
    "ProcessExitParam",
    "CurrentApplicationParam",
    "IntObject",
    "MemberThumbnail",
    "BroadcastPassiveParams",
    "Rectangle",
    "RenderParams",
    "H264RenderParams",
    "MonitorMemberChangedParam",
    "MessageParam",
    "GetNameParam",
    "FileCollectRequest",
    "FileCollectCancel",
    "FileCollectComplete",
    "FileCollectSubmitting",
    "FileCollectCurrentFile",
    "FileCollectProgress",
    "FileCollectToast",
    "UuidPercent",
    "FilecastToast",
    "CastEntryResult",
    "CastMemberPercent",
    "WhiteboardServerAddSelfPacket",
    "WhiteboardServerSetParams",
    "WhiteboardServerRecvCmd",
    "WhiteboardServerPutFrame",
    "BroadcastParams",
    "BlackScreenParam",
    "SurveyParams",
    "BroadcastChangeParams",
    "NetMoviePassiveParams",
    "ShutDownParam",
    "MouseMessageParam",
    "ThumbnailParam",
    "TeacherChannel",
    "MonitorParam",
    "NameChanged",
    "NameRequestRet",
    "FileRecvSender",
    "FileRecvProgress",
    "FileRecvGroupItem",
    "FileSubmitNotExist",
    "FileSubmitQuotaSize",
    "FileSubmitQuotaCount",
    "WhiteboardClientNotice",
    "AnswerSheetTrans",
    "AnswerSheetResultSender",
    "AnswerSheetSetID",
    "AnswerSheetTime",
};
constexpr size_t kClassCount = sizeof kClasses / sizeof kClasses[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    RegisterEventDataClasses();
    const NSClass* cls = NSClassFromString(kClasses[data[0] % kClassCount]);
    if (cls == nullptr) __builtin_trap();
    fnd::Ref<EventDataClass> object = fnd::cast<EventDataClass>(cls->alloc());
    if (!object) __builtin_trap();
    object->initWithBufferSize(size > 1 ? data + 1 : nullptr, static_cast<uint32_t>(size - 1));
    return 0;
}
