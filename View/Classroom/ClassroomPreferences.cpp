// Classroom: the preferences bridge between the shared OrvPreferences and "config.xml".
#include "Library/LibFileCollect/FileCastParams.h"
#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibTeacherFrame/Preferences.h"
#include "Library/LibTeacherFrame/PreferencesCoreSettings.h"
#include "Platform/Foundation/Bundle.h"
#include "View/Classroom/Classroom.h"

namespace {
constexpr const char* kDefaultSilenceKey = "frm_opt_general_Silence";
}

void Classroom::loadOrvPreferences() {
    OrvPreferencesDocument document(m_documents);
    OrvPreferencesParam param = document.getOrvPreferences();
    if (!param.HasSilentText)
        param.SlientText =
            NSBundle::mainBundle()->localizedStringForKeyValueTable(kDefaultSilenceKey, "", "");
    orvPreferencesFromOrvPreferencesParam(*OrvPreferences::shareInstance(), param);
}

void Classroom::saveOrvPreferences() {
    const OrvPreferencesParam param =
        orvPreferencesParamFromOrvPreferences(*OrvPreferences::shareInstance());
    OrvPreferencesDocument document(m_documents);
    document.SaveOrvPreferences(param);
    m_core->ApplyPreferences(param);
}

OrvPreferencesParam Classroom::orvPreferencesParamFromOrvPreferences(const OrvPreferences& p) {
    OrvPreferencesParam r;
    r.AutoConnect = p.isAutoConnect();
    r.ShowDefaultSlient = p.isShowDefaultSilent();
    r.SlientText = p.strSilent();
    r.HasSilentText = 1;
    r.SilentTextColor = p.silentTextColor();
    r.SilentBackgndColor = p.silentBackgndColor();
    r.AutoCleanHandUp = p.isAutoCleanHandup();
    r.NotifyHandUp = p.isNotifyHandup();
    r.NotifyReceiveMsg = p.isNotifyReceiveMsg();
    r.BatteryShowAlways = p.isBatteryShowAlways();
    r.BatteryThresholdNum = p.batteryShowBelowThresholdNum();
    r.BindInterface = p.bindInterface();
    r.NetworkType = p.networkType();
    r.MaxTransRate = p.maxTransRate();
    r.MaxPacketSize = p.maxPacketSize();
    r.TransReliability = p.transReliability();
    r.WindowMode = p.isWindowMode();
    r.ScreenBroadcastQuality = p.screenBroadcastQuality();
    r.TcpComMode = p.isTcpComMode();
    r.FileCastDuplicate = p.fileCastDuplicate();
    r.FileCastError = p.fileCastError();
    r.SaveInClassFolder = p.isSaveInClassFolder();
    r.NotifyFileReceived = p.isNotifyReceived();
    r.IsLimitFileSize = p.isLimitFileSize();
    r.LimitFileSize = p.limitFileSize();
    r.IsLimitFileCount = p.isLimitFileCount();
    r.LimitFileCount = p.limitFileCount();
    return r;
}

void Classroom::orvPreferencesFromOrvPreferencesParam(OrvPreferences& p,
                                                      const OrvPreferencesParam& r) {
    // Table order, through the setters (two of them have effects).
    p.setIsAutoConnect(r.AutoConnect);
    p.setIsShowDefaultSilent(r.ShowDefaultSlient);
    p.setStrSilent(r.SlientText);
    p.setSilentTextColor(r.SilentTextColor);
    p.setSilentBackgndColor(r.SilentBackgndColor);
    p.setIsAutoCleanHandup(r.AutoCleanHandUp);
    p.setIsNotifyHandup(r.NotifyHandUp);
    p.setIsNotifyReceiveMsg(r.NotifyReceiveMsg);
    p.setIsBatteryShowAlways(r.BatteryShowAlways);
    p.setBatteryShowBelowThresholdNum(r.BatteryThresholdNum);
    p.setBindInterface(r.BindInterface);
    p.setNetworkType(r.NetworkType);
    p.setMaxTransRate(r.MaxTransRate);
    p.setMaxPacketSize(r.MaxPacketSize);
    p.setTransReliability(r.TransReliability);
    p.setIsWindowMode(r.WindowMode);
    p.setScreenBroadcastQuality(r.ScreenBroadcastQuality);
    p.setIsTcpComMode(r.TcpComMode);
    p.setFileCastDuplicate(r.FileCastDuplicate);
    p.setFileCastError(r.FileCastError);
    p.setIsSaveInClassFolder(r.SaveInClassFolder);
    p.setIsNotifyReceived(r.NotifyFileReceived);
    p.setIsLimitFileSize(r.IsLimitFileSize);
    p.setLimitFileSize(r.LimitFileSize);
    p.setIsLimitFileCount(r.IsLimitFileCount);
    p.setLimitFileCount(r.LimitFileCount);
}

bool Classroom::fileCastRunsWithRate(int32_t maxTransRate, int32_t maxPacketSize) {
    OrvPreferencesParam preferences;
    preferences.MaxTransRate = maxTransRate;
    preferences.MaxPacketSize = maxPacketSize;
    TeacherCoreSettings settings;
    ApplyPreferencesToCore(settings, preferences);
    // The record the core sends with a file distribution, read back as the cast reads it.
    const auto record = BuildFileCastRecord(settings, ChannelPlan{}, 0);
    tagCASTGROUPBLOCK block;
    if (!ReadCastGroupBlock(record, block)) return false;
    CASTPROPARAMS params;
    ApplyCastGroupBlock(params, block);
    CastBlockSizes sizes;
    return ComputeCastBlockSizes(params, sizes);
}
