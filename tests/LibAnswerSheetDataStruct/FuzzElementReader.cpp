// Fuzz target: any bytes as an element stream. A stream that opens is walked completely and
// every value is read as its tag says, so every accepted view is exercised.
#include <cstddef>
#include <cstdint>
#include <span>

#include "Library/LibAnswerSheetDataStruct/BufferElement.h"
#include "Library/LibAnswerSheetDataStruct/ReadElement.h"

namespace {

void Visit(const CReadElement& element, int depth) {
    switch (ShapeOfTag(element.GetTag())) {
        case ElementShape::kContainer:
            break;
        case ElementShape::kNumber:
            if (!element.ReadDword() || !element.ReadFloat()) __builtin_trap();
            return;
        case ElementShape::kGuid:
            if (!element.ReadGuid()) __builtin_trap();
            return;
        case ElementShape::kClientId:
            if (!element.ReadClientId()) __builtin_trap();
            return;
        case ElementShape::kText: {
            // What was read is written back as a text element, which must not fail either.
            const std::string text = *element.ReadText();
            CStringElement rewritten(element.GetTag(), text);
            (void)rewritten.ToByteBuffer();
            return;
        }
        case ElementShape::kRaw:
            return;
    }
    if (depth > kMaxElementDepth) __builtin_trap();
    CElementCursor cursor(element);
    CReadElement child;
    size_t count = 0;
    while (cursor.Next(child)) {
        Visit(child, depth + 1);
        ++count;
    }
    // A lookup finds what the walk found (tag 0 reads as absent by definition).
    if (count > 0 && child.GetTag() != ElementTag::kAbsent &&
        !element.FindChild(child.GetTag()).IsPresent()) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CReadElement root;
    if (CReadElement::Parse(std::span<const uint8_t>(data, size), root) != ElementError::kNone) {
        return 0;
    }
    CElementCursor cursor(root);
    CReadElement child;
    while (cursor.Next(child)) Visit(child, 2);
    return 0;
}
