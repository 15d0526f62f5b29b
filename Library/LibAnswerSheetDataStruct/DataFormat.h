// DataFormat: the answer data of completion and essay answers. Any thread; keeps nothing.
#pragma once

#include <string>

#include "Library/LibAnswerSheetDataStruct/ByteBuffer.h"

class DataFormat {
public:
    // The text (up to its first zero byte, n bytes) as UTF-16LE units in a zero-filled buffer
    // of 8 x n bytes; an empty text gives an empty buffer. False, buffer untouched, when
    // 8 x n would exceed the stream limit.
    static bool stringToUtf16ByteBuffer(CByteBuffer& out, const std::string& text);
};
