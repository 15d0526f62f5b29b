#include "Library/LibOcNetworkDataModel/SessionParams.h"

#include <cstring>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibOcNetworkDataModel/ParamFields.h"
#include "Platform/Foundation/Dispatch.h"

EventDataClass* StringObject::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    m_copy.assign(fields.bytes().begin(), fields.bytes().end());
    m_copy.push_back('\0');
    return this;
}

EventDataClass* StudentMessageParam::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (!fields.has(0, kSize)) return this;
    studentName_.setWithoutNotify(fields.name16(0));
    message_.setWithoutNotify(fields.text16(64, 448, 896, textmarks::LineBreaks::kKept));
    if (fields.has(kAddressOffset, 4)) ipAddress_.setWithoutNotify(fields.u32(kAddressOffset));
    return this;
}

std::array<uint8_t, ApplicationData::kEventSize> ApplicationData::EventBytes(
    uint32_t ipAddress, std::span<const uint8_t> record) {
    std::array<uint8_t, kEventSize> event{};
    CByteWriter writer(event);
    const uint8_t* pointer = record.data();
    writer.WriteU32(ipAddress);
    writer.WriteU32(static_cast<uint32_t>(record.size()));
    writer.WriteBytes(&pointer, sizeof pointer);
    return event;
}

EventDataClass* ApplicationData::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields event(bytes, size);
    if (!event.has(0, kEventSize)) return nullptr;
    const uint32_t recordLength = event.u32(4);
    const uint8_t* record = event.pointer(8);
    if (record == nullptr || recordLength < kRecordHeader) return nullptr;
    const ParamFields app(record, recordLength);
    const size_t dataLength = recordLength - kRecordHeader;
    // Every part must lie inside the record's data; checked so that nothing overflows.
    const auto inData = [dataLength](size_t offset, size_t length) {
        return offset <= dataLength && length <= dataLength - offset;
    };
    const uint16_t nameLength = app.u16(8), nameOffset = app.u16(10);
    const uint16_t titleLength = app.u16(12), titleOffset = app.u16(14);
    const uint16_t iconBytes = app.u16(18), iconOffset = app.u16(20);
    if (!inData(nameOffset, nameLength) || !inData(titleOffset, titleLength) ||
        !inData(iconOffset, iconBytes)) {
        return nullptr;
    }
    ipAddress_.setWithoutNotify(event.u32(0));
    processId_.setWithoutNotify(app.u32(4));
    bitsPixel_.setWithoutNotify(app.u16(16));
    iconSize_.setWithoutNotify(iconBytes);
    name_.setWithoutNotify(app.text16(kRecordHeader + nameOffset, nameLength / 2, kTextCapacity));
    title_.setWithoutNotify(
        app.text16(kRecordHeader + titleOffset, titleLength / 2, kTextCapacity));
    m_icon = app.copy(kRecordHeader + iconOffset, iconBytes);
    return this;
}

fnd::Ref<UIImage> ApplicationData::makeIconImage() const {
    constexpr size_t kSide = 16;
    // 32-bit little-endian words with premultiplied alpha on top: B, G, R, A in memory.
    if (bitsPixel() != 32) return nullptr;
    const size_t bytesPerRow = 2 * bitsPixel();
    if (m_icon.size() < bytesPerRow * kSide) return nullptr;
    fnd::Ref<CGImage> image = CGImage::createWithBytes(m_icon.data(), kSide, kSide, bytesPerRow,
                                                       PixelFormat::BGRA8888Premultiplied);
    return image ? UIImage::imageWithCGImage(image) : nullptr;
}

void ApplicationData::decodeIconImageForApplication(ApplicationData* application) {
    if (application == nullptr) return;
    fnd::Ref<ApplicationData> keep(application);
    DispatchQueue::global().async([keep] {
        fnd::Ref<UIImage> icon = keep->makeIconImage();
        if (!icon) return;
        DispatchQueue::main().async([keep, icon] {
            setApplicationIcon(
                {{"ApplicationData", fnd::Value(keep)}, {"UIImage", fnd::Value(icon)}});
        });
    });
}

void ApplicationData::setApplicationIcon(const fnd::Dictionary& applicationAndImage) {
    auto* application = applicationAndImage.count("ApplicationData")
                            ? applicationAndImage.at("ApplicationData").object<ApplicationData>()
                            : nullptr;
    auto* image = applicationAndImage.count("UIImage")
                      ? applicationAndImage.at("UIImage").object<UIImage>()
                      : nullptr;
    if (application != nullptr && image != nullptr)
        application->setAppIcon(fnd::Ref<UIImage>(image));
}

EventDataClass* ProcessExitParam::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (!fields.has(0, 8)) return this;
    const uint32_t count = fields.u32(4);
    if (count > (fields.size() - 8) / 4) return this;
    ipAddress_.setWithoutNotify(fields.u32(0));
    nProcessNum_.setWithoutNotify(count);
    m_ids.resize(count);
    for (uint32_t i = 0; i < count; ++i) m_ids[i] = fields.u32(8 + 4 * size_t{i});
    return this;
}

EventDataClass* CurrentApplicationParam::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (!fields.has(0, 8)) return this;
    ipAddress_.setWithoutNotify(fields.u32(0));
    processId_.setWithoutNotify(fields.u32(4));
    return this;
}

EventDataClass* IntObject::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (fields.has(0, 4)) value_.setWithoutNotify(fields.i32(0));
    return this;
}

EventDataClass* MemberThumbnail::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (!fields.has(0, 8)) return this;
    const uint32_t jpegSize = fields.u32(4);
    if (!fields.has(8, jpegSize)) return this;
    memberId_.setWithoutNotify(fields.u32(0));
    bufferSize_.setWithoutNotify(jpegSize);
    m_jpeg = fields.copy(8, jpegSize);
    return this;
}

EventDataClass* BroadcastPassiveParams::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (!fields.has(0, kSize)) return this;
    bFullScreen_.setWithoutNotify(fields.flag(0));
    std::string sender = fields.name16(4);
    if (!sender.empty()) name_.setWithoutNotify(fnd::Value(std::move(sender)));
    return this;
}

EventDataClass* Rectangle::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (!fields.has(0, kSize)) return this;
    rect_.setWithoutNotify(
        CGRect{{static_cast<CGFloat>(fields.i32(0)), static_cast<CGFloat>(fields.i32(4))},
               {static_cast<CGFloat>(fields.i32(8)), static_cast<CGFloat>(fields.i32(12))}});
    return this;
}

EventDataClass* RenderParams::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    fnd::Ref<Rectangle> area = fnd::make<Rectangle>();
    rect_.setWithoutNotify(area);
    if (!fields.has(0, 20)) return this;
    const int32_t length = fields.i32(16);
    if (length < 0 || !fields.has(20, static_cast<size_t>(length))) return this;
    area->initWithBufferSize(bytes, Rectangle::kSize);
    bufferLength_.setWithoutNotify(length);
    m_pixels = fields.copy(20, static_cast<size_t>(length));
    return this;
}

EventDataClass* H264RenderParams::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    m_frame.assign(fields.bytes().begin(), fields.bytes().end());
    return this;
}

std::array<uint8_t, RegisterInfo::kEventSize> RegisterInfo::EventBytes(
    const uint8_t* setNameRecord, const uint8_t* memberRecord) {
    std::array<uint8_t, kEventSize> event{};
    CByteWriter writer(event);
    writer.WriteBytes(&setNameRecord, sizeof setNameRecord);
    writer.WriteBytes(&memberRecord, sizeof memberRecord);
    return event;
}

EventDataClass* RegisterInfo::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    registerDate_.setWithoutNotify(NSDate::date());
    const ParamFields event(bytes, size);
    if (!event.has(0, kEventSize)) return this;
    if (const uint8_t* setName = event.pointer(0)) {
        const ParamFields names(setName, kSetNameSize);
        userName_.setWithoutNotify(names.name16(0));
        className_.setWithoutNotify(names.name16(64));
        studentId_.setWithoutNotify(names.name16(128));
    }
    if (const uint8_t* member = event.pointer(8)) {
        constexpr size_t kMemberSize = 458, kMacOffset = 292;
        m_mac = ParamFields(member, kMemberSize).mac(kMacOffset);
    }
    return this;
}

EventDataClass* MonitorMemberChangedParam::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    if (fields.has(0, 4)) ipAddress_.setWithoutNotify(fields.u32(0));
    return this;
}
