// Parameter objects of file distribution (the file cast) and file collection (students
// submitting files). The collection records end in the student's 6-byte MAC, kept as bytes
// (abMac) and as twelve hexadecimal digits (strMac). Bytes shorter than a record leave its
// properties at their defaults. Built on the raising thread; afterwards main thread only.
#pragma once

#include "Library/LibOcNetworkDataModel/EventDataClass.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ParamFields;

// The student's address and MAC that every collection record carries.
class FileCollectStudentParam : public EventDataClass {
public:
    const uint8_t* abMac() const { return m_mac.data(); }
    FND_PROPERTY(uint32_t, nStudentIp, setNStudentIp, 0)
    FND_PROPERTY(std::string, strMac, setStrMac, {})

protected:
    void readStudent(const ParamFields& fields, size_t ipOffset, size_t macOffset);

private:
    std::array<uint8_t, 6> m_mac{};
};

// Collection event 2, 622 bytes.
class FileCollectRequest : public FileCollectStudentParam {
public:
    static constexpr size_t kSize = 622;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    const uint8_t* guidRequest() const { return m_guid.data(); }
    FND_PROPERTY(int64_t, llFileSizes, setLlFileSizes, 0)
    FND_PROPERTY(uint32_t, nFileCount, setNFileCount, 0)
    FND_PROPERTY(std::string, strStudentName, setStrStudentName, {})
    FND_PROPERTY(std::string, strFileNames, setStrFileNames, {})

private:
    std::array<uint8_t, 16> m_guid{};
};

// Collection event 3, 26 bytes: request GUID at 0, IPv4 at 16, MAC at 20.
class FileCollectCancel : public FileCollectStudentParam {
public:
    static constexpr size_t kSize = 26;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    const uint8_t* guidRequest() const { return m_guid.data(); }

private:
    std::array<uint8_t, 16> m_guid{};
};

// Collection event 4, 78 bytes: IPv4 at 0, files completed at 4, name UTF-16[32] at 8, MAC at 72.
class FileCollectComplete : public FileCollectStudentParam {
public:
    static constexpr size_t kSize = 78;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(uint32_t, nCompletedFileCount, setNCompletedFileCount, 0)
    FND_PROPERTY(std::string, strStudentName, setStrStudentName, {})
};

// Collection event 5, 10 bytes: IPv4 at 0, MAC at 4.
class FileCollectSubmitting : public FileCollectStudentParam {
public:
    static constexpr size_t kSize = 10;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
};

// Collection event 6: IPv4 at 0, name length L (units, zero included) at 4, MAC at 8, the
// name UTF-16[L] at 14. An L larger than the bytes carry leaves the object empty.
class FileCollectCurrentFile : public FileCollectStudentParam {
public:
    static constexpr size_t kNameOffset = 14;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(uint32_t, cbFileNameLength, setCbFileNameLength, 0)
    FND_PROPERTY(std::string, strFileName, setStrFileName, {})
};

// Collection event 7, 14 bytes: IPv4 at 0, percent at 4, MAC at 8.
class FileCollectProgress : public FileCollectStudentParam {
public:
    static constexpr size_t kSize = 14;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(uint32_t, nPercent, setNPercent, 0)
};

// Collection event 8, 64 bytes: a message UTF-16[32].
class FileCollectToast : public EventDataClass {
public:
    static constexpr size_t kSize = 64;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(std::string, strToast, setStrToast, {})
};

// 16 bytes in their stored order, printed in the usual 8-4-4-4-12 upper-case form.
class EventUuid : public NSObject {
public:
    explicit EventUuid(const std::array<uint8_t, 16>& bytes = {}) : m_bytes(bytes) {}
    const std::array<uint8_t, 16>& bytes() const { return m_bytes; }
    std::string UUIDString() const;
    std::string description() const override { return UUIDString(); }
    bool isEqual(const NSObject* other) const override;

private:
    std::array<uint8_t, 16> m_bytes;
};

// File cast events 4 and 5: UUID at 0, signed 32-bit percent at 16.
class UuidPercent : public EventDataClass {
public:
    static constexpr size_t kSize = 20;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(fnd::Ref<EventUuid>, uuid, setUuid, nullptr)
    FND_PROPERTY(int64_t, percent, setPercent, 0)
};

// File cast event 8: one cast's outcome for an entry. UUID at 0, reached count r at 16, missed
// count m at 20, then r reached and m missed members' addresses (network order), 4 bytes each.
// Counts the bytes do not carry leave the object without members.
class CastEntryResult : public EventDataClass {
public:
    static constexpr size_t kHeaderSize = 24;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(fnd::Ref<EventUuid>, uuid, setUuid, nullptr)
    const std::vector<uint32_t>& reached() const { return m_reached; }
    const std::vector<uint32_t>& missed() const { return m_missed; }

private:
    std::vector<uint32_t> m_reached, m_missed;
};

// File cast event 9, 24 bytes: UUID at 0, the member's address at 16, the percent of the entry
// it holds at 20 (-1: it is out of the cast without the entry, its figure no longer shown).
class CastMemberPercent : public EventDataClass {
public:
    static constexpr size_t kSize = 24;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(fnd::Ref<EventUuid>, uuid, setUuid, nullptr)
    FND_PROPERTY(uint32_t, memberIp, setMemberIp, 0)
    FND_PROPERTY(int64_t, percent, setPercent, 0)
};

// File cast event 7, 68 bytes: stop-all flag at 0, student name UTF-16[32] at 4.
class FilecastToast : public EventDataClass {
public:
    static constexpr size_t kSize = 68;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(bool, stopAll, setStopAll, false)
    FND_PROPERTY(std::string, name, setName, {})
};
