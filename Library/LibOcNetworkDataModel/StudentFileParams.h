// Parameter objects of the student side's file receiving and submitting, whiteboard notices
// and answer sheets, and ExecuteRuleItem, a plain record of an application rule. Bytes
// shorter than a record leave its properties at their defaults. Built on the raising
// thread; afterwards main thread only.
#pragma once

#include "Library/LibOcNetworkDataModel/EventDataClass.h"

#include <cstdint>
#include <string>
#include <vector>

// The sender's name UTF-16[32] at 0.
class FileRecvSender : public EventDataClass {
public:
    static constexpr size_t kSize = 64;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(std::string, strSenderName, setStrSenderName, {})
};

class FileRecvProgress : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(int64_t, nProgress, setNProgress, 0)
};

// Attributes at 0, size at 4, UTF-8 path in a 260-byte field at 8, error code at 268.
class FileRecvGroupItem : public EventDataClass {
public:
    static constexpr size_t kSize = 272;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(uint32_t, dwFileAttribute, setDwFileAttribute, 0)
    FND_PROPERTY(uint32_t, dwFileSize, setDwFileSize, 0)
    FND_PROPERTY(fnd::Value, strPathName, setStrPathName, {})  // null when not UTF-8
    FND_PROPERTY(uint32_t, dwErrorCode, setDwErrorCode, 0)
};

// UTF-8 text ending with a zero byte (or at the end of the bytes).
class FileSubmitNotExist : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(fnd::Value, strNotExist, setStrNotExist, {})  // null when not UTF-8
};

class FileSubmitQuotaSize : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(uint64_t, quotapassSize, setQuotapassSize, 0)
};

class FileSubmitQuotaCount : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(int64_t, quotapassCount, setQuotapassCount, 0)
};

// A copy of the whole bytes (none for 0 bytes); the notice fields are set by its creator.
class WhiteboardClientNotice : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    const uint8_t* packetBuffer() const { return m_packet.empty() ? nullptr : m_packet.data(); }
    FND_PROPERTY(uint32_t, cbFrame, setCbFrame, 0)
    FND_PROPERTY(int64_t, nNoticeType, setNNoticeType, 0)
    FND_PROPERTY(int64_t, shareCanvasWithNewTickCount, setShareCanvasWithNewTickCount, 0)
    FND_PROPERTY(int64_t, waitCanvasType, setWaitCanvasType, 0)
    FND_PROPERTY(int64_t, nDrawer, setNDrawer, 0)
    FND_PROPERTY(int64_t, nThumbnailWidth, setNThumbnailWidth, 0)
    FND_PROPERTY(int64_t, nThumbnailHeight, setNThumbnailHeight, 0)
    FND_PROPERTY(int64_t, nShowTipType, setNShowTipType, 0)

private:
    std::vector<uint8_t> m_packet;
};

class AnswerSheetTrans : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(bool, bSuccess, setBSuccess, false)
};

// One byte at 0; `data` is set by the creator.
class AnswerSheetResultSender : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    const uint8_t* data() const { return m_data; }
    void setData(const uint8_t* data) { m_data = data; }
    FND_PROPERTY(bool, bSuccess, setBSuccess, false)

private:
    const uint8_t* m_data = nullptr;
};

// The 6-byte client identifier, copied: the object is posted after the bytes are gone.
class AnswerSheetSetID : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    const uint8_t* clientID() const { return m_id.empty() ? nullptr : m_id.data(); }
    size_t clientIDSize() const { return m_id.size(); }

private:
    std::vector<uint8_t> m_id;
};

class AnswerSheetTime : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(uint32_t, time, setTime, 0)
};

// A plain record: an application rule's mask, checksum and name.
class ExecuteRuleItem : public NSObject {
public:
    FND_PROPERTY(int64_t, mask, setMask, 0)
    FND_PROPERTY(int64_t, checkSum, setCheckSum, 0)
    FND_PROPERTY(std::string, appName, setAppName, {})
};
