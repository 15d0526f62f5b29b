#include "Library/LibAnswerSheetDataStruct/BufferElement.h"

#include <array>
#include <bit>
#include <cstring>

#include "Library/LibAnswerSheetDataStruct/Utf16Text.h"
#include "Library/LibComm/ByteCursor.h"

namespace {
std::shared_ptr<const BufferChunk> CopyChunk(std::span<const uint8_t> bytes) {
    auto chunk = std::make_shared<BufferChunk>();
    chunk->m_pData = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(chunk->m_pData.get(), bytes.data(), bytes.size());
    chunk->m_dwLength = static_cast<uint32_t>(bytes.size());
    return chunk;
}

std::shared_ptr<const BufferChunk> HeaderChunk(uint32_t tag, uint32_t length) {
    uint8_t header[kElementHeaderSize];
    CByteWriter writer(header);
    writer.WriteU32(tag);
    writer.WriteU32(length);
    return CopyChunk(header);
}

std::array<uint8_t, 4> U32Payload(uint32_t value) {
    std::array<uint8_t, 4> payload;
    CByteWriter(payload).WriteU32(value);
    return payload;
}
}  // namespace

bool CByteBufferElement::Fits(uint64_t more) const {
    return more <= kMaxStreamBytes - kElementHeaderSize - m_dwLength;
}

void CByteBufferElement::Append(std::shared_ptr<const BufferChunk> chunk) {
    m_dwLength += chunk->m_dwLength;
    m_chunks.push_back(std::move(chunk));
}

bool CByteBufferElement::AddData(CByteBuffer&& bytes) {
    if (!Fits(bytes.GetLength())) return false;
    if (bytes.IsEmpty()) return true;
    auto chunk = std::make_shared<BufferChunk>();
    chunk->m_dwLength = bytes.GetLength();
    chunk->m_pData = bytes.Release();
    Append(std::move(chunk));
    return true;
}

bool CByteBufferElement::AddData(std::span<const uint8_t> bytes) {
    if (!Fits(bytes.size())) return false;
    if (!bytes.empty()) Append(CopyChunk(bytes));
    return true;
}

bool CByteBufferElement::AddElement(const CByteBufferElement& child) {
    if (!Fits(uint64_t{kElementHeaderSize} + child.m_dwLength)) return false;
    Append(HeaderChunk(child.m_dwTag, child.m_dwLength));
    for (const auto& chunk : child.m_chunks) Append(chunk);
    return true;
}

CByteBuffer CByteBufferElement::ToByteBuffer() const {
    const uint32_t total = kElementHeaderSize + m_dwLength;
    auto bytes = std::make_unique<uint8_t[]>(total);
    CByteWriter header({bytes.get(), kElementHeaderSize});
    header.WriteU32(m_dwTag);
    header.WriteU32(m_dwLength);
    uint8_t* out = bytes.get() + kElementHeaderSize;
    for (const auto& chunk : m_chunks) {
        std::memcpy(out, chunk->m_pData.get(), chunk->m_dwLength);
        out += chunk->m_dwLength;
    }
    return CByteBuffer(std::move(bytes), total);
}

CStringElement::CStringElement(uint32_t tag, const std::string& text) : CByteBufferElement(tag) {
    // The terminating zero is converted too, so the payload always ends in a zero unit.
    const size_t count = utf16text::Utf8Length(text) + 1;
    if (2 * count > kMaxStreamBytes) return;                // refused as any oversize addition is
    auto payload = std::make_unique<uint8_t[]>(2 * count);  // zero-filled
    utf16text::WriteUtf16LE(text, count, {payload.get(), 2 * count});
    AddData(CByteBuffer(std::move(payload), static_cast<uint32_t>(2 * count)));
}

CDwordElement::CDwordElement(uint32_t tag, uint32_t value) : CByteBufferElement(tag) {
    AddData(U32Payload(value));
}

CIntElement::CIntElement(uint32_t tag, int32_t value) : CByteBufferElement(tag) {
    AddData(U32Payload(static_cast<uint32_t>(value)));
}

CFloatElement::CFloatElement(uint32_t tag, float value) : CByteBufferElement(tag) {
    AddData(U32Payload(std::bit_cast<uint32_t>(value)));
}

CGuidElement::CGuidElement(uint32_t tag, const _GUID& guid) : CByteBufferElement(tag) {
    AddData(guid.bytes);
}
