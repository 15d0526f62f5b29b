// The names under which the event centres publish their events, one constant each, so that
// a publisher and its observers cannot drift apart by a typo. The texts are the wire-level
// names observers register for, misspellings included.
#pragma once

namespace notification_name {

// The teacher core
inline constexpr char kReqConnect[] = "ReqConnect";
inline constexpr char kCancelConnect[] = "CancelConnect";
inline constexpr char kMemberAdd[] = "MemberAdd";
inline constexpr char kMemberRemoved[] = "MemberRemoved";
inline constexpr char kMemberLogin[] = "MemberLogin";
inline constexpr char kMemberRelogin[] = "MemberRelogin";
inline constexpr char kMemberSilent[] = "MemberSilent";
inline constexpr char kMemberHeard[] = "MemberHeard";
// A demonstration ended because its student logged out or timed out.
inline constexpr char kDemoMemberLeft[] = "demoMemberLeft";
inline constexpr char kMemberLogout[] = "MemberLogout";
inline constexpr char kMemberNameChanged[] = "MemberNameChanged";
inline constexpr char kMemberStateChanged[] = "MemberStateChanged";
inline constexpr char kBatteryChanged[] = "batteryChanged";
inline constexpr char kHandUp[] = "handUp";
inline constexpr char kHandDown[] = "handDown";
inline constexpr char kReceiveMessage[] = "receiveMessage";
// How many students have not got one of the teacher's messages yet.
inline constexpr char kMessageDelivery[] = "messageDelivery";
inline constexpr char kLowBattery[] = "lowBattery";
inline constexpr char kApplicationCreated[] = "applicationCreated";
inline constexpr char kApplicationExited[] = "applicationExited";
inline constexpr char kCurrentApplicationChanged[] = "currentApplicationChanged";
inline constexpr char kFunctionExecStart[] = "functionExecStart";
inline constexpr char kFunctionExecStop[] = "functionExecStop";
inline constexpr char kThumbnailArrived[] = "thumbnailArrived";
inline constexpr char kBroadcastStart[] = "broadcastStart";
inline constexpr char kBroadcastStop[] = "broadcastStop";
inline constexpr char kBroadcastScreenSize[] = "boradcastScreenSize";
inline constexpr char kBroadcastUpdate[] = "broadcastUpdate";
inline constexpr char kBroadcastUpdateH264[] = "broadcastUpdateH264";
inline constexpr char kBroadcastFullScreenReady[] = "broadcastFullScreenReady";
inline constexpr char kRegisterStudentSubmit[] = "registerStudentSubmit";
inline constexpr char kUpdateClassModel[] = "updateClassModel";
inline constexpr char kOtherTeacherOnChannel[] = "otherTeacherOnChannel";

// The monitor control
inline constexpr char kMonitorMemberChanged[] = "monitorMemberChanged";

// The file cast
inline constexpr char kFileCastStart[] = "fileCastStart";
inline constexpr char kFileCastStop[] = "fileCastStop";
inline constexpr char kFileCastSendFailed[] = "fileCastSendFailed";
inline constexpr char kFileCastNoMember[] = "fileCastNoMember";
inline constexpr char kFileCastOpenFailed[] = "fileCastOpenFailed";
inline constexpr char kFileCastUpdateProgress[] = "fileCastUpdateProgress";
inline constexpr char kFileCastFinished[] = "fileCastFinished";
inline constexpr char kFileCastToast[] = "fileCastToast";
inline constexpr char kFileCastEntryResult[] = "fileCastEntryResult";
inline constexpr char kFileCastMemberPercent[] = "fileCastMemberPercent";

// The file collection
inline constexpr char kFileCollectInit[] = "fileColloectInit";
inline constexpr char kFileCollectUnInit[] = "fileColloectUnInit";
inline constexpr char kFileCollectMemberRequesting[] = "fileCollectMemberRequesting";
inline constexpr char kFileCollectMemberCanceled[] = "fileCollectMemberCanceled";
inline constexpr char kFileCollectMemberFinished[] = "fileCollectMemberFinished";
inline constexpr char kFileCollectMemberSubmitting[] = "fileCollectMemberSubmitting";
inline constexpr char kFileCollectMemberCurrentFile[] = "fileCollectMemberCurrentFile";
inline constexpr char kFileCollectMemberProgress[] = "fileCollectMemberProgress";
inline constexpr char kFileCollectToast[] = "fileCollectToast";
inline constexpr char kFileCollectMemberInterrupted[] = "fileCollectMemberInterrupted";
inline constexpr char kFileCollectMemberFileDeleted[] = "fileCollectMemberFileDeleted";

// The whiteboard server
inline constexpr char kWhiteboardAddSelfPacket[] = "whiteboardaddselfpacket";
inline constexpr char kWhiteboardFlushDraw[] = "whiteboardflushdraw";
inline constexpr char kWhiteboardSetParams[] = "whiteboardsetparams";
inline constexpr char kWhiteboardRecvCmd[] = "whiteboardrecvcmd";
inline constexpr char kWhiteboardPutFrame[] = "whiteboardputframe";

// The student's quiz and survey works.
inline constexpr char kAnswersheetNone[] = "answersheetNone";
inline constexpr char kAnswersheetStart[] = "answersheetStart";
inline constexpr char kAnswersheetStop[] = "answersheetStop";
inline constexpr char kAnswersheetArrived[] = "answersheetArrived";
inline constexpr char kAnswersheetStopResultArrived[] = "answersheetStopResultArrived";
inline constexpr char kAnswersheetResultArrived[] = "answersheetResultArrived";
inline constexpr char kAnswersheetSubmitCMDArrived[] = "answersheetSubmitCMDArrived";
inline constexpr char kAnswersheetSubmited[] = "answersheetSubmited";
inline constexpr char kAnswersheetResultNoAnswerArrived[] = "answersheetResultNoAnswerArrived";
inline constexpr char kAnswersheetQuizPaperArrived[] = "answersheetQuizPaperArrived";
inline constexpr char kAnswersheetRefreshAnswer[] = "answersheetRefreshAnswer";
inline constexpr char kAnswersheetQuizPaperExist[] = "answersheetQuizPaperExist";
inline constexpr char kAnswersheetSetId[] = "answersheetSetId";
inline constexpr char kAnswersheetResultStart[] = "answersheetResultStart";
inline constexpr char kAnswersheetQuizTime[] = "answersheetQuizTime";
inline constexpr char kSurveyStart[] = "surveyStart";
inline constexpr char kSurveyStop[] = "surveyStop";
inline constexpr char kSurveyProcessStart[] = "surveyProcessStart";
inline constexpr char kSurveyProcessStop[] = "surveyProcessStop";
}  // namespace notification_name
