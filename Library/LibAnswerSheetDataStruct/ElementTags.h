// Tags, value shapes and size limits of the answer-sheet element stream: a tree of elements,
// each an 8-byte little-endian header (tag, payload length) and its payload.
#pragma once

#include <cstdint>

inline constexpr uint32_t kElementHeaderSize = 8;
// The largest stream or file we make or accept; quiz papers with their images stay far below.
inline constexpr uint64_t kMaxStreamBytes = 1ull << 30;
// The deepest real tree is six containers deep (root, 8, 11, 12, 16 and a leaf); anything
// much deeper is damage, and the cap keeps the checking recursion bounded.
inline constexpr int kMaxElementDepth = 16;

namespace ElementTag {
inline constexpr uint32_t kAbsent = 0;  // never written; a reader's "not there"
inline constexpr uint32_t kQuizPaper = 1;
inline constexpr uint32_t kDescription = 2;
inline constexpr uint32_t kQuizName = 3;
inline constexpr uint32_t kImageCount = 4;
inline constexpr uint32_t kQuestionCount = 5;
inline constexpr uint32_t kNumberType = 6;
inline constexpr uint32_t kDuration = 7;
inline constexpr uint32_t kContent = 8;
inline constexpr uint32_t kPaperImages = 9;
inline constexpr uint32_t kPaperImage = 10;
inline constexpr uint32_t kQuestions = 11;
inline constexpr uint32_t kQuestion = 12;
inline constexpr uint32_t kQuestionIndex = 13;
inline constexpr uint32_t kQuestionKind = 14;
inline constexpr uint32_t kFullScore = 15;
inline constexpr uint32_t kPosition = 16;
inline constexpr uint32_t kPositionX = 17;
inline constexpr uint32_t kPositionY = 18;
inline constexpr uint32_t kChoiceCount = 19;
inline constexpr uint32_t kBlankCount = 20;
inline constexpr uint32_t kNumberText = 21;
inline constexpr uint32_t kExtraText = 22;
inline constexpr uint32_t kAnswers = 23;
inline constexpr uint32_t kAnswer = 24;
inline constexpr uint32_t kAnswerData = 25;
inline constexpr uint32_t kNetSend = 26;
inline constexpr uint32_t kTestId = 27;
inline constexpr uint32_t kTestInfo = 29;
inline constexpr uint32_t kTestTime = 30;
inline constexpr uint32_t kTestCostTime = 31;
inline constexpr uint32_t kClassModel = 32;
inline constexpr uint32_t kStudents = 33;
inline constexpr uint32_t kStudent = 34;
inline constexpr uint32_t kStudentName = 35;
inline constexpr uint32_t kStudentCostTime = 37;
inline constexpr uint32_t kClientId = 39;
inline constexpr uint32_t kGradedAnswers = 40;
inline constexpr uint32_t kGradedAnswer = 41;
inline constexpr uint32_t kGivenScore = 42;
}  // namespace ElementTag

// What a tag's payload holds, wherever the tag appears.
enum class ElementShape {
    kContainer,  // child elements back to back
    kNumber,     // 32-bit integer or float: at least 4 bytes
    kGuid,       // at least 16 bytes
    kClientId,   // at least 6 bytes
    kText,       // UTF-16LE, zero-terminated; an odd last byte is not part of it
    kRaw,        // image files, answer data, and tags we do not know
};

constexpr ElementShape ShapeOfTag(uint32_t tag) {
    using namespace ElementTag;
    switch (tag) {
        case kQuizPaper:
        case kDescription:
        case kContent:
        case kPaperImages:
        case kQuestions:
        case kQuestion:
        case kPosition:
        case kAnswers:
        case kAnswer:
        case kNetSend:
        case kTestInfo:
        case kStudents:
        case kStudent:
        case kGradedAnswers:
        case kGradedAnswer:
            return ElementShape::kContainer;
        case kImageCount:
        case kQuestionCount:
        case kNumberType:
        case kDuration:
        case kQuestionIndex:
        case kQuestionKind:
        case kFullScore:
        case kPositionX:
        case kPositionY:
        case kChoiceCount:
        case kBlankCount:
        case kTestCostTime:
        case kStudentCostTime:
        case kGivenScore:
            return ElementShape::kNumber;
        case kTestId:
            return ElementShape::kGuid;
        case kClientId:
            return ElementShape::kClientId;
        case kQuizName:
        case kNumberText:
        case kExtraText:
        case kTestTime:
        case kClassModel:
        case kStudentName:
            return ElementShape::kText;
        default:
            return ElementShape::kRaw;
    }
}

constexpr uint32_t MinimumPayload(ElementShape shape) {
    switch (shape) {
        case ElementShape::kNumber:
            return 4;
        case ElementShape::kGuid:
            return 16;
        case ElementShape::kClientId:
            return 6;
        default:
            return 0;
    }
}
