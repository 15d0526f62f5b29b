// The checked element reader: golden streams read back, children found in order, and
// damaged streams rejected as a whole.
#include <gtest/gtest.h>

#include <vector>

#include "Library/LibAnswerSheetDataStruct/BufferElement.h"
#include "Library/LibAnswerSheetDataStruct/ReadElement.h"
#include "tests/LibAnswerSheetDataStruct/GoldenVectors.h"
#include "tests/LibAnswerSheetDataStruct/TestBytes.h"

using astest::Vec;
using namespace ElementTag;

namespace {

CReadElement ParseOk(std::span<const uint8_t> bytes) {
    CReadElement root;
    const ElementError error = CReadElement::Parse(bytes, root);
    EXPECT_EQ(error, ElementError::kNone);
    return root;
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A header followed by whatever payload bytes the case gives (which may disagree with it).
std::vector<uint8_t> Element(uint32_t tag, uint32_t length, std::vector<uint8_t> payload = {}) {
    std::vector<uint8_t> bytes;
    PutU32(bytes, tag);
    PutU32(bytes, length);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// An element whose header length matches its payload.
std::vector<uint8_t> Wrap(uint32_t tag, std::vector<uint8_t> payload) {
    const auto length = static_cast<uint32_t>(payload.size());
    return Element(tag, length, std::move(payload));
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> bytes;
    for (const auto& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

}  // namespace

TEST(ElementReader, ReadsTheOneChoicePaper) {
    const CReadElement paper = ParseOk(golden::kOneChoicePaper);
    EXPECT_EQ(paper.GetTag(), kQuizPaper);
    const CReadElement description = paper.FindChild(kDescription);
    EXPECT_EQ(description.FindChild(kQuizName).ReadText(), "ab");
    EXPECT_EQ(description.FindChild(kQuestionCount).ReadDword(), 1u);
    EXPECT_EQ(description.FindChild(kDuration).ReadInt(), 10);

    const CReadElement question =
        paper.FindChild(kContent).FindChild(kQuestions).FindChild(kQuestion);
    EXPECT_EQ(question.FindChild(kQuestionIndex).ReadDword(), 0u);
    EXPECT_EQ(question.FindChild(kNumberText).ReadText(), "0");
    EXPECT_EQ(question.FindChild(kExtraText).ReadText(), "");
    EXPECT_EQ(question.FindChild(kQuestionKind).ReadDword(), 0u);
    EXPECT_EQ(question.FindChild(kFullScore).ReadFloat(), 1.0f);
    const CReadElement position = question.FindChild(kPosition);
    EXPECT_EQ(static_cast<int16_t>(*position.FindChild(kPositionX).ReadDword()), -3);
    EXPECT_EQ(static_cast<int16_t>(*position.FindChild(kPositionY).ReadDword()), 5);
    EXPECT_EQ(question.FindChild(kChoiceCount).ReadDword(), 4u);
    EXPECT_FALSE(question.FindChild(kBlankCount).IsPresent());
    EXPECT_FALSE(paper.FindChild(kContent).FindChild(kPaperImages).IsPresent());
}

TEST(ElementReader, ReadsIdsScoresAndAnswerData) {
    const CReadElement netSend = ParseOk(golden::kNetSendEmptyPaper);
    EXPECT_EQ(netSend.FindChild(kTestId).ReadGuid(),
              (_GUID{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}));
    EXPECT_EQ(netSend.FindChild(kContent).GetLength(), 0u);

    const CReadElement graded = ParseOk(golden::kGradedAnswers).FindChild(kGradedAnswer);
    EXPECT_EQ(graded.FindChild(kStudentName).ReadText(), "ab");
    EXPECT_EQ(graded.FindChild(kClientId).ReadClientId(),
              (tagCLIENTID{{0x02, 0x11, 0x22, 0x33, 0x44, 0x55}}));
    EXPECT_EQ(graded.FindChild(kGivenScore).ReadFloat(), 2.5f);
    EXPECT_EQ(graded.FindChild(kAnswerData).ReadInt(), 1);

    const CReadElement choice = ParseOk(golden::kChoiceOneAnswer);
    EXPECT_EQ(Vec(choice.FindChild(kAnswerData).GetPayload()),
              (std::vector<uint8_t>{1, 0, 0, 0, 3, 0, 0, 0}));
    EXPECT_FALSE(ParseOk(golden::kInvalidOneAnswer).FindChild(kAnswerData).IsPresent());
}

TEST(ElementReader, AbsentElementsReadAsNothing) {
    const CReadElement content = ParseOk(golden::kEmptyPaper).FindChild(kContent);
    EXPECT_TRUE(content.IsPresent());
    const CReadElement missing = content.FindChild(kQuestions);
    EXPECT_FALSE(missing.IsPresent());
    EXPECT_EQ(missing.GetTag(), 0u);
    EXPECT_EQ(missing.GetLength(), 0u);
    EXPECT_TRUE(missing.GetPayload().empty());
    EXPECT_FALSE(missing.ReadDword());
    EXPECT_FALSE(missing.ReadText());
    EXPECT_FALSE(missing.ReadGuid());
    EXPECT_FALSE(missing.ReadClientId());
    EXPECT_FALSE(missing.FindChild(kQuestion).IsPresent());
}

TEST(ElementReader, RepeatedChildrenAreVisitedInOrder) {
    CExpandedBufferElement answers(kAnswers);
    for (int32_t index : {4, 9, 2}) {
        CExpandedBufferElement answer(kAnswer);
        answer.AddElement(CIntElement(kQuestionIndex, index));
        answers.AddElement(answer);
        answers.AddElement(CDwordElement(99, 0));  // an unknown tag between them is skipped
    }
    const CByteBuffer stream = answers.ToByteBuffer();
    const CReadElement root = ParseOk(stream.GetBytes());

    std::vector<int32_t> seen;
    CElementCursor cursor(root);
    CReadElement answer;
    while (cursor.Next(kAnswer, answer))
        seen.push_back(*answer.FindChild(kQuestionIndex).ReadInt());
    EXPECT_EQ(seen, (std::vector<int32_t>{4, 9, 2}));
    EXPECT_FALSE(cursor.Next(answer));

    EXPECT_EQ(root.FindChild(kAnswer, 1).FindChild(kQuestionIndex).ReadInt(), 9);
    EXPECT_FALSE(root.FindChild(kAnswer, 3).IsPresent());
}

struct AcceptedCase {
    const char* name;
    std::vector<uint8_t> stream;
    uint32_t tag;  // the root's child to read as text or number
    std::string text;
    std::optional<uint32_t> number;
};

TEST(ElementReader, LenientCasesReadWithoutOverrun) {
    const AcceptedCase cases[] = {
        {"odd text length: the last byte is ignored",
         Wrap(kAnswer, Wrap(kStudentName, {0x61, 0x00, 0x62, 0x00, 0x63})),
         kStudentName,
         "ab",
         {}},
        {"text without a terminator ends with its payload",
         Wrap(kAnswer, Wrap(kStudentName, {0x61, 0x00, 0x62, 0x00})),
         kStudentName,
         "ab",
         {}},
        {"text stops at its first zero unit",
         Wrap(kAnswer, Wrap(kStudentName, {0x61, 0x00, 0x00, 0x00, 0x62, 0x00})),
         kStudentName,
         "a",
         {}},
        {"surrogate pair",
         Wrap(kAnswer, Wrap(kStudentName, {0x3D, 0xD8, 0x00, 0xDE})),
         kStudentName,
         "\xF0\x9F\x98\x80",
         {}},
        {"a longer number reads its first four bytes",
         Wrap(kAnswer, Wrap(kQuestionIndex, {7, 0, 0, 0, 0xAA, 0xBB})), kQuestionIndex, "", 7u},
        {"an unknown tag may have any length", Wrap(kAnswer, Wrap(36, {1})), 36, "", {}},
        {"bytes after the root are not looked at",
         Cat({Wrap(kAnswer, Wrap(kQuestionIndex, {3, 0, 0, 0})), {0xFF, 0xFF, 0xFF}}),
         kQuestionIndex, "", 3u},
    };
    for (const AcceptedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CReadElement child = ParseOk(c.stream).FindChild(c.tag);
        ASSERT_TRUE(child.IsPresent());
        if (ShapeOfTag(c.tag) == ElementShape::kText) {
            EXPECT_EQ(child.ReadText(), c.text);
        }
        if (c.number) {
            EXPECT_EQ(child.ReadDword(), c.number);
        }
    }
}

struct RejectedCase {
    const char* name;
    std::vector<uint8_t> stream;
    ElementError error;
};

std::vector<uint8_t> Nested(int depth) {
    std::vector<uint8_t> bytes = Wrap(kPositionX, {0, 0, 0, 0});
    for (int i = 0; i < depth; ++i) bytes = Wrap(kPosition, bytes);
    return bytes;
}

TEST(ElementReader, DamagedStreamsAreRejectedWhole) {
    std::vector<uint8_t> damagedDeep = Vec(golden::kOneChoicePaper);
    damagedDeep[damagedDeep.size() - 8] = 2;  // the last element (19) claims only 2 bytes

    const RejectedCase cases[] = {
        {"nothing", {}, ElementError::kShortStream},
        {"short root header", {24, 0, 0, 0, 0, 0, 0}, ElementError::kShortStream},
        {"root tag 0", Element(0, 0), ElementError::kZeroRootTag},
        {"root past the buffer", Element(kAnswer, 12, {13, 0, 0, 0, 4, 0, 0, 0}),
         ElementError::kRootPastEnd},
        {"root length 0xFFFFFFF8", Element(kAnswer, 0xFFFFFFF8, std::vector<uint8_t>(64)),
         ElementError::kRootPastEnd},
        {"child past its parent though inside the buffer",
         Cat({Element(kAnswer, 12), Element(kQuestionIndex, 8, std::vector<uint8_t>(8))}),
         ElementError::kChildPastParent},
        {"child length 0xFFFFFFF8 (8 + length wraps to 0)",
         Wrap(kAnswer, Cat({Wrap(kQuestionIndex, {1, 0, 0, 0}), Element(99, 0xFFFFFFF8)})),
         ElementError::kChildPastParent},
        {"partial child header", Wrap(kAnswer, {13, 0, 0, 0}), ElementError::kShortChildHeader},
        {"short u32", Wrap(kAnswer, Wrap(kQuestionIndex, {1, 0})), ElementError::kShortNumber},
        {"short float", Wrap(kGradedAnswer, Wrap(kGivenScore, {0, 0, 0})),
         ElementError::kShortNumber},
        {"short GUID", Wrap(kNetSend, Wrap(kTestId, std::vector<uint8_t>(15))),
         ElementError::kShortGuid},
        {"short client id",
         Wrap(kGradedAnswers, Wrap(kGradedAnswer, Wrap(kClientId, {1, 2, 3, 4, 5}))),
         ElementError::kShortClientId},
        {"damage deep inside a paper", damagedDeep, ElementError::kShortNumber},
        {"containers nested too deep", Wrap(kAnswer, Nested(kMaxElementDepth + 1)),
         ElementError::kTooDeep},
    };
    for (const RejectedCase& c : cases) {
        SCOPED_TRACE(c.name);
        CReadElement root = ParseOk(golden::kEmptyPaper);
        EXPECT_EQ(CReadElement::Parse(c.stream, root), c.error);
        EXPECT_FALSE(root.IsPresent());
    }
    // The deepest real tree is well inside the cap.
    CReadElement root;
    EXPECT_EQ(CReadElement::Parse(Wrap(kAnswer, Nested(kMaxElementDepth - 1)), root),
              ElementError::kNone);
}
