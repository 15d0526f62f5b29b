// Parameter objects with which a student device reports the teacher's commands to its user
// interface: screen broadcast, black screen, survey questions, shut-down, mouse, thumbnail
// size, the teacher's channel, monitoring and name changes. No teacher table names them;
// they follow the same conventions. Bytes shorter than a record leave its properties at
// their defaults. Built on the raising thread; afterwards main thread only.
#pragma once

#include "Library/LibOcNetworkDataModel/EventDataClass.h"
#include "Platform/Foundation/Color.h"
#include "Platform/Foundation/Image.h"

#include <cstdint>
#include <string>
#include <vector>

// tagBROADCASTPARAMS, the 164-byte parameter block of the broadcast start command.
class BroadcastParams : public EventDataClass {
public:
    static constexpr size_t kSize = 164;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(bool, fullScreen, setFullScreen, false)
    FND_PROPERTY(bool, withAudio, setWithAudio, false)
    FND_PROPERTY(bool, lockInputDevice, setLockInputDevice, false)
    FND_PROPERTY(uint64_t, ipAddressScreen, setIpAddressScreen, 0)
    FND_PROPERTY(uint64_t, portScreen, setPortScreen, 0)
    FND_PROPERTY(uint64_t, ipAddressAudio, setIpAddressAudio, 0)
    FND_PROPERTY(uint64_t, portAudio, setPortAudio, 0)
    FND_PROPERTY(uint64_t, channels, setChannels, 0)
    FND_PROPERTY(uint64_t, samplesPerSec, setSamplesPerSec, 0)
    FND_PROPERTY(uint64_t, bitsPerSamples, setBitsPerSamples, 0)
    FND_PROPERTY(bool, silenceCheck, setSilenceCheck, false)
    FND_PROPERTY(uint64_t, silence, setSilence, 0)
    FND_PROPERTY(uint64_t, recvBufferSize, setRecvBufferSize, 0)
    FND_PROPERTY(uint64_t, ipPassive, setIpPassive, 0)
    FND_PROPERTY(uint64_t, compressWay, setCompressWay, 0)
    FND_PROPERTY(int64_t, sendSpeedKbps, setSendSpeedKbps, 0)
    FND_PROPERTY(int64_t, packetSize, setPacketSize, 0)
    FND_PROPERTY(int64_t, repairMode, setRepairMode, 0)
    FND_PROPERTY(int64_t, frameLimite, setFrameLimite, 0)
    FND_PROPERTY(int64_t, captureQuality, setCaptureQuality, 0)
    FND_PROPERTY(bool, tcpComMode, setTcpComMode, false)
    FND_PROPERTY(uint64_t, serverIp, setServerIp, 0)
    FND_PROPERTY(int64_t, windowDurationSeconds, setWindowDurationSeconds, 0)
    FND_PROPERTY(int64_t, redundancyRate, setRedundancyRate, 0)
    FND_PROPERTY(int64_t, groupSize, setGroupSize, 0)
    FND_PROPERTY(int64_t, disMode, setDisMode, 0)
    FND_PROPERTY(uint64_t, resolution, setResolution, 0)
    FND_PROPERTY(std::string, name, setName, {})
};

// The black-screen command: flags and colours at 0-23, then UTF-16 text ending with a zero
// unit. Absent bytes are accepted and leave everything empty (isShow false).
class BlackScreenParam : public EventDataClass {
public:
    static constexpr size_t kTextOffset = 24;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(bool, isBlockInputDevice, setIsBlockInputDevice, false)
    FND_PROPERTY(bool, isManualCancel, setIsManualCancel, false)
    FND_PROPERTY(int64_t, cancelSeconds, setCancelSeconds, 0)
    FND_PROPERTY(bool, isShowUserText, setIsShowUserText, false)
    FND_PROPERTY(fnd::Ref<UIColor>, textColor, setTextColor, nullptr)
    FND_PROPERTY(fnd::Ref<UIColor>, backgroundColor, setBackgroundColor, nullptr)
    FND_PROPERTY(fnd::Ref<UIColor>, textHandupColor, setTextHandupColor, nullptr)
    FND_PROPERTY(fnd::Value, text, setText, {})  // a string, or null
    FND_PROPERTY(bool, isShow, setIsShow, false)
};

// One survey question: fixed fields, eight choice slots, then an optional encoded picture.
// wholeRecord tells a record that was all there from a short one left at the defaults.
class SurveyParams : public EventDataClass {
public:
    static constexpr size_t kSize = 10268;  // everything before the picture
    static constexpr size_t kChoiceSlots = 8;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(uint32_t, wType, setWType, 0)
    FND_PROPERTY(uint32_t, wScore, setWScore, 0)
    FND_PROPERTY(std::string, strName, setStrName, {})
    FND_PROPERTY(uint32_t, wChoiceCount, setWChoiceCount, 0)
    FND_PROPERTY(uint32_t, dwAnswer, setDwAnswer, 0)
    FND_PROPERTY(std::vector<std::string>, choiceArray, setChoiceArray, {})
    FND_PROPERTY(fnd::Ref<UIImage>, image, setImage, nullptr)
    FND_PROPERTY(bool, wholeRecord, setWholeRecord, false)
};

// One byte at 0; full screen only when it is 1.
class BroadcastChangeParams : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(bool, isFullScreen, setIsFullScreen, false)
};

// Full-screen flag at 4.
class NetMoviePassiveParams : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(bool, bFullScreen, setBFullScreen, false)
};

// Command type, wait seconds, active flag, command id, then a message UTF-16[256].
class ShutDownParam : public EventDataClass {
public:
    static constexpr size_t kSize = 16 + 512;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(uint64_t, commandType, setCommandType, 0)
    FND_PROPERTY(uint64_t, waitSeconds, setWaitSeconds, 0)
    FND_PROPERTY(uint64_t, bActive, setBActive, 0)
    FND_PROPERTY(uint64_t, commandId, setCommandId, 0)
    FND_PROPERTY(std::string, shutDownMsg, setShutDownMsg, {})
};

class MouseMessageParam : public EventDataClass {
public:
    static constexpr size_t kSize = 20;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(uint64_t, dwMessage, setDwMessage, 0)
    FND_PROPERTY(int64_t, x, setX, 0)
    FND_PROPERTY(int64_t, y, setY, 0)
    FND_PROPERTY(uint64_t, dwMouseData, setDwMouseData, 0)
    FND_PROPERTY(uint64_t, dwHandHabits, setDwHandHabits, 0)
};

class ThumbnailParam : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(int64_t, width, setWidth, 0)
    FND_PROPERTY(int64_t, height, setHeight, 0)
};

// Channel id, reject code, teacher IPv4 (as dotted text), teacher name UTF-16[32].
class TeacherChannel : public EventDataClass {
public:
    static constexpr size_t kSize = 12 + 64;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(uint32_t, channelId, setChannelId, 0)
    FND_PROPERTY(uint32_t, rejectCode, setRejectCode, 0)
    FND_PROPERTY(std::string, ipAddress, setIpAddress, {})
    FND_PROPERTY(std::string, name, setName, {})
};

class MonitorParam : public EventDataClass {
public:
    static constexpr size_t kSize = 4 + 64;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(bool, bDemo, setBDemo, false)
    FND_PROPERTY(std::string, monitorName, setMonitorName, {})
};

class NameChanged : public EventDataClass {
public:
    static constexpr size_t kSize = 64;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(std::string, studentNewName, setStudentNewName, {})
};

class NameRequestRet : public EventDataClass {
public:
    static constexpr size_t kSize = 4 + 64;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(bool, accepted, setAccepted, false)
    FND_PROPERTY(std::string, resetName, setResetName, {})
};
