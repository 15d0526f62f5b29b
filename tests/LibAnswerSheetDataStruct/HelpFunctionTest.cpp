// Whole-file helpers, UUID names and temporary paths, and the UTF-16 answer data.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "Library/LibAnswerSheetDataStruct/DataFormat.h"
#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "Platform/Foundation/FileManager.h"
#include "tests/LibAnswerSheetDataStruct/TestBytes.h"

using astest::Vec;

namespace {

class HelpFunctionFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = ::testing::TempDir() + "help_function_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        CHelpFunction::SetUuidSource({});
        CHelpFunction::SetDocumentsFolder("");
    }

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    std::string folder_;
};

CByteBuffer Filled(std::initializer_list<uint8_t> bytes) {
    auto data = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), data.get());
    return CByteBuffer(std::move(data), static_cast<uint32_t>(bytes.size()));
}

const std::regex kUpperUuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");

}  // namespace

TEST_F(HelpFunctionFiles, DocumentsFolderIsTheApplicationsUnlessSet) {
    fnd::AppPaths::useTestRoot(folder_);
    EXPECT_EQ(CHelpFunction::GetDocumentsFolder(), fnd::AppPaths::documents());
    EXPECT_EQ(CHelpFunction::GetDocumentsFolder(), folder_ + "/Documents");
    CHelpFunction::SetDocumentsFolder(Path("own"));
    EXPECT_EQ(CHelpFunction::GetDocumentsFolder(), Path("own"));
    fnd::AppPaths::useTestRoot("");
}

TEST_F(HelpFunctionFiles, ReadFileEntire) {
    Write("empty", "");
    Write("data", std::string("\x00\x01\xFFtail", 7));

    CByteBuffer buffer = Filled({9});
    EXPECT_TRUE(CHelpFunction::readFileEntire(buffer, Path("empty")));
    EXPECT_EQ(buffer.GetLength(), 0u);
    EXPECT_TRUE(CHelpFunction::readFileEntire(buffer, Path("data")));
    EXPECT_EQ(Vec(buffer), Vec(std::string("\x00\x01\xFFtail", 7)));

    // Refusals leave the buffer as it was.
    CByteBuffer kept = Filled({9});
    EXPECT_FALSE(CHelpFunction::readFileEntire(kept, Path("missing")));
    EXPECT_FALSE(CHelpFunction::readFileEntire(kept, folder_));  // a folder is not a file
    EXPECT_EQ(Vec(kept), (std::vector<uint8_t>{9}));
}

TEST_F(HelpFunctionFiles, ReadFileEntireRefusesFilesOverTheCap) {
    { std::ofstream big(Path("big"), std::ios::binary); }
    std::filesystem::resize_file(Path("big"), CHelpFunction::kMaxFileBytes + 1);  // sparse
    CByteBuffer kept = Filled({9});
    EXPECT_FALSE(CHelpFunction::readFileEntire(kept, Path("big")));
    EXPECT_EQ(Vec(kept), (std::vector<uint8_t>{9}));
}

TEST_F(HelpFunctionFiles, WriteFileEntireReplacesTheWholeFile) {
    Write("answer.png", "a much longer earlier content");
    const uint8_t shorter[] = {1, 2, 3};
    EXPECT_TRUE(CHelpFunction::writeFileEntire(shorter, Path("answer.png")));
    CByteBuffer back;
    ASSERT_TRUE(CHelpFunction::readFileEntire(back, Path("answer.png")));
    EXPECT_EQ(Vec(back), (std::vector<uint8_t>{1, 2, 3}));

    EXPECT_TRUE(CHelpFunction::writeFileEntire({}, Path("nothing")));
    EXPECT_EQ(std::filesystem::file_size(Path("nothing")), 0u);
    EXPECT_FALSE(CHelpFunction::writeFileEntire(shorter, Path("no/such/folder/file")));
}

TEST_F(HelpFunctionFiles, CompareFileContext) {
    Write("a", "same");
    Write("b", "same");
    Write("c", "diff");
    Write("d", "same but longer");
    EXPECT_TRUE(CHelpFunction::compareFileContext(Path("a"), Path("b")));
    EXPECT_TRUE(CHelpFunction::compareFileContext(Path("a"), Path("a")));
    EXPECT_FALSE(CHelpFunction::compareFileContext(Path("a"), Path("c")));
    EXPECT_FALSE(CHelpFunction::compareFileContext(Path("a"), Path("d")));
    EXPECT_FALSE(CHelpFunction::compareFileContext(Path("a"), Path("missing")));
    EXPECT_FALSE(CHelpFunction::compareFileContext(folder_, folder_));
}

TEST_F(HelpFunctionFiles, NamesFromAnInjectedUuidSource) {
    CHelpFunction::SetUuidSource(
        [] { return std::string("00112233-4455-6677-8899-aabbccddeeff"); });
    CHelpFunction::SetDocumentsFolder(folder_);

    EXPECT_EQ(CHelpFunction::generateUniqueFileName(".png"),
              "00112233-4455-6677-8899-AABBCCDDEEFF.png");
    EXPECT_EQ(CHelpFunction::stringWithUuid(), "00112233-4455-6677-8899-AABBCCDDEEFF");
    EXPECT_EQ(CHelpFunction::getAnswerSheetTmpPath(),
              folder_ + "/Quiz/AnswerSheet/AnswerSheetTemp/QuizPaperImageTemp");
    EXPECT_EQ(CHelpFunction::generateTmpImagePath(),
              folder_ +
                  "/Quiz/AnswerSheet/AnswerSheetTemp/QuizPaperImageTemp/"
                  "33221100-5544-7766-8899-AABBCCDDEEFF");
    EXPECT_FALSE(std::filesystem::exists(CHelpFunction::getAnswerSheetTmpPath()));
}

TEST_F(HelpFunctionFiles, DefaultAndMalformedSourcesGiveRandomVersion4Uuids) {
    for (const char* bad :
         {"", "not a uuid", "00112233-4455-6677-8899-AABBCCDDEEF",
          "00112233+4455-6677-8899-AABBCCDDEEFF", "0011223G-4455-6677-8899-AABBCCDDEEFF"}) {
        SCOPED_TRACE(bad);
        CHelpFunction::SetUuidSource([bad] { return std::string(bad); });
        const std::string name = CHelpFunction::generateUniqueFileName(".png");
        ASSERT_EQ(name.size(), 40u);
        EXPECT_TRUE(std::regex_match(name.substr(0, 36), kUpperUuid));
        EXPECT_EQ(name.substr(36), ".png");
    }
    CHelpFunction::SetUuidSource({});
    const std::string first = CHelpFunction::stringWithUuid();
    const std::string second = CHelpFunction::stringWithUuid();
    EXPECT_NE(first, second);
    EXPECT_EQ(first[14], '4');                                          // version 4
    EXPECT_NE(std::string("89AB").find(first[19]), std::string::npos);  // RFC 4122 variant
}

TEST(DataFormat, StringToUtf16ByteBufferReservesEightBytesPerUtf8Byte) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint8_t> start;  // the UTF-16 units; the rest of the 8 x n bytes are zero
    };
    const Case cases[] = {
        {"ab", "ab", {0x61, 0x00, 0x62, 0x00}},
        {"empty", "", {}},
        {"three-byte character", "\xE2\x82\xAC", {0xAC, 0x20}},
        {"completion markers", "x\x12\x11", {0x78, 0x00, 0x12, 0x00, 0x11, 0x00}},
        {"ends at a zero byte", std::string("a\0bc", 4), {0x61, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CByteBuffer out = Filled({7, 7});
        ASSERT_TRUE(DataFormat::stringToUtf16ByteBuffer(out, c.text));
        std::vector<uint8_t> expected = c.start;
        expected.resize(8 * std::strlen(c.text.c_str()), 0);
        EXPECT_EQ(Vec(out), expected);
    }
    CByteBuffer ab;
    ASSERT_TRUE(DataFormat::stringToUtf16ByteBuffer(ab, "ab"));
    EXPECT_EQ(ab.GetLength(), 16u);
}
