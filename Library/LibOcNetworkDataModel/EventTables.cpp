#include "Library/LibOcNetworkDataModel/EventTables.h"

#include "Library/LibOcNetworkDataModel/NotificationNames.h"

namespace {

namespace name = notification_name;

constexpr _EventClassPairType kTeacherRows[] = {
    {0, "", ""},
    {1, "", ""},
    {2, "", ""},
    {3, "", ""},
    {4, "", ""},
    {5, "MemberInfo", name::kReqConnect},
    {6, "StringObject", name::kCancelConnect},
    {7, "MemberInfo", name::kMemberAdd},
    {8, "MemberInfo", name::kMemberRemoved},
    {9, "MemberInfo", name::kMemberLogin},
    {10, "MemberInfo", name::kMemberRelogin},
    {11, "MemberInfo", name::kMemberLogout},
    {12, "MemberInfo", name::kMemberNameChanged},
    {13, "MemberInfo", name::kMemberStateChanged},
    {14, "MemberInfo", name::kBatteryChanged},
    {15, "MemberInfo", name::kHandUp},
    {16, "MemberInfo", name::kHandDown},
    {17, "", ""},
    {18, "", ""},
    {19, "StudentMessageParam", name::kReceiveMessage},
    {20, "", ""},
    {21, "", ""},
    {22, "", ""},
    {23, "", ""},
    {24, "", ""},
    {25, "NONE", name::kLowBattery},
    {26, "", ""},
    {27, "", ""},
    {28, "ApplicationData", name::kApplicationCreated},
    {29, "ProcessExitParam", name::kApplicationExited},
    {30, "CurrentApplicationParam", name::kCurrentApplicationChanged},
    {31, "", ""},
    {32, "", ""},
    {33, "", ""},
    {34, "", ""},
    {35, "IntObject", name::kOtherTeacherOnChannel},
    {36, "", ""},
    {37, "IntObject", name::kFunctionExecStart},
    {38, "IntObject", name::kFunctionExecStop},
    {39, "MemberThumbnail", name::kThumbnailArrived},
    {TNEV_FUNCTION_BROADCAST_START, "BroadcastPassiveParams", name::kBroadcastStart},
    {TNEV_FUNCTION_BROADCAST_STOP, "NONE", name::kBroadcastStop},
    {42, "Rectangle", name::kBroadcastScreenSize},
    {43, "RenderParams", name::kBroadcastUpdate},
    {44, "H264RenderParams", name::kBroadcastUpdateH264},
    {45, "Rectangle", name::kBroadcastFullScreenReady},
    {46, "RegisterInfo", name::kRegisterStudentSubmit},
    {47, "NONE", name::kUpdateClassModel},
    {48, "MemberInfo", name::kMemberSilent},
    {49, "MemberInfo", name::kMemberHeard},
    {50, "MemberInfo", name::kDemoMemberLeft},
    {51, "MessageDeliveryParam", name::kMessageDelivery},
};

constexpr _EventClassPairType kMonitorRows[] = {
    {0, "", ""},
    {1, "", ""},
    {2, "", ""},
    {3, "", ""},
    {4, "MonitorMemberChangedParam", name::kMonitorMemberChanged},
};

constexpr _EventClassPairType kFileCastRows[] = {
    {0, "NONE", name::kFileCastStart},
    {1, "NONE", name::kFileCastStop},
    {2, "NONE", name::kFileCastSendFailed},
    {3, "NONE", name::kFileCastNoMember},
    {4, "UuidPercent", name::kFileCastOpenFailed},
    {5, "UuidPercent", name::kFileCastUpdateProgress},
    {6, "NONE", name::kFileCastFinished},
    {7, "FilecastToast", name::kFileCastToast},
    {8, "CastEntryResult", name::kFileCastEntryResult},
    {9, "CastMemberPercent", name::kFileCastMemberPercent},
};

constexpr _EventClassPairType kFileCollectRows[] = {
    {0, "NONE", name::kFileCollectInit},
    {1, "NONE", name::kFileCollectUnInit},
    {2, "FileCollectRequest", name::kFileCollectMemberRequesting},
    {3, "FileCollectCancel", name::kFileCollectMemberCanceled},
    {4, "FileCollectComplete", name::kFileCollectMemberFinished},
    {5, "FileCollectSubmitting", name::kFileCollectMemberSubmitting},
    {6, "FileCollectCurrentFile", name::kFileCollectMemberCurrentFile},
    {7, "FileCollectProgress", name::kFileCollectMemberProgress},
    {8, "FileCollectToast", name::kFileCollectToast},
    {9, "FileCollectSubmitting", name::kFileCollectMemberInterrupted},
    {10, "FileCollectCurrentFile", name::kFileCollectMemberFileDeleted},
};

constexpr _EventClassPairType kWhiteboardRows[] = {
    {0, "WhiteboardServerAddSelfPacket", name::kWhiteboardAddSelfPacket},
    {1, "NONE", name::kWhiteboardFlushDraw},
    {2, "WhiteboardServerSetParams", name::kWhiteboardSetParams},
    {3, "WhiteboardServerRecvCmd", name::kWhiteboardRecvCmd},
};

constexpr _EventClassPairType kAnswerSheetRows[] = {
    {0, "NONE", name::kAnswersheetNone},
    {1, "NONE", name::kAnswersheetStart},
    {2, "NONE", name::kAnswersheetStop},
    {3, "NONE", name::kAnswersheetArrived},
    {4, "NONE", name::kAnswersheetStopResultArrived},
    {ASEV_RESULT_ARRIVED, "AnswerSheetResultSender", name::kAnswersheetResultArrived},
    {6, "NONE", name::kAnswersheetSubmitCMDArrived},
    {7, "NONE", name::kAnswersheetSubmited},
    {8, "NONE", name::kAnswersheetResultNoAnswerArrived},
    {ASEV_QUIZ_PAPER_ARRIVED, "AnswerSheetTrans", name::kAnswersheetQuizPaperArrived},
    {10, "NONE", name::kAnswersheetRefreshAnswer},
    {11, "NONE", name::kAnswersheetQuizPaperExist},
    {12, "AnswerSheetSetID", name::kAnswersheetSetId},
    {13, "NONE", name::kAnswersheetResultStart},
    {14, "AnswerSheetTime", name::kAnswersheetQuizTime},
};

constexpr _EventClassPairType kSurveyRows[] = {
    {0, "NONE", name::kSurveyStart},
    {1, "NONE", name::kSurveyStop},
    {SVEV_PROCESS_START, "SurveyParams", name::kSurveyProcessStart},
    {3, "NONE", name::kSurveyProcessStop},
};

}  // namespace

const std::span<const _EventClassPairType> kTeacherMainWorkEvents(kTeacherRows);
const std::span<const _EventClassPairType> kMonitorControlEvents(kMonitorRows);
const std::span<const _EventClassPairType> kFileCastEvents(kFileCastRows);
const std::span<const _EventClassPairType> kFileCollectEvents(kFileCollectRows);
const std::span<const _EventClassPairType> kWhiteboardServerEvents(kWhiteboardRows);
const std::span<const _EventClassPairType> kAnswerSheetEvents(kAnswerSheetRows);
const std::span<const _EventClassPairType> kSurveyEvents(kSurveyRows);
