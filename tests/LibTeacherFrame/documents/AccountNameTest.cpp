#include <gtest/gtest.h>

#include "Library/LibTeacherFrame/AccountName.h"

namespace {

TEST(AccountName, OnlyNamesOfOneOrdinaryChildAreUsable) {
    struct Case {
        std::string name;
        bool usable;
    };
    const Case cases[] = {
        {"Ms Smith", true},
        {".hidden", true},
        {"...", true},
        {"Klasse 7ä", true},
        {"config.xml.bak", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {"a:b", false},
        {"a*", false},
        {"a?", false},
        {"\"a\"", false},
        {"<a>", false},
        {"a|b", false},
        {"tab\tname", false},
        {"line\nbreak", false},
        {std::string("nul\0x", 5), false},
        {"del\x7f", false},
        {"c1 first \xC2\x80", false},
        {"c1 \xC2\x85 next line", false},
        {"c1 last \xC2\x9F", false},
        {"nbsp \xC2\xA0 kept", true},
        {"pound \xC2\xA3", true},
        {"\xC3\x80 grave", true},
        {"config.xml", false},
        {"loginAccount.xml", false},
        {"ProcCheck.ini", false},
        {"FileCollectionDB", false},
        {"download", false},
        {"temp", false},
        {"account.txt", false},
        {"account.key", false},
        {"classroom-demo.log", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsUsableAccountName(c.name), c.usable) << c.name;
}

std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// New names from the login screen and the command line: one set of rules, the first broken
// one named.
TEST(AccountName, NewNamesAreTrimmedCappedAndRefusedWithTheirReason) {
    using Problem = AccountNameProblem;
    const struct {
        std::string name;
        Problem problem;
    } cases[] = {
        {"Maths 1", Problem::kNone},
        {"  Maths 1 \n", Problem::kNone},
        {std::string(31, 'x'), Problem::kNone},
        {" " + std::string(31, 'x') + " ", Problem::kNone},
        {std::string(32, 'x'), Problem::kTooLong},
        {std::string(300, 'x'), Problem::kTooLong},
        {Repeated("\xC3\xA9", 15), Problem::kNone},     // 30 bytes
        {Repeated("\xC3\xA9", 16), Problem::kTooLong},  // 32 bytes, 16 characters
        {"", Problem::kEmpty},
        {" \t\n", Problem::kEmpty},
        {"a/b", Problem::kForbiddenCharacter},
        {"a|b", Problem::kForbiddenCharacter},
        {"..", Problem::kNotAName},
        {"config.xml", Problem::kNotAName},
        {"tab\tinside", Problem::kNotAName},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckNewAccountName(c.name), c.problem) << c.name;
        EXPECT_EQ(*AccountNameProblemText(c.problem) == '\0', c.problem == Problem::kNone);
    }
    EXPECT_EQ(TrimmedAccountName(" \tMaths 1\n"), "Maths 1");
}

}  // namespace
