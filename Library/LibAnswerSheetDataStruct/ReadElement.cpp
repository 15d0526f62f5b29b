#include "Library/LibAnswerSheetDataStruct/ReadElement.h"

#include <bit>

#include "Library/LibAnswerSheetDataStruct/Utf16Text.h"
#include "Library/LibComm/ByteCursor.h"

namespace {

ElementError CheckChildren(std::span<const uint8_t> payload, int depth);

ElementError CheckElement(uint32_t tag, std::span<const uint8_t> payload, int depth) {
    const ElementShape shape = ShapeOfTag(tag);
    if (shape == ElementShape::kContainer) return CheckChildren(payload, depth + 1);
    if (payload.size() >= MinimumPayload(shape)) return ElementError::kNone;
    switch (shape) {
        case ElementShape::kGuid:
            return ElementError::kShortGuid;
        case ElementShape::kClientId:
            return ElementError::kShortClientId;
        default:
            return ElementError::kShortNumber;
    }
}

// Every child of a container lies wholly inside it; so, in turn, do their children.
ElementError CheckChildren(std::span<const uint8_t> payload, int depth) {
    if (depth > kMaxElementDepth) return ElementError::kTooDeep;
    CByteReader reader(payload);
    while (reader.Remaining() > 0) {
        uint32_t tag = 0;
        uint32_t length = 0;
        if (reader.Remaining() < kElementHeaderSize) return ElementError::kShortChildHeader;
        reader.ReadU32(tag);
        reader.ReadU32(length);
        std::span<const uint8_t> child;
        if (!reader.Take(length, child)) return ElementError::kChildPastParent;
        const ElementError error = CheckElement(tag, child, depth);
        if (error != ElementError::kNone) return error;
    }
    return ElementError::kNone;
}

}  // namespace

const char* ElementErrorName(ElementError error) {
    switch (error) {
        case ElementError::kNone:
            return "none";
        case ElementError::kTooLarge:
            return "too large";
        case ElementError::kShortStream:
            return "short stream";
        case ElementError::kZeroRootTag:
            return "zero root tag";
        case ElementError::kRootPastEnd:
            return "root past end";
        case ElementError::kShortChildHeader:
            return "short child header";
        case ElementError::kChildPastParent:
            return "child past parent";
        case ElementError::kTooDeep:
            return "too deep";
        case ElementError::kShortNumber:
            return "short number";
        case ElementError::kShortGuid:
            return "short guid";
        case ElementError::kShortClientId:
            return "short client id";
    }
    return "unknown";
}

ElementError CReadElement::Parse(std::span<const uint8_t> stream, CReadElement& root) {
    root = CReadElement();
    if (stream.size() > kMaxStreamBytes) return ElementError::kTooLarge;
    CByteReader reader(stream);
    uint32_t tag = 0;
    uint32_t length = 0;
    if (!reader.ReadU32(tag) || !reader.ReadU32(length)) return ElementError::kShortStream;
    if (tag == ElementTag::kAbsent) return ElementError::kZeroRootTag;
    std::span<const uint8_t> payload;
    if (!reader.Take(length, payload)) return ElementError::kRootPastEnd;
    const ElementError error = CheckChildren(payload, 1);
    if (error == ElementError::kNone) root = CReadElement(tag, payload);
    return error;
}

CReadElement CReadElement::FindChild(uint32_t tag, size_t k) const {
    CElementCursor cursor(*this);
    CReadElement child;
    while (cursor.Next(tag, child)) {
        if (k-- == 0) return child;
    }
    return CReadElement();
}

std::optional<uint32_t> CReadElement::ReadDword() const {
    uint32_t value = 0;
    if (!IsPresent() || !CByteReader(GetPayload()).ReadU32(value)) return std::nullopt;
    return value;
}

std::optional<int32_t> CReadElement::ReadInt() const {
    const auto value = ReadDword();
    if (!value) return std::nullopt;
    return static_cast<int32_t>(*value);
}

std::optional<float> CReadElement::ReadFloat() const {
    const auto value = ReadDword();
    if (!value) return std::nullopt;
    return std::bit_cast<float>(*value);
}

std::optional<std::string> CReadElement::ReadText() const {
    if (!IsPresent()) return std::nullopt;
    return utf16text::ReadUtf16LE(GetPayload());
}

std::optional<_GUID> CReadElement::ReadGuid() const {
    _GUID guid;
    if (!IsPresent() || !CByteReader(GetPayload()).ReadInto(guid.bytes.data(), guid.bytes.size())) {
        return std::nullopt;
    }
    return guid;
}

std::optional<tagCLIENTID> CReadElement::ReadClientId() const {
    tagCLIENTID id;
    if (!IsPresent() || !CByteReader(GetPayload()).ReadInto(id.abMac.data(), id.abMac.size())) {
        return std::nullopt;
    }
    return id;
}

bool CElementCursor::Next(CReadElement& child) {
    CByteReader reader(m_payload.subspan(m_offset));
    uint32_t tag = 0;
    uint32_t length = 0;
    std::span<const uint8_t> payload;
    // Parse has checked the tree; a view that fails here simply ends the walk.
    if (!reader.ReadU32(tag) || !reader.ReadU32(length) || !reader.Take(length, payload)) {
        m_offset = m_payload.size();
        return false;
    }
    m_offset += reader.Position();
    child = CReadElement(tag, payload);
    return true;
}

bool CElementCursor::Next(uint32_t tag, CReadElement& child) {
    CReadElement next;
    while (Next(next)) {
        if (next.GetTag() == tag) {
            child = next;
            return true;
        }
    }
    return false;
}
