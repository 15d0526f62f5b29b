#include <gtest/gtest.h>

#include "View/LoginView/LoginInputFilter.h"

namespace {

TEST(LoginInputFilter, EditsAreCheckedAfterTheyApplyAndTheTextIsTrimmed) {
    using K = LoginFieldKind;
    struct Case {
        const char* name;
        K kind;
        std::string text;
        NSRange range;
        std::string replacement;
        bool accepted;
    };
    const std::string max(31, 'x');
    const Case cases[] = {
        {"plain letter", K::Name, "ab", {2, 0}, "c", true},
        {"space in a name", K::Name, "ab", {1, 0}, " ", true},
        {"each forbidden name character", K::Name, "", {0, 0}, "/", false},
        {"backslash", K::Name, "", {0, 0}, "\\", false},
        {"pipe in a paste", K::Name, "", {0, 0}, "a|b", false},
        {"colon is fine in a password", K::Password, "", {0, 0}, ":", true},
        {"space in a password", K::Password, "", {0, 0}, "a b", false},
        {"31 bytes", K::Name, max.substr(1), {30, 0}, "x", true},
        {"32 bytes", K::Name, max, {31, 0}, "x", false},
        {"trailing spaces not counted", K::Name, max, {31, 0}, "  ", true},
        {"replacing shrinks", K::Name, max, {0, 31}, "yy", true},
        {"deleting always fits", K::Name, max + "x", {0, 1}, "", true},
        {"UTF-16 range over two-byte letters", K::Name, "ää", {1, 1}, "x", true},
        {"range past the end", K::Name, "ab", {1, 5}, "", false},
        {"huge range does not wrap", K::Name, "ab", {~NSUInteger{0}, 2}, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoginFieldAcceptsEdit(c.kind, c.text, c.range, c.replacement), c.accepted)
            << c.name;
}

}  // namespace
