// Builders of the answer-sheet element stream. A writer makes the root, builds each child
// completely, adds it to its parent, and flattens the root into one CByteBuffer. Payload
// pieces are shared, not copied, between a child and the parents it was added to; a child's
// header is taken as it stands when it is added. One thread per tree.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/ByteBuffer.h"
#include "Library/LibAnswerSheetDataStruct/ElementTags.h"
#include "Library/LibComm/Guid.h"

// One shared piece of an element's bytes.
struct BufferChunk {
    std::unique_ptr<uint8_t[]> m_pData;
    uint32_t m_dwLength = 0;
};

// An element with a raw payload (image file, answer data, a copied payload), and the base
// of the containers and typed leaves. The adders refuse (false, element unchanged) what would
// make the whole element larger than kMaxStreamBytes.
class CByteBufferElement {
public:
    explicit CByteBufferElement(uint32_t tag) : m_dwTag(tag) {}
    virtual ~CByteBufferElement() = default;
    CByteBufferElement(const CByteBufferElement&) = delete;
    CByteBufferElement& operator=(const CByteBufferElement&) = delete;

    uint32_t GetTag() const { return m_dwTag; }
    uint32_t GetLength() const { return m_dwLength; }  // payload bytes, child headers included

    // Takes the bytes over.
    bool AddData(CByteBuffer&& bytes);
    // Copies the bytes.
    bool AddData(std::span<const uint8_t> bytes);
    // Appends a finished child; adding more to the child afterwards does not change this
    // element.
    bool AddElement(const CByteBufferElement& child);

    // The whole element, header first, as one new buffer.
    CByteBuffer ToByteBuffer() const;

private:
    bool Fits(uint64_t more) const;
    void Append(std::shared_ptr<const BufferChunk> chunk);

    uint32_t m_dwTag;
    uint32_t m_dwLength = 0;
    std::vector<std::shared_ptr<const BufferChunk>> m_chunks;  // the payload, in order
};

// An element whose payload is its children.
class CExpandedBufferElement : public CByteBufferElement {
public:
    explicit CExpandedBufferElement(uint32_t tag) : CByteBufferElement(tag) {}
};

// Text: UTF-16LE of the UTF-8 text and a zero unit, padded with zeros to 2 x (UTF-8 length
// + 1) bytes.
class CStringElement : public CByteBufferElement {
public:
    CStringElement(uint32_t tag, const std::string& text);
};

class CDwordElement : public CByteBufferElement {
public:
    CDwordElement(uint32_t tag, uint32_t value);
};

class CIntElement : public CByteBufferElement {
public:
    CIntElement(uint32_t tag, int32_t value);
};

class CFloatElement : public CByteBufferElement {
public:
    CFloatElement(uint32_t tag, float value);
};

class CGuidElement : public CByteBufferElement {
public:
    CGuidElement(uint32_t tag, const _GUID& guid);
};
