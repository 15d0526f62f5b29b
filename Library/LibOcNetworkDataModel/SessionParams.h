// Parameter objects of the teacher session's events (besides MemberInfo): connection
// cancels, chat messages, students' applications, function start and stop, thumbnails and
// the received student screen, and registration answers. Each reads its record with bounds
// checks: bytes shorter than the record leave the properties at their defaults.
// Built on the raising thread; afterwards main thread only.
#pragma once

#include "Library/LibOcNetworkDataModel/EventDataClass.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Image.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Event 6: any bytes (the member's MAC), kept with one zero byte appended.
class StringObject : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    const char* string() const { return m_copy.empty() ? nullptr : m_copy.data(); }
    size_t length() const { return m_copy.empty() ? 0 : m_copy.size() - 1; }

private:
    std::vector<char> m_copy;
};

// Event 19, 960 bytes: display name UTF-16[32] at 0, text UTF-16[448] at 64; the core
// appends the sender's IPv4 address (u32 at 960), which stays 0 when the bytes end before it.
class StudentMessageParam : public EventDataClass {
public:
    static constexpr size_t kSize = 960;
    static constexpr size_t kAddressOffset = kSize;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(std::string, studentName, setStudentName, {})
    FND_PROPERTY(std::string, message, setMessage, {})
    FND_PROPERTY(uint32_t, ipAddress, setIpAddress, 0)
};

// Event 28: a student's running application. The 16 event bytes are
//   0  u32  the student's IPv4 address
//   4  u32  the length in bytes of the application record (carried in the otherwise
//           unused word; the poster sets it to the length it received)
//   8  ptr  the application record, valid for the duration of NotifyEvent
// The record: 4 process id, 8 u16 name length, 10 u16 name offset, 12 u16 title length,
// 14 u16 title offset, 16 u16 bits per pixel, 18 u16 icon size, 20 u16 icon offset; offsets
// count from byte 22, where the data begins. A record whose name, title or icon does not lie
// inside its length, or a missing record, is refused and the event dropped.
class ApplicationData : public EventDataClass {
public:
    static constexpr size_t kEventSize = 16;
    static constexpr size_t kRecordHeader = 22;
    static constexpr size_t kTextCapacity = 512;
    // The poster's side: the 16 event bytes for a student's address and its record.
    static std::array<uint8_t, kEventSize> EventBytes(uint32_t ipAddress,
                                                      std::span<const uint8_t> record);
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;

    const uint8_t* buffer() const { return m_icon.empty() ? nullptr : m_icon.data(); }
    FND_PROPERTY(uint32_t, ipAddress, setIpAddress, 0)
    FND_PROPERTY(uint32_t, processId, setProcessId, 0)
    FND_PROPERTY(uint32_t, bitsPixel, setBitsPixel, 0)
    FND_PROPERTY(std::string, name, setName, {})
    FND_PROPERTY(std::string, title, setTitle, {})
    FND_PROPERTY(uint32_t, iconSize, setIconSize, 0)
    FND_PROPERTY(fnd::Ref<UIImage>, appIcon, setAppIcon, nullptr)

    // Main thread: builds the 16 x 16 icon on a background queue and sets appIcon on main.
    static void decodeIconImageForApplication(ApplicationData* application);
    // Main thread: sets the image under "UIImage" on the application under "ApplicationData".
    static void setApplicationIcon(const fnd::Dictionary& applicationAndImage);
    // The icon as an image, or none when the bytes do not make a 16 x 16 32-bit bitmap.
    fnd::Ref<UIImage> makeIconImage() const;

private:
    std::vector<uint8_t> m_icon;
};

// Event 29: IPv4 at 0, count n at 4, n 32-bit process ids from 8. A count larger than the
// bytes carry leaves the object empty.
class ProcessExitParam : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    const uint32_t* processIds() const { return m_ids.empty() ? nullptr : m_ids.data(); }
    FND_PROPERTY(uint32_t, ipAddress, setIpAddress, 0)
    FND_PROPERTY(uint32_t, nProcessNum, setNProcessNum, 0)

private:
    std::vector<uint32_t> m_ids;
};

// Event 30: IPv4 at 0, process id at 4.
class CurrentApplicationParam : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(uint32_t, ipAddress, setIpAddress, 0)
    FND_PROPERTY(uint32_t, processId, setProcessId, 0)
};

// Events 37 and 38: a signed 32-bit function number, widened; event 35: 1 while another
// teacher holds the class channel, 0 when it has left.
class IntObject : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(int64_t, value, setValue, 0)
};

// Event 39: member id (IPv4) at 0, JPEG size s at 4, s JPEG bytes from 8.
class MemberThumbnail : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    const uint8_t* thumbBuffer() const { return m_jpeg.empty() ? nullptr : m_jpeg.data(); }
    FND_PROPERTY(uint32_t, memberId, setMemberId, 0)
    FND_PROPERTY(uint32_t, bufferSize, setBufferSize, 0)

private:
    std::vector<uint8_t> m_jpeg;
};

// Event 40, 68 bytes: full-screen flag at 0, sender name UTF-16[32] at 4.
class BroadcastPassiveParams : public EventDataClass {
public:
    static constexpr size_t kSize = 68;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(bool, bFullScreen, setBFullScreen, false)
    FND_PROPERTY(fnd::Value, name, setName, {})  // a string, or null when empty
};

// Events 42 and 45: signed 32-bit x, y, width, height.
class Rectangle : public EventDataClass {
public:
    static constexpr size_t kSize = 16;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(CGRect, rect, setRect, {})
};

// Event 43: rectangle at 0, signed length L at 16, L pixel bytes from 20.
class RenderParams : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    const uint8_t* buffer() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    FND_PROPERTY(fnd::Ref<Rectangle>, rect, setRect, nullptr)
    FND_PROPERTY(int64_t, bufferLength, setBufferLength, 0)

private:
    std::vector<uint8_t> m_pixels;
};

// Event 44: the whole bytes (an H.264 frame), copied as they are.
class H264RenderParams : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    const uint8_t* buffer() const { return m_frame.empty() ? nullptr : m_frame.data(); }
    size_t bufferSize() const { return m_frame.size(); }

private:
    std::vector<uint8_t> m_frame;
};

// Event 46, 16 bytes: at 0 a pointer to the student's 193-byte set-name record (user name,
// class name, student ID, UTF-16[32] each at 0, 64, 128), at 8 a pointer to the 458-byte
// member record (MAC at 292). Both valid for the duration of NotifyEvent; a null pointer
// leaves its fields empty.
class RegisterInfo : public EventDataClass {
public:
    static constexpr size_t kEventSize = 16;
    static constexpr size_t kSetNameSize = 193;
    // The poster's side: the 16 event bytes for the two records.
    static std::array<uint8_t, kEventSize> EventBytes(const uint8_t* setNameRecord,
                                                      const uint8_t* memberRecord);
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    const uint8_t* macAddress() const { return m_mac.data(); }
    std::string registerTimeString() const { return MediumDateTimeString(registerDate()); }
    FND_PROPERTY(std::string, userName, setUserName, {})
    FND_PROPERTY(std::string, className, setClassName, {})
    FND_PROPERTY(std::string, studentId, setStudentId, {})
    FND_PROPERTY(NSDate, registerDate, setRegisterDate, {})

private:
    std::array<uint8_t, 6> m_mac{};
};

// The monitor control's event 4: IPv4 at 0.
class MonitorMemberChangedParam : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(uint32_t, ipAddress, setIpAddress, 0)
};
