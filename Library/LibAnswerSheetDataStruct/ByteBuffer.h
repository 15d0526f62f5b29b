// CByteBuffer: the finished bytes of a stream, a file or one answer's data, owned by whoever
// holds the buffer (move-only). Any thread, one owner at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

class CByteBuffer {
public:
    CByteBuffer() = default;
    CByteBuffer(std::unique_ptr<uint8_t[]> data, uint32_t length)
        : m_pData(std::move(data)), m_dwLength(m_pData ? length : 0) {}
    CByteBuffer(CByteBuffer&& other) noexcept { *this = std::move(other); }
    CByteBuffer& operator=(CByteBuffer&& other) noexcept {
        m_pData = std::move(other.m_pData);
        m_dwLength = other.m_dwLength;
        other.m_dwLength = 0;
        return *this;
    }

    const uint8_t* GetData() const { return m_pData.get(); }
    uint32_t GetLength() const { return m_dwLength; }
    bool IsEmpty() const { return m_dwLength == 0; }
    std::span<const uint8_t> GetBytes() const { return {m_pData.get(), m_dwLength}; }

    // Hands the bytes over and leaves this buffer empty.
    std::unique_ptr<uint8_t[]> Release() {
        m_dwLength = 0;
        return std::move(m_pData);
    }

private:
    std::unique_ptr<uint8_t[]> m_pData;
    uint32_t m_dwLength = 0;
};
