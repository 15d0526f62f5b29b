// Objects the teacher's screens build themselves: MessageParam, one entry of the chat panel,
// and GetNameParam, the settings of a sign-in (registration) request with its 132-byte
// record. Main thread, except initWithBufferSize, which may run on any thread.
#pragma once

#include <cstdint>
#include <string>

#include "Library/LibOcNetworkDataModel/EventDataClass.h"
#include "Library/LibOcNetworkDataModel/SessionParams.h"

// A message from the teacher: keep seconds (signed 32-bit) at 0, text UTF-16[896] at 4.
class MessageParam : public EventDataClass {
public:
    static constexpr size_t kSize = 4 + 896 * 2;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    // An entry the teacher writes: sender "Me", sent now, not received.
    MessageParam* init();
    // init, then the student's name and text; the caller marks it received.
    static fnd::Ref<MessageParam> MessageParamWithStudentMessageParam(StudentMessageParam* message);
    std::string messageSendTimeString() const { return MediumDateTimeString(sendDate()); }

    FND_PROPERTY(int64_t, keepSeconds, setKeepSeconds, 0)
    FND_PROPERTY(fnd::Value, message, setMessage, {})  // a string, or null
    FND_PROPERTY(std::string, sender, setSender, {})
    FND_PROPERTY(NSDate, sendDate, setSendDate, {})
    FND_PROPERTY(bool, isReceive, setIsReceive, false)
    // A sent message: the id the facade gave it, the students it went to and how many of them
    // have not got it yet (addressees 0: it went to no one).
    FND_PROPERTY(uint64_t, messageId, setMessageId, 0)
    FND_PROPERTY(int64_t, addressees, setAddressees, 0)
    FND_PROPERTY(int64_t, undelivered, setUndelivered, 0)
};

// Event 51: how many students have not got a message of the teacher yet: u64 message id at 0,
// u32 addressees at 8, u32 undelivered at 12.
class MessageDeliveryParam : public EventDataClass {
public:
    static constexpr size_t kSize = 16;
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(uint64_t, messageId, setMessageId, 0)
    FND_PROPERTY(int64_t, addressees, setAddressees, 0)
    FND_PROPERTY(int64_t, undelivered, setUndelivered, 0)
};

// Mask bits of a sign-in request.
enum : uint64_t {
    kSignInAskStudentName = 1,
    kSignInAskClassName = 2,
    kSignInAskStudentId = 4,
    kSignInForce = 8,
};

// The record: u32 mask at 0, instructor name UTF-16[32] at 4, class topic UTF-16[32] at 68.
class GetNameParam : public EventDataClass {
public:
    static constexpr size_t kSize = 132;
    // mask 7, no names, shown.
    GetNameParam* init();
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    void setMaskEnable(uint64_t bits, bool enable);
    // Writes the 132-byte record; -1 (and a log line) without a record or for another size.
    int32_t getParmaWithSize(uint8_t* record, uint32_t size) const;

    FND_PROPERTY(uint64_t, mask, setMask, 0)
    FND_PROPERTY(fnd::Value, instructorName, setInstructorName, {})  // a string, or null
    FND_PROPERTY(fnd::Value, classTopicName, setClassTopicName, {})  // a string, or null
    FND_PROPERTY(bool, isShow, setIsShow, false)
};
