// CReadElement: a view of one element inside a received stream or file. The whole stream is
// checked once, when it is opened with Parse: every child lies wholly inside its parent, the
// root inside the buffer, and number, test-id and client-id elements are long enough. Any
// violation rejects the whole stream. The view owns nothing: the bytes must outlive it.
// One thread at a time per view; the views themselves are plain values.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "Library/LibAnswerSheetDataStruct/ElementTags.h"
#include "Library/LibAnswerSheetDataStruct/StudentAnswer.h"
#include "Library/LibComm/Guid.h"

// Why a stream was rejected.
enum class ElementError {
    kNone,
    kTooLarge,          // more than kMaxStreamBytes
    kShortStream,       // fewer than 8 bytes: no root header
    kZeroRootTag,       // the root's tag is 0
    kRootPastEnd,       // the root's length runs past the bytes received
    kShortChildHeader,  // fewer than 8 bytes left in a container for the next child's header
    kChildPastParent,   // a child's payload runs past its parent's
    kTooDeep,           // containers nested deeper than kMaxElementDepth
    kShortNumber,       // a number or float element shorter than 4 bytes
    kShortGuid,         // a test id shorter than 16 bytes
    kShortClientId,     // a client id shorter than 6 bytes
};
const char* ElementErrorName(ElementError error);

class CReadElement {
public:
    // An absent element: tag 0, no payload.
    CReadElement() = default;

    // Opens a whole stream: its first 8 bytes are the root's header, which may have any tag
    // but 0; the root's payload is read as children whatever its tag. Bytes after the root
    // are not looked at. On an error `root` is left absent.
    static ElementError Parse(std::span<const uint8_t> stream, CReadElement& root);

    bool IsPresent() const { return m_dwTag != ElementTag::kAbsent; }
    uint32_t GetTag() const { return m_dwTag; }
    uint32_t GetLength() const { return m_dwLength; }
    std::span<const uint8_t> GetPayload() const { return {m_pData, m_dwLength}; }

    // The k-th child (0 = first) with the tag, or an absent element.
    CReadElement FindChild(uint32_t tag, size_t k = 0) const;

    // Values; nullopt for an absent element (or one too short to hold the value).
    std::optional<uint32_t> ReadDword() const;
    std::optional<int32_t> ReadInt() const;
    std::optional<float> ReadFloat() const;
    std::optional<std::string> ReadText() const;
    std::optional<_GUID> ReadGuid() const;
    std::optional<tagCLIENTID> ReadClientId() const;

private:
    friend class CElementCursor;
    CReadElement(uint32_t tag, std::span<const uint8_t> payload)
        : m_dwTag(tag),
          m_dwLength(static_cast<uint32_t>(payload.size())),
          m_pData(payload.data()) {}

    uint32_t m_dwTag = ElementTag::kAbsent;
    uint32_t m_dwLength = 0;
    const uint8_t* m_pData = nullptr;
};

// Walks the children of a container once, front to back, so the repeated children (10 in 9,
// 12 in 11, 24 in 23, 34 in 33, 41 in 40) are visited in order without searching again.
class CElementCursor {
public:
    explicit CElementCursor(const CReadElement& parent) : m_payload(parent.GetPayload()) {}

    // The next child, or false at the end.
    bool Next(CReadElement& child);
    // The next child with the tag, skipping the others, or false at the end.
    bool Next(uint32_t tag, CReadElement& child);

private:
    std::span<const uint8_t> m_payload;
    size_t m_offset = 0;
};
