// Mapped paths stay inside the folder they were mapped to; peer text cannot climb out.
#include <gtest/gtest.h>

#include "Library/LibMiniMediaClient/PathConfinement.h"

namespace {

struct MappedCase {
    const char* name;
    std::string local;
    std::string root;
    bool rootRequired;
    std::optional<std::string> expected;
};

class MappedPaths : public ::testing::TestWithParam<MappedCase> {};

TEST_P(MappedPaths, CheckMappedPath) {
    const auto& c = GetParam();
    EXPECT_EQ(mmpath::CheckMappedPath(c.local, c.root, c.rootRequired), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MappedPaths,
    ::testing::Values(MappedCase{"InsideRoot", "/r/a//b/./c.txt", "/r", true, "/r/a/b/c.txt"},
                      MappedCase{"RootItself", "/r/", "/r", true, "/r"},
                      MappedCase{"SiblingWithSamePrefix", "/rx/a", "/r", true, std::nullopt},
                      MappedCase{"Outside", "/etc/passwd", "/r", true, std::nullopt},
                      MappedCase{"DotDotEvenInside", "/r/a/../b", "/r", true, std::nullopt},
                      MappedCase{"DotDotEscape", "/r/../etc/passwd", "/r", true, std::nullopt},
                      MappedCase{"Nul", std::string("/r/a\0b", 6), "/r", true, std::nullopt},
                      MappedCase{"Unmapped", "", "/r", true, std::nullopt},
                      MappedCase{"RootRequiredButMissing", "/r/a", "", true, std::nullopt},
                      MappedCase{"ExactFileWithoutRoot", "/srv/Open.dat", "", false,
                                 "/srv/Open.dat"},
                      MappedCase{"SlashRootAllowsAll", "/x/y", "/", true, "/x/y"}),
    [](const auto& info) { return std::string(info.param.name); });

struct JoinCase {
    const char* name;
    std::string peer;
    std::optional<std::string> expected;
};

class PeerJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(PeerJoin, JoinPeerPath) {
    EXPECT_EQ(mmpath::JoinPeerPath("/r/", GetParam().peer), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PeerJoin,
    ::testing::Values(JoinCase{"Relative", "sub/a.txt", "/r/sub/a.txt"},
                      JoinCase{"Backslashes", "sub\\a.txt", "/r/sub/a.txt"},
                      JoinCase{"DoubledSlashes", "sub//a.txt", "/r/sub/a.txt"},
                      JoinCase{"Absolute", "/etc/passwd", std::nullopt},
                      JoinCase{"AbsoluteWithBackslash", "\\etc\\passwd", std::nullopt},
                      JoinCase{"DotDot", "a/../../x", std::nullopt},
                      JoinCase{"DotDotBackslash", "..\\x", std::nullopt},
                      JoinCase{"Nul", std::string("a\0/../x", 7), std::nullopt},
                      JoinCase{"Empty", "", std::nullopt}, JoinCase{"Dot", ".", std::nullopt},
                      JoinCase{"DotsAndSlashesOnly", ".//./", std::nullopt},
                      JoinCase{"C0Controls", "a\nb\tc\r\x1b.txt", "/r/a_b_c__.txt"},
                      JoinCase{"Delete", "a\x7f.txt", "/r/a_.txt"},
                      JoinCase{"C1Control", "a\xc2\x85\xc2\x9f.txt", "/r/a__.txt"},
                      JoinCase{"RightToLeftOverride", "gpj.\xe2\x80\xaetxt.exe", "/r/gpj._txt.exe"},
                      JoinCase{"Embeddings", "\xe2\x80\xaa\xe2\x80\xadx", "/r/__x"},
                      JoinCase{"Isolates", "\xe2\x81\xa6x\xe2\x81\xa9", "/r/_x_"},
                      // A lone UTF-16 surrogate as a peer's converter writes it, and bytes that
                      // are no UTF-8 at all: each broken sequence becomes one "_".
                      JoinCase{"LoneSurrogate", "\xed\xa0\x80x.txt", "/r/_x.txt"},
                      JoinCase{"CutCharacter", "a\xe4\xbd.txt", "/r/a_.txt"},
                      JoinCase{"OverlongSlash",
                               "a\xc0\xaf"
                               "b",
                               "/r/a_b"},
                      JoinCase{"StrayContinuation",
                               "\x80\x80"
                               "a",
                               "/r/__a"},
                      JoinCase{"InvisibleMarks",
                               "Homework\xe2\x80\x8f/\xef\xbb\xbf\xd8\x9c\xe2\x80\x8e"
                               "\xe2\x80\x8b\xe2\x81\xa0"
                               "a",
                               "/r/Homework_/_____a"},
                      JoinCase{"JoinersKept", "\xd9\x85\xe2\x80\x8c\xd9\x87",
                               "/r/\xd9\x85\xe2\x80\x8c\xd9\x87"},
                      JoinCase{"OtherTextKept", "caf\xc3\xa9 \xe2\x80\x94 \xe4\xbd\x9c.txt",
                               "/r/caf\xc3\xa9 \xe2\x80\x94 \xe4\xbd\x9c.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
