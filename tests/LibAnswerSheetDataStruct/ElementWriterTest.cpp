// The element builders against the hand-written golden vectors.
#include <gtest/gtest.h>

#include "Library/LibAnswerSheetDataStruct/BufferElement.h"
#include "tests/LibAnswerSheetDataStruct/GoldenVectors.h"
#include "tests/LibAnswerSheetDataStruct/TestBytes.h"

using astest::Vec;
using namespace ElementTag;

namespace {

// Description 2 { 3, 4, 5, 6, 7 } as a sheet with this name and question count writes it.
void AddDescription(CByteBufferElement& parent, const std::string& name, uint32_t questions) {
    CExpandedBufferElement description(kDescription);
    description.AddElement(CStringElement(kQuizName, name));
    description.AddElement(CDwordElement(kImageCount, 0));
    description.AddElement(CDwordElement(kQuestionCount, questions));
    description.AddElement(CIntElement(kNumberType, 0));
    description.AddElement(CIntElement(kDuration, 10));
    parent.AddElement(description);
}

void AddPosition(CByteBufferElement& parent, int16_t x, int16_t y) {
    CExpandedBufferElement position(kPosition);
    position.AddElement(CDwordElement(kPositionX, static_cast<uint32_t>(int32_t{x})));
    position.AddElement(CDwordElement(kPositionY, static_cast<uint32_t>(int32_t{y})));
    parent.AddElement(position);
}

}  // namespace

struct TextCase {
    const char* name;
    std::string text;
    std::vector<uint8_t> payload;
};

TEST(ElementWriter, TextPayloadIsTwiceTheUtf8LengthPlusTerminator) {
    const TextCase cases[] = {
        {"ab", "ab", {0x61, 0x00, 0x62, 0x00, 0x00, 0x00}},
        {"empty", "", {0x00, 0x00}},
        {"three_byte_char", "\xE2\x82\xAC", {0xAC, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"surrogate_pair",
         "\xF0\x9F\x98\x80",
         {0x3D, 0xD8, 0x00, 0xDE, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"ends_at_zero_byte", std::string("a\0b", 3), {0x61, 0x00, 0x00, 0x00}},
        {"ill_formed_stops",
         "a\xC0\x80z",
         {0x61, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        CStringElement element(kQuizName, c.text);
        EXPECT_EQ(element.GetLength(), c.payload.size());
        const std::vector<uint8_t> bytes = Vec(element.ToByteBuffer());
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.end()), c.payload);
    }
    EXPECT_EQ(Vec(CStringElement(kQuizName, "ab").ToByteBuffer()), Vec(golden::kTextAb));
}

TEST(ElementWriter, NumbersAreLittleEndianAndPositionsKeepTheirSign) {
    CExpandedBufferElement question(kQuestion);
    AddPosition(question, -3, 5);
    const std::vector<uint8_t> bytes = Vec(question.ToByteBuffer());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.end()), Vec(golden::kPosition));

    EXPECT_EQ(Vec(CFloatElement(kFullScore, 1.0f).ToByteBuffer()),
              (std::vector<uint8_t>{0x0F, 0, 0, 0, 4, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(Vec(CIntElement(kQuestionIndex, -2).ToByteBuffer()),
              (std::vector<uint8_t>{0x0D, 0, 0, 0, 4, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Vec(CDwordElement(kQuestionKind, 0x01020304).ToByteBuffer()),
              (std::vector<uint8_t>{0x0E, 0, 0, 0, 4, 0, 0, 0, 0x04, 0x03, 0x02, 0x01}));
}

TEST(ElementWriter, ContainerLengthCountsChildHeaders) {
    CExpandedBufferElement pair(kPosition);
    pair.AddElement(CDwordElement(kPositionX, 1));
    pair.AddElement(CDwordElement(kPositionY, 2));
    EXPECT_EQ(pair.GetLength(), 24u);

    CExpandedBufferElement parent(kQuestion);
    parent.AddElement(CIntElement(kQuestionIndex, 0));
    const uint32_t before = parent.GetLength();
    parent.AddElement(pair);
    EXPECT_EQ(parent.GetLength() - before, 32u);

    const CByteBuffer childless = CExpandedBufferElement(kAnswers).ToByteBuffer();
    EXPECT_EQ(Vec(childless), (std::vector<uint8_t>{23, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ElementWriter, ChildChangedAfterAddingLeavesParentConsistent) {
    CExpandedBufferElement parent(kAnswer);
    CExpandedBufferElement child(kPosition);
    child.AddElement(CDwordElement(kPositionX, 7));
    parent.AddElement(child);
    child.AddElement(CDwordElement(kPositionY, 9));  // too late: the parent keeps what it took

    EXPECT_EQ(parent.GetLength(), 20u);
    const std::vector<uint8_t> bytes = Vec(parent.ToByteBuffer());
    EXPECT_EQ(bytes, (std::vector<uint8_t>{24, 0, 0, 0, 20, 0, 0, 0,  // 24
                                           16, 0, 0, 0, 12, 0, 0, 0,  // 16 as it was added
                                           17, 0, 0, 0, 4,  0, 0, 0, 7, 0, 0, 0}));
}

TEST(ElementWriter, OwnedDataIsTakenOverAndCopiedDataIsCopied) {
    auto bytes = std::make_unique<uint8_t[]>(3);
    bytes[0] = 1;
    bytes[1] = 2;
    bytes[2] = 3;
    CByteBuffer owned(std::move(bytes), 3);
    CByteBufferElement image(kPaperImage);
    EXPECT_TRUE(image.AddData(std::move(owned)));
    EXPECT_TRUE(owned.IsEmpty());

    uint8_t copied[] = {4, 5};
    EXPECT_TRUE(image.AddData(copied));
    copied[0] = 0xEE;
    EXPECT_EQ(Vec(image.ToByteBuffer()),
              (std::vector<uint8_t>{10, 0, 0, 0, 5, 0, 0, 0, 1, 2, 3, 4, 5}));
}

TEST(ElementWriter, BuildsTheGoldenStreamsByHand) {
    {
        SCOPED_TRACE("empty paper, 82 bytes");
        CExpandedBufferElement paper(kQuizPaper);
        AddDescription(paper, "", 0);
        paper.AddElement(CExpandedBufferElement(kContent));
        EXPECT_EQ(Vec(paper.ToByteBuffer()), Vec(golden::kEmptyPaper));
    }
    {
        SCOPED_TRACE("invalid one answer, 20 bytes");
        CExpandedBufferElement answer(kAnswer);
        answer.AddElement(CIntElement(kQuestionIndex, 5));
        EXPECT_EQ(Vec(answer.ToByteBuffer()), Vec(golden::kInvalidOneAnswer));
    }
    {
        SCOPED_TRACE("choice {1, 3}");
        CExpandedBufferElement answer(kAnswer);
        answer.AddElement(CIntElement(kQuestionIndex, 2));
        CByteBufferElement data(kAnswerData);
        const uint8_t positions[] = {1, 0, 0, 0, 3, 0, 0, 0};
        data.AddData(positions);
        answer.AddElement(data);
        EXPECT_EQ(Vec(answer.ToByteBuffer()), Vec(golden::kChoiceOneAnswer));
    }
    {
        SCOPED_TRACE("one choice question");
        CExpandedBufferElement question(kQuestion);
        question.AddElement(CDwordElement(kQuestionIndex, 0));
        question.AddElement(CStringElement(kNumberText, "0"));
        question.AddElement(CStringElement(kExtraText, ""));
        question.AddElement(CDwordElement(kQuestionKind, 0));
        question.AddElement(CFloatElement(kFullScore, 1.0f));
        AddPosition(question, -3, 5);
        question.AddElement(CDwordElement(kChoiceCount, 4));
        CExpandedBufferElement questions(kQuestions);
        questions.AddElement(question);
        CExpandedBufferElement content(kContent);
        content.AddElement(questions);
        CExpandedBufferElement paper(kQuizPaper);
        AddDescription(paper, "ab", 1);
        paper.AddElement(content);
        EXPECT_EQ(Vec(paper.ToByteBuffer()), Vec(golden::kOneChoicePaper));
    }
    {
        SCOPED_TRACE("net send");
        CExpandedBufferElement netSend(kNetSend);
        netSend.AddElement(
            CGuidElement(kTestId, _GUID{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}));
        AddDescription(netSend, "", 0);
        netSend.AddElement(CExpandedBufferElement(kContent));
        EXPECT_EQ(Vec(netSend.ToByteBuffer()), Vec(golden::kNetSendEmptyPaper));
    }
}
