#include "Library/LibOcNetworkDataModel/ChatAndSignInParams.h"

#include <cstring>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibComm/ConvertUTF.h"
#include "Library/LibComm/Log.h"
#include "Library/LibOcNetworkDataModel/ParamFields.h"

EventDataClass* MessageParam::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    sender_.setWithoutNotify("Teacher");
    sendDate_.setWithoutNotify(NSDate::date());
    isReceive_.setWithoutNotify(true);
    const ParamFields fields(bytes, size);
    if (!fields.has(0, kSize)) return this;
    keepSeconds_.setWithoutNotify(fields.i32(0));
    message_.setWithoutNotify(fnd::Value(fields.text16(4, 896, 896, textmarks::LineBreaks::kKept)));
    return this;
}

EventDataClass* MessageDeliveryParam::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (!fields.has(0, kSize)) return nullptr;
    messageId_.setWithoutNotify(fields.u64(0));
    addressees_.setWithoutNotify(fields.u32(8));
    undelivered_.setWithoutNotify(fields.u32(12));
    return this;
}

MessageParam* MessageParam::init() {
    sender_.setWithoutNotify("Me");
    sendDate_.setWithoutNotify(NSDate::date());
    isReceive_.setWithoutNotify(false);
    keepSeconds_.setWithoutNotify(0);
    message_.setWithoutNotify(fnd::Value());
    return this;
}

fnd::Ref<MessageParam> MessageParam::MessageParamWithStudentMessageParam(
    StudentMessageParam* message) {
    fnd::Ref<MessageParam> entry = fnd::make<MessageParam>();
    entry->init();
    if (message != nullptr) {
        entry->sender_.setWithoutNotify(message->studentName());
        entry->message_.setWithoutNotify(fnd::Value(message->message()));
    }
    return entry;
}

GetNameParam* GetNameParam::init() {
    mask_.setWithoutNotify(kSignInAskStudentName | kSignInAskClassName | kSignInAskStudentId);
    instructorName_.setWithoutNotify(fnd::Value());
    classTopicName_.setWithoutNotify(fnd::Value());
    isShow_.setWithoutNotify(true);
    return this;
}

EventDataClass* GetNameParam::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    isShow_.setWithoutNotify(false);
    const ParamFields fields(bytes, size);
    if (!fields.has(0, kSize)) return this;
    mask_.setWithoutNotify(fields.u32(0));
    instructorName_.setWithoutNotify(fnd::Value(fields.text16(4, 32, 64)));
    classTopicName_.setWithoutNotify(fnd::Value(fields.text16(68, 32, 64)));
    isShow_.setWithoutNotify(true);
    return this;
}

void GetNameParam::setMaskEnable(uint64_t bits, bool enable) {
    setMask(enable ? mask() | bits : mask() & ~bits);
}

namespace {

// Up to 32 UTF-16 units of the text, little-endian, into a zeroed 64-byte field.
void WriteName(CByteWriter& writer, const fnd::Value& name) {
    constexpr size_t kUnits = 32;
    unsigned short units[kUnits] = {};
    if (name.isString()) {
        const std::string text = name.toString();
        const auto* from = reinterpret_cast<const unsigned char*>(text.data());
        unsigned short* to = units;
        CConvertUTF::ConvertUTF8toUTF16(&from, from + text.size(), &to, units + kUnits,
                                        lenientConversion);
    }
    for (unsigned short unit : units) {
        const uint8_t raw[2] = {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)};
        writer.WriteBytes(raw, sizeof raw);
    }
}

}  // namespace

int32_t GetNameParam::getParmaWithSize(uint8_t* record, uint32_t size) const {
    if (record == nullptr) {
        OCLog::PrintLogWithLevelModeFileFunctionLineFormat(3, 8, __FILE__, __func__, __LINE__,
                                                           "false param");
        return -1;
    }
    if (size != kSize) {
        OCLog::PrintLogWithLevelModeFileFunctionLineFormat(3, 8, __FILE__, __func__, __LINE__,
                                                           "false size");
        return -1;
    }
    std::memset(record, 0, kSize);
    CByteWriter writer(std::span<uint8_t>(record, kSize));
    writer.WriteU32(static_cast<uint32_t>(mask()));
    WriteName(writer, instructorName());
    WriteName(writer, classTopicName());
    return 0;
}
