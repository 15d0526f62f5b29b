// Quiz, result, cache and answers files: headers, short and damaged files, and the atomic
// replacement of the files this device writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "Library/LibAnswerSheetDataStruct/AnswerSheetFileHelper.h"
#include "Library/LibAnswerSheetDataStruct/AnswerSheetStream.h"
#include "Library/LibAnswerSheetDataStruct/AtomicFileWriter.h"
#include "Library/LibAnswerSheetDataStruct/QuestionFactory.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "tests/LibAnswerSheetDataStruct/GoldenVectors.h"
#include "tests/LibAnswerSheetDataStruct/ResultFileBuilder.h"
#include "tests/LibAnswerSheetDataStruct/TempDocuments.h"

using astest::Vec;

namespace file_helper_test {

constexpr uint32_t kPtsa = tagANSWERSHEET_FILE_HEADER_BASE::kQuizMagic;
constexpr uint32_t kRtsa = tagANSWERSHEET_FILE_HEADER_BASE::kResultMagic;

QuestionPtr Question(QUESTION_TYPE type, int32_t index) {
    return QuestionPtr(CreateQuestionInstance(type, index));
}

class FileHelper : public astest::TempDocumentsTest {
protected:
    void TearDown() override {
        CAtomicFileWriter::SetStageHookForTest({});
        TempDocumentsTest::TearDown();
    }
    // The one-choice paper under a root, with the graded answers, in a file of this magic and
    // version.
    std::string ResultLikeFile(const std::string& name, uint32_t magic, uint32_t version) {
        CExpandedBufferElement root(1);
        astest::AddTestInfo(root, "ab", 60, "", {});
        astest::AddChildrenOf(root, golden::kOneChoicePaper);
        return WriteFile(name, astest::FileBytes(magic, version, root));
    }
    size_t FilesInFolder() const {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            n += entry.is_regular_file();
        }
        return n;
    }
};

TEST_F(FileHelper, QuizFilesByMagic) {
    const std::string ptsa = WriteFile("quiz", golden::kQuizFile);
    const std::string rtsa = ResultLikeFile("result", kRtsa, 3);
    _GUID id;
    for (uint8_t i = 0; i < 16; ++i) id.bytes[i] = i;
    struct Case {
        const char* name;
        std::string path;
        bool quizOnly, accepted;
    } cases[] = {
        {"PTSA", ptsa, true, true},
        {"RTSA, any file", rtsa, false, true},
        {"RTSA, quiz files only", rtsa, true, false},
        {"other magic", ResultLikeFile("other", 0x41535451, 3), false, false},
        {"missing", Path("none"), false, false},
        {"empty path", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnswerSheet sheet;
        CByteBuffer netSend;
        EXPECT_EQ(CAnswerSheetFileHelper::ReadAnswerSheet(sheet, netSend, c.path, id, c.quizOnly),
                  c.accepted);
    }
    CAnswerSheet sheet;
    CByteBuffer netSend;
    ASSERT_TRUE(CAnswerSheetFileHelper::ReadAnswerSheet(sheet, netSend, ptsa, id, true));
    EXPECT_EQ(Vec(netSend), Vec(golden::kNetSendEmptyPaper));
}

TEST_F(FileHelper, ResultFilesAreReadWhole) {
    CAnswerSheetTestResult result;
    const std::string path = WriteFile("result", golden::kResultFile);
    ASSERT_TRUE(CAnswerSheetFileHelper::ReadTestInfo(result, path));
    const CAnswerSheetTestInfo info = result.getTestInfo();
    EXPECT_EQ(info.m_strTestFilePath, path);
    EXPECT_EQ(info.m_strAnswerSheetName, "ab");
    EXPECT_EQ(info.m_iQuestionCount, 1);
    EXPECT_EQ(info.m_strTestTime, "ab");
    EXPECT_EQ(info.m_dwCostTime, 60u);
    ASSERT_EQ(info.GetStudentInfo().size(), 1u);
    EXPECT_EQ(info.GetStudentInfo()[0].m_dwStudentCostTime, 1500u);
    EXPECT_EQ(info.GetStudentInfo()[0].m_clientID.abMac[5], 0x55);
    const CAnswerSheet sheet = result.getAnswerSheet();
    ASSERT_EQ(sheet.GetQuestionCount(), 1u);
    EXPECT_EQ(sheet.GetQuestion(0)->GetAnswer()->ToChoiceAnswer()->GetChoiceIndex(),
              std::vector<int32_t>{1});
    ASSERT_EQ(result.getStudentAnswers().size(), 1u);
    EXPECT_EQ(result.getStudentAnswers()[0]->GetScore(), 2.5f);

    // The test-only writer makes the same bytes as the hand-made file.
    CExpandedBufferElement root(1);
    CAnswerSheetTestInfo::CStudentTestInfo student{"ab", {}, 1500};
    student.m_clientID.abMac = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    astest::AddTestInfo(root, "ab", 60, "", {student});
    CByteBuffer paper, answers;
    ASSERT_TRUE(CAnswerSheetStream::ToStream_QuizPaper(paper, sheet));
    ASSERT_TRUE(CAnswerSheetStream::ToStream_QuizAnswers(answers, sheet));
    astest::AddChildrenOf(root, paper.GetBytes());
    astest::AddStream(root, answers.GetBytes());
    astest::AddGradedAnswers(root, {{0, "ab", student.m_clientID, 2.5f, {1, 0, 0, 0}}});
    EXPECT_EQ(astest::FileBytes(kRtsa, 0x00010003, root), Vec(golden::kResultFile));
}

TEST_F(FileHelper, ResultFilesByMagicAndVersion) {
    struct Case {
        const char* name;
        uint32_t magic, version;
        bool accepted;
    } cases[] = {
        {"version 3", kRtsa, 3, true},   {"version 0x00010003", kRtsa, 0x00010003, true},
        {"version 4", kRtsa, 4, false},  {"version 0x00030004", kRtsa, 0x00030004, false},
        {"quiz magic", kPtsa, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnswerSheetTestResult result;
        EXPECT_EQ(CAnswerSheetFileHelper::ReadTestInfo(result,
                                                       ResultLikeFile(c.name, c.magic, c.version)),
                  c.accepted);
    }
}

TEST_F(FileHelper, ShortAndOverlongFilesAreRefused) {
    std::vector<uint8_t> quiz19(golden::kQuizFile.begin(), golden::kQuizFile.begin() + 19);
    std::vector<uint8_t> quiz20(golden::kQuizFile.begin(), golden::kQuizFile.begin() + 20);
    quiz20[12] = 0;  // root tag 0
    std::vector<uint8_t> quizLong(golden::kQuizFile.begin(), golden::kQuizFile.end());
    quizLong[16] += 1;  // the root claims a byte more than the file has
    std::vector<uint8_t> result19(golden::kResultFile.begin(), golden::kResultFile.begin() + 19);
    std::vector<uint8_t> resultLong(golden::kResultFile.begin(), golden::kResultFile.end() - 1);
    std::vector<uint8_t> cache27(golden::kCacheFile.begin(), golden::kCacheFile.begin() + 27);
    std::vector<uint8_t> cacheZero(golden::kCacheFile.begin(), golden::kCacheFile.end());
    cacheZero[20] = 0;
    std::vector<uint8_t> cacheLong(golden::kCacheFile.begin(), golden::kCacheFile.end() - 1);
    _GUID id;
    CByteBuffer netSend;
    for (const auto& [name, bytes] : {std::pair{"quiz 19", quiz19},
                                      {"quiz 20, tag 0", quiz20},
                                      {"quiz overlong root", quizLong}}) {
        SCOPED_TRACE(name);
        CAnswerSheet sheet;
        EXPECT_FALSE(CAnswerSheetFileHelper::ReadAnswerSheet(sheet, netSend, WriteFile("q", bytes),
                                                             id, false));
    }
    for (const auto& [name, bytes] :
         {std::pair{"result 19", result19}, {"result overlong root", resultLong}}) {
        SCOPED_TRACE(name);
        CAnswerSheetTestResult result;
        EXPECT_FALSE(CAnswerSheetFileHelper::ReadTestInfo(result, WriteFile("r", bytes)));
    }
    for (const auto& [name, bytes] : {std::pair{"cache 27", cache27},
                                      {"cache tag 0", cacheZero},
                                      {"cache overlong root", cacheLong}}) {
        SCOPED_TRACE(name);
        CAnswerSheet sheet;
        EXPECT_FALSE(
            CAnswerSheetFileHelper::ReadAnswerSheet(sheet, WriteFile("c", bytes), Path("none"), 3));
    }
}

TEST_F(FileHelper, CacheAndAnswersComeBackAndTheCacheHeaderIsNotRead) {
    CAnswerSheet sheet;
    QuestionPtr trueFalse = Question(QUESTION_TYPE_TRUE_FALSE, 0);
    trueFalse->GetAnswer()->ToTrueFalseAnswer()->SetAnswer(CTrueFalseAnswer::AV_WRONG);
    sheet.SetQuestions({trueFalse, Question(QUESTION_TYPE_ESSAY, 1)});
    sheet.SetName("ab");
    tagSTUDENT_QUIZ_PAPER_CACHE_BASE header;
    header.guidTest.bytes.fill(0x33);
    header.dwSaveTime = 0xCAFE;
    ASSERT_TRUE(CAnswerSheetFileHelper::WriteQuizPaperCache(header, sheet, Path("cache")));
    ASSERT_TRUE(CAnswerSheetFileHelper::WriteQuizAnswers(sheet, Path("answers")));
    const std::vector<uint8_t> cache = ReadFile(Path("cache"));
    ASSERT_GE(cache.size(), 20u);
    EXPECT_EQ(cache[0], 0x33);
    EXPECT_EQ(cache[16], 0xFE);
    EXPECT_EQ(cache[17], 0xCA);

    std::vector<uint8_t> otherHeader = cache;
    std::fill(otherHeader.begin(), otherHeader.begin() + 20, 0x99);
    for (const std::string& path : {Path("cache"), WriteFile("cache2", otherHeader)}) {
        CAnswerSheet read;
        ASSERT_TRUE(CAnswerSheetFileHelper::ReadAnswerSheet(read, path, Path("answers"), 3));
        EXPECT_EQ(read.GetName(), "ab");
        ASSERT_EQ(read.GetQuestionCount(), 2u);
        EXPECT_EQ(read.GetQuestion(0)->GetAnswer()->ToTrueFalseAnswer()->GetAnswer(),
                  CTrueFalseAnswer::AV_WRONG);
    }
    CAnswerSheet withoutAnswers;
    ASSERT_TRUE(
        CAnswerSheetFileHelper::ReadAnswerSheet(withoutAnswers, Path("cache"), Path("none"), 3));
    EXPECT_FALSE(withoutAnswers.GetQuestion(0)->GetAnswer()->IsValid());
}

TEST_F(FileHelper, ClearingTheLastAnswerIsSaved) {
    CAnswerSheet sheet;
    QuestionPtr essay = Question(QUESTION_TYPE_ESSAY, 0);
    essay->GetAnswer()->ToEssayAnswer()->SetAnswer("first thoughts");
    sheet.SetQuestions({essay});
    ASSERT_TRUE(CAnswerSheetFileHelper::WriteQuizPaperCache({}, sheet, Path("cache")));
    ASSERT_TRUE(CAnswerSheetFileHelper::WriteQuizAnswers(sheet, Path("answers")));
    essay->GetAnswer()->ToInValid();
    ASSERT_TRUE(CAnswerSheetFileHelper::WriteQuizAnswers(sheet, Path("answers")));
    EXPECT_EQ(ReadFile(Path("answers")), (std::vector<uint8_t>{23, 0, 0, 0, 0, 0, 0, 0}));
    CAnswerSheet read;
    ASSERT_TRUE(CAnswerSheetFileHelper::ReadAnswerSheet(read, Path("cache"), Path("answers"), 3));
    EXPECT_FALSE(read.GetQuestion(0)->GetAnswer()->IsValid());
}

TEST_F(FileHelper, AFailedReplacementKeepsTheOldFile) {
    CAnswerSheet sheet;
    QuestionPtr essay = Question(QUESTION_TYPE_ESSAY, 0);
    essay->GetAnswer()->ToEssayAnswer()->SetAnswer("kept");
    sheet.SetQuestions({essay});
    ASSERT_TRUE(CAnswerSheetFileHelper::WriteQuizAnswers(sheet, Path("answers")));
    ASSERT_TRUE(CAnswerSheetFileHelper::WriteQuizPaperCache({}, sheet, Path("cache")));
    const std::vector<uint8_t> answersBefore = ReadFile(Path("answers"));
    const std::vector<uint8_t> cacheBefore = ReadFile(Path("cache"));

    essay->GetAnswer()->ToEssayAnswer()->SetAnswer("lost");
    std::string seenTemporary;
    CAtomicFileWriter::SetStageHookForTest([&](const std::string& temporary) {
        seenTemporary = temporary;
        return false;  // as if the disk filled up before the new bytes were safe
    });
    EXPECT_FALSE(CAnswerSheetFileHelper::WriteQuizAnswers(sheet, Path("answers")));
    EXPECT_FALSE(CAnswerSheetFileHelper::WriteQuizPaperCache({}, sheet, Path("cache")));
    EXPECT_EQ(ReadFile(Path("answers")), answersBefore);
    EXPECT_EQ(ReadFile(Path("cache")), cacheBefore);
    EXPECT_FALSE(seenTemporary.empty());
    EXPECT_EQ(FilesInFolder(), 2u);  // no temporary file left behind

    CAtomicFileWriter::SetStageHookForTest({});
    WriteFile("plain", std::vector<uint8_t>{1});  // a file where a folder should be
    EXPECT_FALSE(CAnswerSheetFileHelper::WriteQuizAnswers(sheet, Path("plain/answers")));
    sheet.SetPapers({Path("gone.png")});
    EXPECT_FALSE(CAnswerSheetFileHelper::WriteQuizPaperCache({}, sheet, Path("cache")));
    EXPECT_EQ(ReadFile(Path("cache")), cacheBefore);
}

}  // namespace file_helper_test
