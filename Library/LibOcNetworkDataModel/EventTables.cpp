#include "Library/LibOcNetworkDataModel/EventTables.h"

namespace {

constexpr _EventClassPairType kTeacherRows[] = {
    {0, "", ""},
    {1, "", ""},
    {2, "", ""},
    {3, "", ""},
    {4, "", ""},
    {5, "MemberInfo", "ReqConnect"},
    {6, "StringObject", "CancelConnect"},
    {7, "MemberInfo", "MemberAdd"},
    {8, "MemberInfo", "MemberRemoved"},
    {9, "MemberInfo", "MemberLogin"},
    {10, "MemberInfo", "MemberRelogin"},
    {11, "MemberInfo", "MemberLogout"},
    {12, "MemberInfo", "MemberNameChanged"},
    {13, "MemberInfo", "MemberStateChanged"},
    {14, "MemberInfo", "batteryChanged"},
    {15, "MemberInfo", "handUp"},
    {16, "MemberInfo", "handDown"},
    {17, "", ""},
    {18, "", ""},
    {19, "StudentMessageParam", "receiveMessage"},
    {20, "", ""},
    {21, "", ""},
    {22, "", ""},
    {23, "", ""},
    {24, "", ""},
    {25, "NONE", "lowBattery"},
    {26, "", ""},
    {27, "", ""},
    {28, "ApplicationData", "applicationCreated"},
    {29, "ProcessExitParam", "applicationExited"},
    {30, "CurrentApplicationParam", "currentApplicationChanged"},
    {31, "", ""},
    {32, "", ""},
    {33, "", ""},
    {34, "", ""},
    {35, "", ""},
    {36, "", ""},
    {37, "IntObject", "functionExecStart"},
    {38, "IntObject", "functionExecStop"},
    {39, "MemberThumbnail", "thumbnailArrived"},
    {TNEV_FUNCTION_BROADCAST_START, "BroadcastPassiveParams", "broadcastStart"},
    {TNEV_FUNCTION_BROADCAST_STOP, "NONE", "broadcastStop"},
    {42, "Rectangle", "boradcastScreenSize"},
    {43, "RenderParams", "broadcastUpdate"},
    {44, "H264RenderParams", "broadcastUpdateH264"},
    {45, "Rectangle", "broadcastFullScreenReady"},
    {46, "RegisterInfo", "registerStudentSubmit"},
    {47, "NONE", "updateClassModel"},
};

constexpr _EventClassPairType kMonitorRows[] = {
    {0, "", ""},
    {1, "", ""},
    {2, "", ""},
    {3, "", ""},
    {4, "MonitorMemberChangedParam", "monitorMemberChanged"},
};

constexpr _EventClassPairType kFileCastRows[] = {
    {0, "NONE", "fileCastStart"},
    {1, "NONE", "fileCastStop"},
    {2, "NONE", "fileCastSendFailed"},
    {3, "NONE", "fileCastNoMember"},
    {4, "UuidPercent", "fileCastOpenFailed"},
    {5, "UuidPercent", "fileCastUpdateProgress"},
    {6, "NONE", "fileCastFinished"},
    {7, "FilecastToast", "fileCastToast"},
};

constexpr _EventClassPairType kFileCollectRows[] = {
    {0, "NONE", "fileColloectInit"},
    {1, "NONE", "fileColloectUnInit"},
    {2, "FileCollectRequest", "fileCollectMemberRequesting"},
    {3, "FileCollectCancel", "fileCollectMemberCanceled"},
    {4, "FileCollectComplete", "fileCollectMemberFinished"},
    {5, "FileCollectSubmitting", "fileCollectMemberSubmitting"},
    {6, "FileCollectCurrentFile", "fileCollectMemberCurrentFile"},
    {7, "FileCollectProgress", "fileCollectMemberProgress"},
    {8, "FileCollectToast", "fileCollectToast"},
};

constexpr _EventClassPairType kWhiteboardRows[] = {
    {0, "WhiteboardServerAddSelfPacket", "whiteboardaddselfpacket"},
    {1, "NONE", "whiteboardflushdraw"},
    {2, "WhiteboardServerSetParams", "whiteboardsetparams"},
    {3, "WhiteboardServerRecvCmd", "whiteboardrecvcmd"},
};

}  // namespace

const std::span<const _EventClassPairType> kTeacherMainWorkEvents(kTeacherRows);
const std::span<const _EventClassPairType> kMonitorControlEvents(kMonitorRows);
const std::span<const _EventClassPairType> kFileCastEvents(kFileCastRows);
const std::span<const _EventClassPairType> kFileCollectEvents(kFileCollectRows);
const std::span<const _EventClassPairType> kWhiteboardServerEvents(kWhiteboardRows);
