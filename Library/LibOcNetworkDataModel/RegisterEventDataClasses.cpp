// Registers every parameter class under its own name, so the event tables find them.
#include <mutex>

#include "Library/LibOcNetworkDataModel/ChatAndSignInParams.h"
#include "Library/LibOcNetworkDataModel/EventDataClass.h"
#include "Library/LibOcNetworkDataModel/FileTransferParams.h"
#include "Library/LibOcNetworkDataModel/MemberInfo.h"
#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Library/LibOcNetworkDataModel/StudentCommandParams.h"
#include "Library/LibOcNetworkDataModel/StudentFileParams.h"
#include "Library/LibOcNetworkDataModel/WhiteboardParams.h"

namespace {

#define REGISTER(Class) fnd::registerClass<Class>(#Class)

void RegisterAll() {
    REGISTER(EventDataClass);
    // Teacher session.
    REGISTER(MemberInfo);
    REGISTER(StringObject);
    REGISTER(StudentMessageParam);
    REGISTER(ApplicationData);
    REGISTER(ProcessExitParam);
    REGISTER(CurrentApplicationParam);
    REGISTER(IntObject);
    REGISTER(MemberThumbnail);
    REGISTER(BroadcastPassiveParams);
    REGISTER(Rectangle);
    REGISTER(RenderParams);
    REGISTER(H264RenderParams);
    REGISTER(RegisterInfo);
    REGISTER(MonitorMemberChangedParam);
    REGISTER(MessageParam);
    REGISTER(MessageDeliveryParam);
    REGISTER(GetNameParam);
    // File distribution, file collection, whiteboard.
    REGISTER(FileCollectRequest);
    REGISTER(FileCollectCancel);
    REGISTER(FileCollectComplete);
    REGISTER(FileCollectSubmitting);
    REGISTER(FileCollectCurrentFile);
    REGISTER(FileCollectProgress);
    REGISTER(FileCollectToast);
    REGISTER(UuidPercent);
    REGISTER(FilecastToast);
    REGISTER(CastEntryResult);
    REGISTER(CastMemberPercent);
    REGISTER(WhiteboardServerAddSelfPacket);
    REGISTER(WhiteboardServerSetParams);
    REGISTER(WhiteboardServerRecvCmd);
    REGISTER(WhiteboardServerPutFrame);
    // Student side.
    REGISTER(BroadcastParams);
    REGISTER(BlackScreenParam);
    REGISTER(SurveyParams);
    REGISTER(BroadcastChangeParams);
    REGISTER(NetMoviePassiveParams);
    REGISTER(ShutDownParam);
    REGISTER(MouseMessageParam);
    REGISTER(ThumbnailParam);
    REGISTER(TeacherChannel);
    REGISTER(MonitorParam);
    REGISTER(NameChanged);
    REGISTER(NameRequestRet);
    REGISTER(FileRecvSender);
    REGISTER(FileRecvProgress);
    REGISTER(FileRecvGroupItem);
    REGISTER(FileSubmitNotExist);
    REGISTER(FileSubmitQuotaSize);
    REGISTER(FileSubmitQuotaCount);
    REGISTER(WhiteboardClientNotice);
    REGISTER(AnswerSheetTrans);
    REGISTER(AnswerSheetResultSender);
    REGISTER(AnswerSheetSetID);
    REGISTER(AnswerSheetTime);
    REGISTER(ExecuteRuleItem);
}

#undef REGISTER

}  // namespace

void RegisterEventDataClasses() {
    static std::once_flag once;
    std::call_once(once, RegisterAll);
}
