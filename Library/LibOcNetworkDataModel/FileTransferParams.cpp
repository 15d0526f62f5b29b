#include "Library/LibOcNetworkDataModel/FileTransferParams.h"

#include <cstdio>

#include "Library/LibOcNetworkDataModel/ParamFields.h"

void FileCollectStudentParam::readStudent(const ParamFields& fields, size_t ipOffset,
                                          size_t macOffset) {
    nStudentIp_.setWithoutNotify(fields.u32(ipOffset));
    m_mac = fields.mac(macOffset);
    strMac_.setWithoutNotify(MacText(m_mac));
}

EventDataClass* FileCollectRequest::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (!fields.has(0, kSize)) return this;
    const std::vector<uint8_t> guid = fields.copy(0, m_guid.size());
    std::copy(guid.begin(), guid.end(), m_guid.begin());
    readStudent(fields, 16, 616);
    llFileSizes_.setWithoutNotify(fields.i64(20));
    nFileCount_.setWithoutNotify(fields.u32(28));
    strStudentName_.setWithoutNotify(fields.name16(32));
    strFileNames_.setWithoutNotify(fields.text16(96, 260, 520, textmarks::LineBreaks::kKept));
    return this;
}

EventDataClass* FileCollectCancel::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (!fields.has(0, kSize)) return this;
    const std::vector<uint8_t> guid = fields.copy(0, m_guid.size());
    std::copy(guid.begin(), guid.end(), m_guid.begin());
    readStudent(fields, 16, 20);
    return this;
}

EventDataClass* FileCollectComplete::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (!fields.has(0, kSize)) return this;
    readStudent(fields, 0, 72);
    nCompletedFileCount_.setWithoutNotify(fields.u32(4));
    strStudentName_.setWithoutNotify(fields.name16(8));
    return this;
}

EventDataClass* FileCollectSubmitting::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (fields.has(0, kSize)) readStudent(fields, 0, 4);
    return this;
}

EventDataClass* FileCollectCurrentFile::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (!fields.has(0, kNameOffset)) return this;
    const uint32_t units = fields.u32(4);
    if (units > (fields.size() - kNameOffset) / 2) return this;
    readStudent(fields, 0, 8);
    cbFileNameLength_.setWithoutNotify(units);
    strFileName_.setWithoutNotify(fields.text16(kNameOffset, units, 2 * size_t{units}));
    return this;
}

EventDataClass* FileCollectProgress::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (!fields.has(0, kSize)) return this;
    readStudent(fields, 0, 8);
    nPercent_.setWithoutNotify(fields.u32(4));
    return this;
}

EventDataClass* FileCollectToast::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (fields.has(0, kSize)) strToast_.setWithoutNotify(fields.name16(0));
    return this;
}

std::string EventUuid::UUIDString() const {
    char text[37];
    const auto& b = m_bytes;
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}

bool EventUuid::isEqual(const NSObject* other) const {
    const auto* uuid = dynamic_cast<const EventUuid*>(other);
    return uuid != nullptr && uuid->m_bytes == m_bytes;
}

EventDataClass* UuidPercent::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (!fields.has(0, kSize)) return this;
    std::array<uint8_t, 16> raw{};
    const std::vector<uint8_t> stored = fields.copy(0, raw.size());
    std::copy(stored.begin(), stored.end(), raw.begin());
    uuid_.setWithoutNotify(fnd::make<EventUuid>(raw));
    percent_.setWithoutNotify(fields.i32(16));
    return this;
}

namespace {
fnd::Ref<EventUuid> UuidAt0(const ParamFields& fields) {
    std::array<uint8_t, 16> raw{};
    const std::vector<uint8_t> stored = fields.copy(0, raw.size());
    std::copy(stored.begin(), stored.end(), raw.begin());
    return fnd::make<EventUuid>(raw);
}
}  // namespace

EventDataClass* CastEntryResult::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (!fields.has(0, kHeaderSize)) return this;
    uuid_.setWithoutNotify(UuidAt0(fields));
    const size_t reached = fields.u32(16), missed = fields.u32(20);
    const size_t room = (fields.size() - kHeaderSize) / 4;
    if (reached > room || missed > room - reached) return this;
    for (size_t i = 0; i < reached + missed; ++i)
        (i < reached ? m_reached : m_missed).push_back(fields.u32(kHeaderSize + 4 * i));
    return this;
}

EventDataClass* CastMemberPercent::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (!fields.has(0, kSize)) return this;
    uuid_.setWithoutNotify(UuidAt0(fields));
    memberIp_.setWithoutNotify(fields.u32(16));
    percent_.setWithoutNotify(fields.i32(20));
    return this;
}

EventDataClass* FilecastToast::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (!fields.has(0, kSize)) return this;
    stopAll_.setWithoutNotify(fields.flag(0));
    name_.setWithoutNotify(fields.name16(4));
    return this;
}
