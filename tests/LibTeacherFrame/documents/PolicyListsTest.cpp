#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "Library/LibComm/ConvertUTF.h"
#include "Library/LibTeacherFrame/AppPolicyFile.h"
#include "Library/LibTeacherFrame/GlobalConfig.h"
#include "Library/LibTeacherFrame/PolicyLists.h"
#include "tests/LibTeacherFrame/documents/DocumentTestSupport.h"

namespace {

using doctest::ScratchFolder;

// Files written meanwhile fail once they pass the byte limit (EFBIG), as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedSignal);
    }

private:
    rlimit m_saved{};
    void (*m_savedSignal)(int) = nullptr;
};

class PolicyListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CGlobalConfig::SetInternalFilesPath(m_root.Path());
        CGlobalConfig::SetTeacherName("T");
        doctest::WriteText(m_root / kIgnoreListFileName, "ignored.exe\n");
        m_lists.InitPolicy();
    }

    std::string AppFile(const char* name) const {
        return m_root / ("T/AppPolicy/" + std::string(name));
    }

    CAppPolicyFile Load(const char* name) const {
        CAppPolicyFile file;
        EXPECT_EQ(file.InitPolicyFile(AppFile(name)), 1) << name;
        return file;
    }

    ScratchFolder m_root;
    std::vector<uint32_t> m_events;
    CPolicyLists m_lists{[this](uint32_t event, std::span<const uint8_t> payload) {
        EXPECT_TRUE(payload.empty());
        m_events.push_back(event);
    }};
};

std::string Text(std::span<const unsigned short> field) {
    return CConvertUTF::UTF16SToUTF8S(field.data(), static_cast<long>(field.size()));
}

TEST_F(PolicyListsTest, InitFillsBothTablesCreatesTheFilesAndRaisesEventTwo) {
    EXPECT_EQ(m_events, std::vector<uint32_t>{kPolicyInitialisedEvent});
    const char* names[] = {"Open", "White list", "Black list"};
    const char* files[] = {"Open.dat", "WhiteList.dat", "BlackList.dat"};
    for (size_t i = 0; i < kPolicyEntryCount; ++i) {
        const auto index = static_cast<PolicyIndex>(i);
        EXPECT_EQ(Text(m_lists.AppPolicy(index).name), names[i]);
        EXPECT_EQ(Text(m_lists.WebPolicy(index).name), names[i]);
        EXPECT_EQ(Text(m_lists.AppPolicy(index).filePath), AppFile(files[i]));
        EXPECT_EQ(Text(m_lists.WebPolicy(index).filePath),
                  m_root / ("T/WebPolicy/" + std::string(files[i])));
        EXPECT_EQ(Text(m_lists.WebPolicy(index).description), "");
        EXPECT_TRUE(std::filesystem::exists(AppFile(files[i])));
        EXPECT_EQ(doctest::ReadBytes(m_root / ("T/WebPolicy/" + std::string(files[i]))).size(),
                  12u);
    }
    EXPECT_EQ(Text(m_lists.AppPolicy(kBlackListPolicy).description),
              "Can execute the applications in white list");
    EXPECT_EQ(m_lists.getAppPolicyRuleCount(1), 0);
    EXPECT_EQ(m_lists.getAppPolicyRuleCount(0), 0);
}

TEST_F(PolicyListsTest, AddingToAFreshWhiteListWritesOneRuleBeforeTheClosingRule) {
    ASSERT_EQ(m_lists.AddToWhiteList("notepad.exe"), 1);  // 11 bytes
    const CAppPolicyFile file = Load("WhiteList.dat");
    ASSERT_EQ(file.GetRuleCount(), 2);
    EXPECT_EQ(file.GetRulePath(0), "notepad.exe");
    EXPECT_EQ(file.GetRuleMask(0), 0x80000009u);
    EXPECT_EQ(file.GetRuleCheckSum(0), 0u);
    EXPECT_EQ(file.GetRuleMask(1), 0x80000002u);
    const auto bytes = doctest::ReadBytes(AppFile("WhiteList.dat"));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 408, bytes.begin() + 416),
              (std::vector<uint8_t>{45, 0, 0, 0, 45, 0, 0, 0}));
    EXPECT_EQ(file.PolicyName(), "White list");
    EXPECT_EQ(m_lists.getAppPolicyRuleCount(1), 1);
    EXPECT_EQ(m_lists.getAppPolicyRuleName(1, 0), "notepad.exe");

    const auto before = doctest::ReadBytes(AppFile("WhiteList.dat"));
    EXPECT_EQ(m_lists.AddToWhiteList("NOTEPAD.EXE"), 1);
    EXPECT_EQ(doctest::ReadBytes(AppFile("WhiteList.dat")), before);

    EXPECT_EQ(m_lists.RemoveFromWhiteList("NotePad.exe"), 1);
    const CAppPolicyFile emptied = Load("WhiteList.dat");
    ASSERT_EQ(emptied.GetRuleCount(), 1);
    EXPECT_EQ(emptied.GetRuleMask(0), 0x80000002u);
    EXPECT_EQ(m_lists.RemoveFromWhiteList("notepad.exe"), 0);
}

TEST_F(PolicyListsTest, BlackListEditsKeepOldRulesAndCloseWithThree) {
    EXPECT_EQ(Load("BlackList.dat").GetRuleMask(0), 0x80000003u);
    // A list that came from elsewhere: a rule with its own mask and checksum.
    const auto block = CAppPolicyFile::BuildRuleBlock(
        {{0x40000001, 0xCAFE, "game.exe"}, {0x80000008, 0, "chat.exe"}, {0x80000003, 0, {}}});
    ASSERT_EQ(CAppPolicyFile::DumpPolicyFile("Black list", "x", block, AppFile("BlackList.dat")),
              1);

    ASSERT_EQ(m_lists.AddToBlackList("video.exe"), 1);
    CAppPolicyFile file = Load("BlackList.dat");
    ASSERT_EQ(file.GetRuleCount(), 4);
    EXPECT_EQ(file.GetRuleMask(0), 0x40000001u);
    EXPECT_EQ(file.GetRuleCheckSum(0), 0xCAFEu);
    EXPECT_EQ(file.GetRulePath(2), "video.exe");
    EXPECT_EQ(file.GetRuleMask(2), 0x80000008u);
    EXPECT_EQ(file.GetRuleMask(3), 3u);
    EXPECT_EQ(file.PolicyDescription(), "Can execute the applications in white list");

    ASSERT_EQ(m_lists.RemoveFromBlackList("CHAT.exe"), 1);
    file = Load("BlackList.dat");
    ASSERT_EQ(file.GetRuleCount(), 3);
    EXPECT_EQ(file.GetRulePath(0), "game.exe");
    EXPECT_EQ(file.GetRuleCheckSum(0), 0xCAFEu);
    EXPECT_EQ(file.GetRulePath(1), "video.exe");
    EXPECT_EQ(file.GetRuleMask(2), 3u);
    EXPECT_EQ(m_lists.getAppPolicyRuleName(0, 1), "video.exe");
    EXPECT_EQ(m_lists.getAppPolicyRuleName(0, 2), "");  // the closing rule is no application
    EXPECT_EQ(m_lists.getAppPolicyRuleName(0, -1), "");
}

TEST_F(PolicyListsTest, DamagedOrMissingListsFailEveryOperation) {
    std::filesystem::remove(AppFile("WhiteList.dat"));
    doctest::WriteText(AppFile("BlackList.dat"), "FPPA short");
    for (int flag : {1, 0}) {
        EXPECT_EQ(m_lists.getAppPolicyRuleCount(flag), -1) << flag;
        EXPECT_EQ(m_lists.getAppPolicyRuleName(flag, 0), "") << flag;
    }
    EXPECT_EQ(m_lists.AddToWhiteList("a"), 0);
    EXPECT_EQ(m_lists.AddToBlackList("a"), 0);
    EXPECT_EQ(m_lists.RemoveFromWhiteList("a"), 0);
    EXPECT_EQ(m_lists.RemoveFromBlackList("a"), 0);
    EXPECT_FALSE(std::filesystem::exists(AppFile("WhiteList.dat")));
}

TEST_F(PolicyListsTest, ListWithoutItsClosingRuleCountsAsEmpty) {
    ASSERT_EQ(CAppPolicyFile::DumpPolicyFile("White list", "", CAppPolicyFile::BuildRuleBlock({}),
                                             AppFile("WhiteList.dat")),
              1);
    EXPECT_EQ(m_lists.getAppPolicyRuleCount(1), 0);
    ASSERT_EQ(m_lists.AddToWhiteList("a.exe"), 1);
    const CAppPolicyFile file = Load("WhiteList.dat");
    ASSERT_EQ(file.GetRuleCount(), 2);
    EXPECT_EQ(file.GetRuleMask(1), 0x80000002u);
}

TEST_F(PolicyListsTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
    ASSERT_EQ(m_lists.AddToWhiteList("keep.exe"), 1);
    const auto before = doctest::ReadBytes(AppFile("WhiteList.dat"));
    {
        FileSizeLimit limit(64);
        EXPECT_EQ(m_lists.AddToWhiteList("new.exe"), 0);
        EXPECT_EQ(m_lists.RemoveFromWhiteList("keep.exe"), 0);
    }
    EXPECT_EQ(doctest::ReadBytes(AppFile("WhiteList.dat")), before);
    const auto leftovers =
        std::distance(std::filesystem::directory_iterator(m_root / "T/AppPolicy"),
                      std::filesystem::directory_iterator());
    EXPECT_EQ(leftovers, 3);  // no temporary files stay behind
}

TEST(TrimString, RemovesOnlySpacesAtBothEnds) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  two words  ", "two words"}, {"    ", ""}, {"", ""},
        {"\ttab\n", "\ttab\n"},         {" a", "a"},  {"b ", "b"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(TrimString(input), expected) << input;
}

}  // namespace
