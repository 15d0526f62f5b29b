// The stream readers: round trips through the writers, the value checks made at read time,
// and the graded answers of a result.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <filesystem>

#include "Library/LibAnswerSheetDataStruct/AnswerSheetStream.h"
#include "Library/LibAnswerSheetDataStruct/DataFormat.h"
#include "Library/LibAnswerSheetDataStruct/QuestionFactory.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "tests/LibAnswerSheetDataStruct/GoldenVectors.h"
#include "tests/LibAnswerSheetDataStruct/TempDocuments.h"
#include "tests/LibAnswerSheetDataStruct/TestBytes.h"

using astest::Vec;
using namespace ElementTag;

namespace stream_reader_test {

QuestionPtr Question(QUESTION_TYPE type, int32_t index) {
    return QuestionPtr(CreateQuestionInstance(type, index));
}

CReadElement Open(const CByteBuffer& stream) {
    CReadElement root;
    EXPECT_EQ(CReadElement::Parse(stream.GetBytes(), root), ElementError::kNone);
    return root;
}

// A paper of one question: 1 { 2 {}, 8 { 11 { 12 { 13 = 0, 14 = kind, countTag = count } } } },
// and an answers stream 23 { 24 { 13 = 0, 25 = data } }.
struct OneQuestion {
    CByteBuffer paper;
    CByteBuffer answers;
};
OneQuestion MakeOneQuestion(uint32_t kind, uint32_t countTag, uint32_t count,
                            const std::vector<uint8_t>& data) {
    CExpandedBufferElement question(kQuestion);
    question.AddElement(CDwordElement(kQuestionIndex, 0));
    question.AddElement(CDwordElement(kQuestionKind, kind));
    if (countTag != 0) question.AddElement(CDwordElement(countTag, count));
    CExpandedBufferElement questions(kQuestions);
    questions.AddElement(question);
    CExpandedBufferElement content(kContent);
    content.AddElement(questions);
    CExpandedBufferElement paper(kQuizPaper);
    paper.AddElement(CExpandedBufferElement(kDescription));
    paper.AddElement(content);
    CByteBufferElement payload(kAnswerData);
    payload.AddData(data);
    CExpandedBufferElement answer(kAnswer);
    answer.AddElement(CIntElement(kQuestionIndex, 0));
    answer.AddElement(payload);
    CExpandedBufferElement answers(kAnswers);
    answers.AddElement(answer);
    return {paper.ToByteBuffer(), answers.ToByteBuffer()};
}

std::vector<uint8_t> Int32s(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> bytes;
    for (int32_t v : values) {
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(v >> (8 * b)));
    }
    return bytes;
}

class StreamReader : public astest::TempDocumentsTest {};

TEST_F(StreamReader, PaperAndAnswersOfEveryKindSurviveTheRoundTrip) {
    CAnswerSheet sheet;
    sheet.SetName("Quiz \xC3\xBC");
    sheet.SetDuration(30);
    sheet.SetPapers({WriteFile("p1.png", std::vector<uint8_t>{1, 2, 3}),
                     WriteFile("p2.png", std::vector<uint8_t>{4})});
    QuestionPtr choice = Question(QUESTION_TYPE_CHOICE, 0);
    choice->ToChoiceQuestion()->SetChoiceCount(5);
    choice->GetAnswer()->ToChoiceAnswer()->SetChoiceIndex({0, 4});
    choice->m_ptPosition.x = -7;
    choice->m_ptPosition.y = 12;
    choice->m_fScore = 2.5f;
    QuestionPtr trueFalse = Question(QUESTION_TYPE_TRUE_FALSE, 1);
    trueFalse->GetAnswer()->ToTrueFalseAnswer()->SetAnswer(CTrueFalseAnswer::AV_CORRECT);
    QuestionPtr completion = Question(QUESTION_TYPE_COMPLETION, 2);
    completion->ToCompletionQuestion()->SetBlankCount(3);
    completion->GetAnswer()->ToCompletionAnswer()->SetAnswer(
        CCompletionAnswer::AnswerItemToAnswerString({"x", "", "z"}));
    completion->m_strExtra = "extra";
    QuestionPtr essay = Question(QUESTION_TYPE_ESSAY, 3);
    essay->GetAnswer()->ToEssayAnswer()->SetAnswer("long \xE2\x82\xAC text");
    QuestionPtr handwriting = Question(QUESTION_TYPE_HANDWRITING, 4);
    handwriting->GetAnswer()->ToHandWritingAnswer()->SetAnswer(
        WriteFile("ink.png", std::vector<uint8_t>{9, 8, 7}));
    sheet.SetQuestions({choice, trueFalse, completion, essay, handwriting});

    CByteBuffer paperStream, answersStream, netSend;
    ASSERT_TRUE(CAnswerSheetStream::ToStream_QuizPaper(paperStream, sheet));
    ASSERT_TRUE(CAnswerSheetStream::ToStream_QuizAnswers(answersStream, sheet));
    const CReadElement paper = Open(paperStream);
    _GUID id;
    id.bytes.fill(0x5A);
    CAnswerSheetStream::ToStream_QuizNetSend(netSend, id, paper.FindChild(kDescription),
                                             paper.FindChild(kContent));

    _GUID readId;
    CAnswerSheet received;
    ASSERT_TRUE(CAnswerSheetStream::FromStream_QuizNetSend(readId, received, Open(netSend), 3));
    EXPECT_EQ(readId, id);
    EXPECT_EQ(received.GetName(), sheet.GetName());
    EXPECT_EQ(received.GetDuration(), 30u);
    ASSERT_EQ(received.GetPapers().size(), 2u);
    EXPECT_EQ(ReadFile(received.GetPapers()[0]), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(ReadFile(received.GetPapers()[1]), (std::vector<uint8_t>{4}));
    ASSERT_EQ(received.GetQuestionCount(), 5u);
    const AQuestion* readChoice = received.GetQuestion(0);
    EXPECT_EQ(readChoice->ToChoiceQuestion()->GetChoiceCount(), 5);
    EXPECT_EQ(readChoice->m_ptPosition.x, -7);
    EXPECT_EQ(readChoice->m_ptPosition.y, 12);
    EXPECT_EQ(readChoice->m_fScore, 2.5f);
    EXPECT_EQ(received.GetQuestion(2)->ToCompletionQuestion()->GetBlankCount(), 3);
    EXPECT_EQ(received.GetQuestion(2)->m_strExtra, "extra");
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(received.GetQuestion(static_cast<int>(i))->GetType(),
                  sheet.GetQuestion(static_cast<int>(i))->GetType());
        EXPECT_FALSE(received.GetQuestion(static_cast<int>(i))->GetAnswer()->IsValid()) << i;
    }

    CAnswerSheet answered;
    ASSERT_TRUE(CAnswerSheetStream::FromStream_Quiz(answered, paper.FindChild(kDescription),
                                                    paper.FindChild(kContent), Open(answersStream),
                                                    3));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(answered.GetQuestion(i)->GetAnswer()->Equal(sheet.GetQuestion(i)->GetAnswer()));
    }
    // The drawing came back as a new file in the image folder.
    EXPECT_NE(answered.GetQuestion(4)->GetAnswer()->ToHandWritingAnswer()->GetAnswer(),
              handwriting->GetAnswer()->ToHandWritingAnswer()->GetAnswer());
}

TEST_F(StreamReader, ReadingTwiceWritesThePaperImagesTwice) {
    CAnswerSheet sheet;
    sheet.SetPapers({WriteFile("p1.png", std::vector<uint8_t>{1})});
    CByteBuffer stream;
    ASSERT_TRUE(CAnswerSheetStream::ToStream_QuizPaper(stream, sheet));
    const CReadElement paper = Open(stream);
    CAnswerSheet first, second;
    ASSERT_TRUE(CAnswerSheetStream::FromStream_Quiz(first, paper.FindChild(kDescription),
                                                    paper.FindChild(kContent), {}, 3));
    ASSERT_TRUE(CAnswerSheetStream::FromStream_Quiz(second, paper.FindChild(kDescription),
                                                    paper.FindChild(kContent), {}, 3));
    EXPECT_NE(first.GetPapers(), second.GetPapers());
    EXPECT_EQ(ImageFileCount(), 2u);
}

TEST_F(StreamReader, QuestionsTheViewsCannotShowRejectTheStream) {
    struct Case {
        const char* name;
        uint32_t kind, countTag, count;
        bool accepted;
    } cases[] = {
        {"choice of 1", QUESTION_TYPE_CHOICE, kChoiceCount, 1, true},
        {"choice of 8", QUESTION_TYPE_CHOICE, kChoiceCount, 8, true},
        {"choice of 0", QUESTION_TYPE_CHOICE, kChoiceCount, 0, false},
        {"choice of 9", QUESTION_TYPE_CHOICE, kChoiceCount, 9, false},
        {"choice of 0xFFFFFFFF", QUESTION_TYPE_CHOICE, kChoiceCount, 0xFFFFFFFF, false},
        {"choice without count", QUESTION_TYPE_CHOICE, 0, 0, false},
        {"blanks 1", QUESTION_TYPE_COMPLETION, kBlankCount, 1, true},
        {"blanks 100", QUESTION_TYPE_COMPLETION, kBlankCount, 100, true},
        {"blanks 0", QUESTION_TYPE_COMPLETION, kBlankCount, 0, false},
        {"blanks 101", QUESTION_TYPE_COMPLETION, kBlankCount, 101, false},
        {"blanks 2^31", QUESTION_TYPE_COMPLETION, kBlankCount, 0x80000000, false},
        {"essay", QUESTION_TYPE_ESSAY, 0, 0, true},
        {"handwriting", QUESTION_TYPE_HANDWRITING, 0, 0, true},
        {"kind 4", 4, 0, 0, false},
        {"kind 6", 6, 0, 0, false},
        {"kind 10000", 10000, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OneQuestion stream = MakeOneQuestion(c.kind, c.countTag, c.count, {});
        const CReadElement paper = Open(stream.paper);
        CAnswerSheet sheet;
        EXPECT_EQ(
            CAnswerSheetStream::FromStream_Quiz(sheet, paper.FindChild(kDescription),
                                                paper.FindChild(kContent), Open(stream.answers), 3),
            c.accepted);
        EXPECT_EQ(sheet.GetQuestionCount(), c.accepted ? 1u : 0u);
    }
}

TEST_F(StreamReader, AnswerValuesAreFittedToTheirQuestion) {
    using Items = std::vector<std::string>;
    const auto blanks = [](const Items& items) {
        return CCompletionAnswer::AnswerItemToAnswerString(items);
    };
    const auto text = [](const std::string& s) {
        CByteBuffer out;
        DataFormat::stringToUtf16ByteBuffer(out, s);
        return Vec(out);
    };
    struct Case {
        const char* name;
        uint32_t kind, countTag, count;
        std::vector<uint8_t> data;
        std::string expected;  // the answer's ToString-free view: positions, value or text
    } cases[] = {
        {"positions kept", QUESTION_TYPE_CHOICE, kChoiceCount, 4, Int32s({0, 3}), "0,3"},
        {"outside the choices", QUESTION_TYPE_CHOICE, kChoiceCount, 4, Int32s({0, 2, 5}), "0,2"},
        {"negative", QUESTION_TYPE_CHOICE, kChoiceCount, 4, Int32s({-1, 1}), "1"},
        {"repeated", QUESTION_TYPE_CHOICE, kChoiceCount, 4, Int32s({1, 1, 2}), "1,2"},
        {"descending", QUESTION_TYPE_CHOICE, kChoiceCount, 8, Int32s({3, 1, 4}), "3,4"},
        {"ten bytes", QUESTION_TYPE_CHOICE, kChoiceCount, 4, {1, 0, 0, 0, 2, 0, 0, 0, 9, 9}, "1,2"},
        {"nine positions", QUESTION_TYPE_CHOICE, kChoiceCount, 8,
         Int32s({0, 1, 2, 3, 4, 5, 6, 7, 7}), ""},
        {"true", QUESTION_TYPE_TRUE_FALSE, 0, 0, Int32s({0}), "0"},
        {"false", QUESTION_TYPE_TRUE_FALSE, 0, 0, Int32s({1}), "1"},
        {"neither", QUESTION_TYPE_TRUE_FALSE, 0, 0, Int32s({2}), "2"},
        {"value 7", QUESTION_TYPE_TRUE_FALSE, 0, 0, Int32s({7}), "2"},
        {"value -1", QUESTION_TYPE_TRUE_FALSE, 0, 0, Int32s({-1}), "2"},
        {"too many blanks", QUESTION_TYPE_COMPLETION, kBlankCount, 2, text(blanks({"a", "b", "c"})),
         blanks({"a", "b"})},
        {"too few blanks", QUESTION_TYPE_COMPLETION, kBlankCount, 3, text("a"),
         blanks({"a", "", ""})},
        {"blanks as many", QUESTION_TYPE_COMPLETION, kBlankCount, 2, text(blanks({"", "b"})),
         blanks({"", "b"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OneQuestion stream = MakeOneQuestion(c.kind, c.countTag, c.count, c.data);
        const CReadElement paper = Open(stream.paper);
        CAnswerSheet sheet;
        ASSERT_TRUE(CAnswerSheetStream::FromStream_Quiz(sheet, paper.FindChild(kDescription),
                                                        paper.FindChild(kContent),
                                                        Open(stream.answers), 3));
        const AAnswer* answer = sheet.GetQuestion(0)->GetAnswer();
        std::string seen;
        if (const auto* choice =
                c.kind == QUESTION_TYPE_CHOICE ? answer->ToChoiceAnswer() : nullptr) {
            for (int32_t p : choice->GetChoiceIndex())
                seen += (seen.empty() ? "" : ",") + std::to_string(p);
        } else if (c.kind == QUESTION_TYPE_TRUE_FALSE) {
            seen = std::to_string(answer->ToTrueFalseAnswer()->GetAnswer());
        } else {
            seen = answer->ToCompletionAnswer()->GetAnswer();
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(StreamReader, AnswersForMissingQuestionsAreSkippedAndAbsentDataIsEmpty) {
    QuestionPtr essay = Question(QUESTION_TYPE_ESSAY, 3);
    essay->GetAnswer()->ToEssayAnswer()->SetAnswer("old");
    CAnswerSheet sheet;
    sheet.SetQuestions({essay});
    CByteBuffer paperStream;
    ASSERT_TRUE(CAnswerSheetStream::ToStream_QuizPaper(paperStream, sheet));
    CExpandedBufferElement noData(kAnswer), elsewhere(kAnswer), answers(kAnswers);
    noData.AddElement(CIntElement(kQuestionIndex, 3));
    elsewhere.AddElement(CIntElement(kQuestionIndex, 9));
    answers.AddElement(elsewhere);
    answers.AddElement(noData);
    const CByteBuffer answersStream = answers.ToByteBuffer();
    const CReadElement paper = Open(paperStream);
    CAnswerSheet read;
    ASSERT_TRUE(CAnswerSheetStream::FromStream_Quiz(
        read, paper.FindChild(kDescription), paper.FindChild(kContent), Open(answersStream), 3));
    ASSERT_EQ(read.GetQuestionCount(), 1u);
    EXPECT_FALSE(read.GetQuestion(0)->GetAnswer()->IsValid());
}

TEST_F(StreamReader, NetSendNeedsItsRootAndTestId) {
    _GUID id;
    id.bytes.fill(7);
    CAnswerSheet sheet;
    CReadElement paper;
    ASSERT_EQ(CReadElement::Parse(golden::kEmptyPaper, paper), ElementError::kNone);
    EXPECT_FALSE(CAnswerSheetStream::FromStream_QuizNetSend(id, sheet, paper, 3));
    CExpandedBufferElement noId(kNetSend);
    noId.AddElement(CExpandedBufferElement(kDescription));
    const CByteBuffer stream = noId.ToByteBuffer();
    EXPECT_FALSE(CAnswerSheetStream::FromStream_QuizNetSend(id, sheet, Open(stream), 3));
    EXPECT_EQ(id.bytes[0], 7);
}

TEST_F(StreamReader, GradedAnswersNeedTheirQuestion) {
    CReadElement graded;
    ASSERT_EQ(CReadElement::Parse(golden::kGradedAnswers, graded), ElementError::kNone);
    CAnswerSheet sheet;
    sheet.SetQuestions({Question(QUESTION_TYPE_TRUE_FALSE, 0)});
    std::vector<StudentAnswerPtr> answers;
    ASSERT_TRUE(CAnswerSheetStream::FromStream_StudentAnswersInfo(answers, sheet, graded));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->GetStudentName(), "ab");
    EXPECT_EQ(answers[0]->GetClientID().abMac,
              (std::array<uint8_t, 6>{2, 0x11, 0x22, 0x33, 0x44, 0x55}));
    EXPECT_EQ(answers[0]->GetScore(), 2.5f);
    EXPECT_EQ(answers[0]->GetAnswer()->ToTrueFalseAnswer()->GetAnswer(),
              CTrueFalseAnswer::AV_WRONG);

    CAnswerSheet other;
    other.SetQuestions({Question(QUESTION_TYPE_TRUE_FALSE, 9)});
    EXPECT_FALSE(CAnswerSheetStream::FromStream_StudentAnswersInfo(answers, other, graded));
    EXPECT_TRUE(answers.empty());
}

TEST_F(StreamReader, DrawingsAreKeptWhenTheImageFolderIsMissing) {
    std::filesystem::remove_all(CHelpFunction::getAnswerSheetTmpPath());
    CReadElement answerElement;
    const std::vector<uint8_t> stream{24, 0, 0, 0, 10, 0, 0, 0,    25,
                                      0,  0, 0, 2, 0,  0, 0, 0xAB, 0xCD};
    ASSERT_EQ(CReadElement::Parse(stream, answerElement), ElementError::kNone);
    const std::unique_ptr<AAnswer> answer = CAnswerSheetStream::FromStream_AnswerData(
        QUESTION_TYPE_HANDWRITING, answerElement.FindChild(kAnswerData));
    ASSERT_TRUE(answer->IsValid());
    EXPECT_EQ(ReadFile(answer->ToHandWritingAnswer()->GetAnswer()),
              (std::vector<uint8_t>{0xAB, 0xCD}));
}

// Element header: tag then payload length, both little-endian u32.
void PutHeader(std::span<uint8_t> out, size_t at, uint32_t tag, uint64_t length) {
    for (int b = 0; b < 4; ++b) {
        out[at + b] = static_cast<uint8_t>(tag >> (8 * b));
        out[at + 4 + b] = static_cast<uint8_t>(length >> (8 * b));
    }
}

// Zeroed bytes straight from the kernel: only the pages written are ever touched, so a paper
// of a hundred megabytes costs no more than its headers.
class ZeroPages {
public:
    explicit ZeroPages(size_t size)
        : m_size(size),
          m_data(::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {}
    ~ZeroPages() {
        if (m_data != MAP_FAILED) ::munmap(m_data, m_size);
    }
    ZeroPages(const ZeroPages&) = delete;
    ZeroPages& operator=(const ZeroPages&) = delete;
    std::span<uint8_t> Bytes() const {
        if (m_data == MAP_FAILED) return {};
        return {static_cast<uint8_t*>(m_data), m_size};
    }

private:
    size_t m_size;
    void* m_data;
};

// 8 { 9 { 10 x count, each `size` zero bytes } }.
std::unique_ptr<ZeroPages> PaperImagesContent(size_t count, uint64_t size) {
    const uint64_t images = count * (8 + size);
    auto pages = std::make_unique<ZeroPages>(16 + images);
    const std::span<uint8_t> out = pages->Bytes();
    if (out.empty()) return pages;
    PutHeader(out, 0, kContent, 8 + images);
    PutHeader(out, 8, kPaperImages, images);
    for (size_t i = 0; i < count; ++i) PutHeader(out, 16 + i * (8 + size), kPaperImage, size);
    return pages;
}

TEST_F(StreamReader, PaperImagesPastTheCapsRejectThePaperBeforeAnyIsWritten) {
    struct Row {
        const char* name;
        size_t count;
        uint64_t size;
        bool accepted;
    };
    const Row rows[] = {
        {"as many images as allowed", CAnswerSheetStream::kMaxPaperImages, 1, true},
        {"one image too many", CAnswerSheetStream::kMaxPaperImages + 1, 1, false},
        {"one byte too many", 2, CAnswerSheetStream::kMaxPaperImageBytes / 2 + 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(CHelpFunction::getAnswerSheetTmpPath());
        std::filesystem::create_directories(CHelpFunction::getAnswerSheetTmpPath());
        const std::unique_ptr<ZeroPages> bytes = PaperImagesContent(row.count, row.size);
        ASSERT_FALSE(bytes->Bytes().empty());
        CReadElement content;
        ASSERT_EQ(CReadElement::Parse(bytes->Bytes(), content), ElementError::kNone);
        CAnswerSheet sheet;
        EXPECT_EQ(CAnswerSheetStream::FromStream_Quiz(sheet, {}, content, {}, 3), row.accepted);
        EXPECT_EQ(ImageFileCount(), row.accepted ? row.count : 0u);
    }
}

TEST_F(StreamReader, EveryAnswerFindsItsQuestionAmongMany) {
    // Answers in the reverse order of their questions, and a second question of index 0
    // that must not take the first one's answer: as many questions as a paper may hold.
    constexpr int kCount = static_cast<int>(CAnswerSheetStream::kMaxQuestions) - 1;
    CExpandedBufferElement questions(kQuestions);
    CExpandedBufferElement answers(kAnswers);
    for (int i = 0; i <= kCount; ++i) {
        CExpandedBufferElement question(kQuestion);
        question.AddElement(CDwordElement(kQuestionIndex, static_cast<uint32_t>(i % kCount)));
        question.AddElement(CDwordElement(kQuestionKind, QUESTION_TYPE_TRUE_FALSE));
        questions.AddElement(question);
    }
    for (int i = kCount - 1; i >= 0; --i) {
        CByteBufferElement data(kAnswerData);
        data.AddData(Int32s({static_cast<int32_t>(i % 2 == 0 ? CTrueFalseAnswer::AV_CORRECT
                                                             : CTrueFalseAnswer::AV_WRONG)}));
        CExpandedBufferElement answer(kAnswer);
        answer.AddElement(CIntElement(kQuestionIndex, i));
        answer.AddElement(data);
        answers.AddElement(answer);
    }
    CExpandedBufferElement content(kContent);
    content.AddElement(questions);
    const CByteBuffer contentStream = content.ToByteBuffer();
    const CByteBuffer answersStream = answers.ToByteBuffer();
    CAnswerSheet sheet;
    ASSERT_TRUE(CAnswerSheetStream::FromStream_Quiz(sheet, {}, Open(contentStream),
                                                    Open(answersStream), 3));
    ASSERT_EQ(sheet.GetQuestionCount(), static_cast<size_t>(kCount + 1));
    for (int i = 0; i < kCount; ++i) {
        const AAnswer* answer = sheet.GetQuestion(i)->GetAnswer();
        ASSERT_TRUE(answer->IsValid()) << i;
        EXPECT_EQ(answer->ToTrueFalseAnswer()->GetAnswer(),
                  i % 2 == 0 ? CTrueFalseAnswer::AV_CORRECT : CTrueFalseAnswer::AV_WRONG);
    }
    EXPECT_FALSE(sheet.GetQuestion(kCount)->GetAnswer()->IsValid());
}

TEST_F(StreamReader, MoreQuestionsThanAPaperHoldsRejectThePaper) {
    const auto read = [](size_t count) {
        CExpandedBufferElement questions(kQuestions);
        for (size_t i = 0; i < count; ++i) {
            CExpandedBufferElement question(kQuestion);
            question.AddElement(CDwordElement(kQuestionIndex, static_cast<uint32_t>(i)));
            question.AddElement(CDwordElement(kQuestionKind, QUESTION_TYPE_ESSAY));
            questions.AddElement(question);
        }
        CExpandedBufferElement content(kContent);
        content.AddElement(questions);
        const CByteBuffer stream = content.ToByteBuffer();
        CAnswerSheet sheet;
        const bool read = CAnswerSheetStream::FromStream_Quiz(sheet, {}, Open(stream), {}, 3);
        return std::make_pair(read, sheet.GetQuestionCount());
    };
    const size_t cap = CAnswerSheetStream::kMaxQuestions;
    EXPECT_EQ(read(cap), std::make_pair(true, cap));
    EXPECT_EQ(read(cap + 1), std::make_pair(false, size_t{0}));
    EXPECT_EQ(read(8000), std::make_pair(false, size_t{0}));
}

TEST_F(StreamReader, ReadingTheSameDrawingAgainReusesItsFile) {
    const auto readDrawing = [](const std::vector<uint8_t>& drawing) {
        // 24 { 25 = the drawing }
        std::vector<uint8_t> stream(16 + drawing.size());
        PutHeader(stream, 0, kAnswer, 8 + drawing.size());
        PutHeader(stream, 8, kAnswerData, drawing.size());
        std::copy(drawing.begin(), drawing.end(), stream.begin() + 16);
        CReadElement answerElement;
        EXPECT_EQ(CReadElement::Parse(stream, answerElement), ElementError::kNone);
        const std::unique_ptr<AAnswer> answer = CAnswerSheetStream::FromStream_AnswerData(
            QUESTION_TYPE_HANDWRITING, answerElement.FindChild(kAnswerData));
        return answer->ToHandWritingAnswer()->GetAnswer();
    };
    const std::string first = readDrawing({1, 2, 3});
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(readDrawing({1, 2, 3}), first);
    EXPECT_EQ(ImageFileCount(), 1u);
    const std::string other = readDrawing({1, 2, 4});
    EXPECT_NE(other, first);
    EXPECT_EQ(ReadFile(other), (std::vector<uint8_t>{1, 2, 4}));
    EXPECT_EQ(ImageFileCount(), 2u);

    // A file of that name with other bytes is left alone; the drawing gets a new name.
    WriteFile(first.substr(Path("").size()), std::vector<uint8_t>{9});
    const std::string moved = readDrawing({1, 2, 3});
    EXPECT_NE(moved, first);
    EXPECT_EQ(ReadFile(first), (std::vector<uint8_t>{9}));
    EXPECT_EQ(ReadFile(moved), (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace stream_reader_test
