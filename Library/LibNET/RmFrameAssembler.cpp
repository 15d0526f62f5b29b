#include "Library/LibNET/RmFrameAssembler.h"

#include <cstring>
#include <new>

CFrameAssembler::CFrameAssembler(std::unique_ptr<uint8_t[]> buffer, uint32_t bufferSize,
                                 IFrameAssembler::ICallback* callback, uint32_t context)
    : m_bufferSize(bufferSize),
      m_buffer(std::move(buffer)),
      m_callback(callback),
      m_context(context) {}

void CFrameAssembler::OnNewSession(uint32_t session, uint32_t /*context*/) {
    m_bytes = 0;
    if (m_callback != nullptr) m_callback->OnNewSession(session, m_context);
}

void CFrameAssembler::OnPayloadLost(uint16_t /*group*/, uint8_t /*index*/, uint32_t /*context*/) {
    m_bytes = 0;
}

void CFrameAssembler::OnPayload(const void* data, uint16_t length, uint32_t /*context*/, int first,
                                int last) {
    if (m_callback == nullptr || (m_bytes == 0 && !first)) return;
    if (first && m_bytes != 0) {
        m_callback->OnIncompleteFrame(m_buffer.get(), static_cast<int>(m_bytes), m_context);
        m_bytes = 0;
    }
    if (length > m_bufferSize - m_bytes) {
        m_bytes = 0;
        return;
    }
    std::memcpy(m_buffer.get() + m_bytes, data, length);
    m_bytes += length;
    if (last) {
        m_callback->OnFrame(m_buffer.get(), static_cast<int>(m_bytes), m_context);
        m_bytes = 0;
    }
}

IFrameAssembler* RMCreateFrameAssembler(uint32_t bufferSize, IFrameAssembler::ICallback* callback,
                                        uint32_t context) {
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bufferSize == 0 ? 1 : bufferSize]);
    if (!buffer) return nullptr;
    return new (std::nothrow) CFrameAssembler(std::move(buffer), bufferSize, callback, context);
}
