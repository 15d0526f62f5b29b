#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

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
        {"config.xml.bak", true},  // a stored name is kept; a new one may not take it
        {"temp-1", true},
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
        {"classroom-teacher.lock", false},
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
        {"..", Problem::kParentFolder},
        {".", Problem::kCurrentFolder},
        {" . ", Problem::kCurrentFolder},
        {"tab\tinside", Problem::kControlCharacter},
        {"c1 \xC2\x85 next line", Problem::kControlCharacter},
        // A character cut inside, an overlong '/', a surrogate, a stray continuation byte.
        {"ab\xE7\x8E", Problem::kNotUtf8},
        {"a\xC0\xAF", Problem::kNotUtf8},
        {"a\xED\xA0\x80", Problem::kNotUtf8},
        {"\x8E class", Problem::kNotUtf8},
        // Marks that hide themselves or turn what follows around; the joiners some scripts
        // spell with stay.
        {"RLO\xE2\x80\xAE"
         "exe.txt",
         Problem::kHiddenMark},                                              // U+202E
        {"\xEF\xBB\xBFMaths", Problem::kHiddenMark},                         // U+FEFF
        {"Maths\xE2\x80\x8F", Problem::kHiddenMark},                         // U+200F
        {"Maths\xE2\x80\x8E 1", Problem::kHiddenMark},                       // U+200E
        {"\xD8\xA7\xD9\x84\xD8\xB5\xD9\x81\xD8\x9C", Problem::kHiddenMark},  // U+061C
        {"zero\xE2\x80\x8Bwidth", Problem::kHiddenMark},                     // U+200B
        {"\xD9\x85\xE2\x80\x8C\xD9\x87", Problem::kNone},                    // U+200C inside a word
        {"config.xml", Problem::kConsoleEntry},
        {"classroom-teacher.lock", Problem::kConsoleEntry},
        // Names the console makes beside its own: a kept damaged file, a temporary, a journal.
        {"loginAccount.xml.damaged-x", Problem::kConsoleEntry},
        {"account.txt.tmp", Problem::kConsoleEntry},
        {"temp-1", Problem::kConsoleEntry},
        {"download.2", Problem::kConsoleEntry},
        {"config.xmlx", Problem::kNone},
        {"temperature", Problem::kNone},
        {"Download", Problem::kNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckNewAccountName(c.name), c.problem) << c.name;
        EXPECT_EQ(*AccountNameProblemText(c.problem) == '\0', c.problem == Problem::kNone);
    }
    EXPECT_EQ(TrimmedAccountName(" \tMaths 1\n"), "Maths 1");
    // Each rule says itself: no two reasons share their words.
    std::set<std::string> reasons;
    const Problem problems[] = {Problem::kEmpty,
                                Problem::kTooLong,
                                Problem::kNotUtf8,
                                Problem::kForbiddenCharacter,
                                Problem::kControlCharacter,
                                Problem::kHiddenMark,
                                Problem::kCurrentFolder,
                                Problem::kParentFolder,
                                Problem::kConsoleEntry};
    for (const Problem problem : problems) reasons.insert(AccountNameProblemText(problem));
    EXPECT_EQ(reasons.size(), std::size(problems));
}

}  // namespace
