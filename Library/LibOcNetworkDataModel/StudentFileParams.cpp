#include "Library/LibOcNetworkDataModel/StudentFileParams.h"

#include "Library/LibOcNetworkDataModel/ParamFields.h"

namespace {

fnd::Value OptionalText(std::optional<std::string> text) {
    return text ? fnd::Value(std::move(*text)) : fnd::Value();
}

}  // namespace

EventDataClass* FileRecvSender::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    if (f.has(0, kSize)) strSenderName_.setWithoutNotify(f.name16(0));
    return this;
}

EventDataClass* FileRecvProgress::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    if (f.has(0, 4)) nProgress_.setWithoutNotify(f.i32(0));
    return this;
}

EventDataClass* FileRecvGroupItem::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    if (!f.has(0, kSize)) return this;
    dwFileAttribute_.setWithoutNotify(f.u32(0));
    dwFileSize_.setWithoutNotify(f.u32(4));
    strPathName_.setWithoutNotify(OptionalText(f.text8(8, 260)));
    dwErrorCode_.setWithoutNotify(f.u32(268));
    return this;
}

EventDataClass* FileSubmitNotExist::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    strNotExist_.setWithoutNotify(OptionalText(f.text8(0, f.size())));
    return this;
}

EventDataClass* FileSubmitQuotaSize::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    if (f.has(0, 8)) quotapassSize_.setWithoutNotify(f.u64(0));
    return this;
}

EventDataClass* FileSubmitQuotaCount::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    if (f.has(0, 4)) quotapassCount_.setWithoutNotify(f.i32(0));
    return this;
}

EventDataClass* WhiteboardClientNotice::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    m_packet.assign(f.bytes().begin(), f.bytes().end());
    cbFrame_.setWithoutNotify(static_cast<uint32_t>(m_packet.size()));
    return this;
}

EventDataClass* AnswerSheetTrans::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    bSuccess_.setWithoutNotify(f.u8(0) != 0);
    return this;
}

EventDataClass* AnswerSheetResultSender::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    bSuccess_.setWithoutNotify(f.u8(0) != 0);
    return this;
}

EventDataClass* AnswerSheetSetID::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    m_id.assign(f.bytes().begin(), f.bytes().end());
    return this;
}

EventDataClass* AnswerSheetTime::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields f(bytes, size);
    if (f.has(0, 4)) time_.setWithoutNotify(f.u32(0));
    return this;
}
