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

}  // namespace
