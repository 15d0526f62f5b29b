#include <gtest/gtest.h>

#include "Library/LibTeacherFrame/AppPolicyFile.h"
#include "Library/LibTeacherFrame/GlobalConfig.h"
#include "Library/LibTeacherFrame/WebPolicyFile.h"
#include "tests/LibTeacherFrame/documents/DocumentTestSupport.h"

namespace {

using doctest::ScratchFolder;
using Bytes = std::vector<uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes U32(uint32_t value) { return doctest::LittleEndian32(value); }

// The ignore list lies in the internal files folder, which each test points at its own.
class AppPolicyFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        CGlobalConfig::SetInternalFilesPath(m_folder.Path());
        m_ignoreList = doctest::ReadBytes(doctest::GoldenPath("ProcCheck.ini"));
        ASSERT_FALSE(m_ignoreList.empty());
        doctest::WriteBytes(m_folder / kIgnoreListFileName, m_ignoreList);
    }

    // A header of the given name and an empty description, then the block as given.
    Bytes PolicyFile(const Bytes& block, uint32_t declaredSize, uint32_t magic = kAppPolicyMagic) {
        Bytes header =
            Concat({U32(magic), U32(kAppPolicyVersion), Bytes(400, 0), U32(declaredSize)});
        header[8] = 'L';  // name "L"
        return Concat({header, block});
    }

    ScratchFolder m_folder;
    Bytes m_ignoreList;
};

TEST_F(AppPolicyFileTest, FreshWhiteListIsTheGoldenFile) {
    const std::string path = m_folder / "WhiteList.dat";
    ASSERT_EQ(CAppPolicyFile::CheckCreateWhiteListFile(path), 1);
    doctest::ExpectGolden(path, "WhiteList.dat");

    const Bytes file = doctest::ReadBytes(path);
    ASSERT_EQ(file.size(), 432 + m_ignoreList.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), Concat({{'F', 'P', 'P', 'A'}, U32(0x10000)}));
    EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 14), (Bytes{'W', 0, 'h', 0, 'i', 0}));
    EXPECT_EQ(Bytes(file.begin() + 408, file.begin() + 432),
              Concat({U32(20), U32(20), U32(1), U32(0x80000002), U32(0), U32(0)}));
    EXPECT_EQ(Bytes(file.begin() + 432, file.end()), m_ignoreList);

    CAppPolicyFile loaded;
    ASSERT_EQ(loaded.InitPolicyFile(path), 1);
    EXPECT_EQ(loaded.PolicyName(), "White list");
    EXPECT_EQ(loaded.PolicyDescription(), "Can execute the applications in white list");
    EXPECT_EQ(loaded.GetRuleCount(), 1);
    EXPECT_EQ(loaded.GetRuleMask(0), 0x80000002u);
}

TEST_F(AppPolicyFileTest, OpenAndBlackListAsFirstMade) {
    ASSERT_EQ(CAppPolicyFile::CheckCreateOpenFile(m_folder / "Open.dat"), 1);
    ASSERT_EQ(CAppPolicyFile::CheckCreateBlackListFile(m_folder / "BlackList.dat"), 1);
    const Bytes open = doctest::ReadBytes(m_folder / "Open.dat");
    EXPECT_EQ(Bytes(open.begin() + 408, open.begin() + 432),
              Concat({U32(20), U32(20), U32(0), Bytes(12, 0)}));
    CAppPolicyFile black;
    ASSERT_EQ(black.InitPolicyFile(m_folder / "BlackList.dat"), 1);
    EXPECT_EQ(black.PolicyName(), "Black list");
    EXPECT_EQ(black.PolicyDescription(), "Can execute the applications in white list");
    EXPECT_EQ(black.GetRuleMask(0), 0x80000003u);
    CAppPolicyFile openFile;
    ASSERT_EQ(openFile.InitPolicyFile(m_folder / "Open.dat"), 1);
    EXPECT_EQ(openFile.GetRuleCount(), 0);
    EXPECT_EQ(openFile.PolicyDescription(), "Can execute any application");
}

TEST_F(AppPolicyFileTest, ExistingFilesAreNeverOverwritten) {
    const std::string path = m_folder / "WhiteList.dat";
    doctest::WriteText(path, "anything");
    EXPECT_EQ(CAppPolicyFile::CheckCreateWhiteListFile(path), 1);
    EXPECT_EQ(doctest::ReadText(path), "anything");
    EXPECT_EQ(CAppPolicyFile::CheckCreateOpenFile(m_folder / "missing/Open.dat"), 0);
}

TEST_F(AppPolicyFileTest, WithoutIgnoreListTheFileEndsAfterItsBlock) {
    std::filesystem::remove(m_folder / kIgnoreListFileName);
    ASSERT_EQ(CAppPolicyFile::CheckCreateBlackListFile(m_folder / "BlackList.dat"), 1);
    EXPECT_EQ(doctest::ReadBytes(m_folder / "BlackList.dat").size(), 432u);
}

TEST_F(AppPolicyFileTest, TooLongTextsLeaveTheirFieldZero) {
    const Bytes block = CAppPolicyFile::BuildRuleBlock({{kWhiteListClosingMask, 0, {}}});
    ASSERT_EQ(CAppPolicyFile::DumpPolicyFile(std::string(99, 'n'), std::string(100, 'd'), block,
                                             m_folder / "p.dat"),
              1);
    CAppPolicyFile loaded;
    ASSERT_EQ(loaded.InitPolicyFile(m_folder / "p.dat"), 1);
    EXPECT_EQ(loaded.PolicyName(), std::string(99, 'n'));
    EXPECT_EQ(loaded.PolicyDescription(), "");
}

TEST_F(AppPolicyFileTest, BuiltBlockPacksPathsAfterTheRuleTable) {
    const Bytes block = CAppPolicyFile::BuildRuleBlock(
        {{0x11, 0x22, "ab"}, {kWhiteListRuleMask, 0, "c"}, {kWhiteListClosingMask, 0, {}}});
    const Bytes expected = Concat({U32(50),
                                   U32(3),  // size, rule count
                                   U32(0x11),
                                   U32(0x22),
                                   U32(44),  // "ab" at 44
                                   U32(0x80000009),
                                   U32(0),
                                   U32(47),  // "c" at 47
                                   U32(0x80000002),
                                   U32(0),
                                   U32(0),                      // closing rule
                                   {'a', 'b', 0, 'c', 0, 0}});  // paths, trailing zero
    EXPECT_EQ(block, expected);
}

TEST_F(AppPolicyFileTest, DamagedFilesAreRefusedOrReadWithinTheirBlock) {
    const Bytes whiteBlock = Concat({U32(20), U32(1), U32(0x80000002), U32(0), U32(0)});
    struct Case {
        const char* name;
        Bytes file;
        int loaded;
        int rules;
    };
    const std::vector<Case> cases = {
        {"empty", {}, 0, 0},
        {"header cut short",
         [&] {
             Bytes f = PolicyFile({}, 0);
             f.resize(411);
             return f;
         }(),
         0, 0},
        {"wrong magic", PolicyFile(whiteBlock, 20, 0x41505047), 0, 0},
        {"block shorter than declared",
         PolicyFile(Bytes(whiteBlock.begin(), whiteBlock.end() - 1), 20), 0, 0},
        {"declared size near 4 GiB", PolicyFile(whiteBlock, 0xFFFFFFF0u), 0, 0},
        {"block without its head", PolicyFile({1, 2, 3, 4}, 4), 0, 0},
        {"rule count beyond block", PolicyFile(Concat({U32(20), U32(2), Bytes(12, 0)}), 20), 0, 0},
        {"rule count near 4 GiB", PolicyFile(Concat({U32(20), U32(0x40000000), Bytes(12, 0)}), 20),
         0, 0},
        {"well formed", PolicyFile(whiteBlock, 20), 1, 1},
        {"other version",
         [&] {
             Bytes f = PolicyFile(whiteBlock, 20);
             f[6] = 9;
             return f;
         }(),
         1, 1},
        {"ignore list follows", Concat({PolicyFile(whiteBlock, 20), m_ignoreList}), 1, 1},
    };
    for (const Case& c : cases) {
        doctest::WriteBytes(m_folder / "p.dat", c.file);
        CAppPolicyFile file;
        EXPECT_EQ(file.InitPolicyFile(m_folder / "p.dat"), c.loaded) << c.name;
        EXPECT_EQ(file.GetRuleCount(), c.rules) << c.name;
    }
    CAppPolicyFile missing;
    EXPECT_EQ(missing.InitPolicyFile(m_folder / "none.dat"), 0);
}

TEST_F(AppPolicyFileTest, RulePathsStayInsideTheBlock) {
    // Rule 0 points past the block, rule 1 at a path that runs to the block's end unended.
    const Bytes block = Concat(
        {U32(35), U32(2), U32(9), U32(8), U32(35), U32(9), U32(7), U32(32), {'a', 'b', 'c'}});
    doctest::WriteBytes(m_folder / "p.dat", PolicyFile(block, 35));
    CAppPolicyFile file;
    ASSERT_EQ(file.InitPolicyFile(m_folder / "p.dat"), 1);
    EXPECT_EQ(file.GetRulePath(0), "");
    EXPECT_EQ(file.GetRulePath(1), "abc");
    EXPECT_EQ(file.GetRuleCheckSum(1), 7u);
    EXPECT_EQ(file.GetRulePath(2), "");
    EXPECT_EQ(file.GetRuleMask(-1), 0u);
    EXPECT_EQ(file.GetRuleMask(2), 0u);
}

TEST(WebPolicyFile, MissingFilesAreCreatedAndExistingOnesLeftAlone) {
    ScratchFolder folder;
    ASSERT_EQ(CWebPolicyFile::CheckCreateOpenFile(folder / "Open.dat"), 1);
    ASSERT_EQ(CWebPolicyFile::CheckCreateWhiteListFile(folder / "WhiteList.dat"), 1);
    ASSERT_EQ(CWebPolicyFile::CheckCreateBlackListFile(folder / "BlackList.dat"), 1);
    EXPECT_EQ(doctest::ReadBytes(folder / "Open.dat"), Concat({U32(0xF7F7F7F7), U32(0), U32(0)}));
    EXPECT_EQ(doctest::ReadBytes(folder / "WhiteList.dat"),
              Concat({U32(0xF7F7F7F7), U32(1), U32(0)}));
    EXPECT_EQ(doctest::ReadBytes(folder / "BlackList.dat"),
              (Bytes{0xF7, 0xF7, 0xF7, 0xF7, 2, 0, 0, 0, 0, 0, 0, 0}));

    doctest::WriteText(folder / "BlackList.dat", "x");
    EXPECT_EQ(CWebPolicyFile::CheckCreateBlackListFile(folder / "BlackList.dat"), 1);
    EXPECT_EQ(doctest::ReadText(folder / "BlackList.dat"), "x");
    EXPECT_EQ(CWebPolicyFile::CheckCreateOpenFile(folder / "missing/Open.dat"), 0);
}

}  // namespace
