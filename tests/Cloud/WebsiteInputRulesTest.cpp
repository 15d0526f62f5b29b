// The website dialog's input rules without a window: the URL pattern's accept and reject
// tables and the byte limit of both fields.
#include <gtest/gtest.h>

#include <string>

#include "View/Cloud/WebsiteInputRules.h"

namespace {

using website_input::acceptsFieldChange;
using website_input::isWebsiteUrl;
using website_input::kFieldByteLimit;

TEST(WebsiteUrlRule, AcceptsHostsWithOrWithoutSchemePortAndPath) {
    const char* accepted[] = {
        "example.com",
        "www.example.com",
        "a.b.c.example.info",
        "WWW.Example.COM",
        "my-site.org",
        "http://example.com",
        "https://example.com",
        "ftp://files.example.net",
        "example.com:8080",
        "https://example.com:443",
        "example.com/",
        "example.com/path/to/page.html",
        "http://example.com/search?q=a&b=c#top",
        "https://example.com:8443/a%20b/~user/!x@y$z^*+<>=:_",
        "example.de",
        "example.name",
        "1.2.3.example.io",
    };
    for (const char* url : accepted) EXPECT_TRUE(isWebsiteUrl(url)) << url;
}

TEST(WebsiteUrlRule, RejectsWhatThePatternLeavesOut) {
    const char* rejected[] = {
        "",
        "HTTP://example.com",  // scheme in capitals
        "Https://example.com",
        "192.168.1.1",  // a bare IPv4 address
        "http://192.168.1.1",
        "example.museum",  // last label of five letters
        "example.c0m",     // a digit in the last label
        "example.c",       // a single letter
        "localhost",       // no dot
        "http://localhost",
        "my_site.com",   // underscore in the host
        "example .com",  // a space anywhere
        " example.com",
        "example.com/a b",
        "example.com.",  // trailing dot
        "example.com:",  // colon without port digits
        "example.com:80a",
        "http:/example.com",  // a single slash after the scheme
        "http//example.com",
        "mailto://example.com",  // another scheme
        "example.com?q=1",       // a query without a path
        "例子.com",
    };
    for (const char* url : rejected) EXPECT_FALSE(isWebsiteUrl(url)) << url;
}

TEST(WebsiteUrlRule, AVeryLongTextIsRefusedWithoutExhaustingTheStack) {
    const std::string longPath = "example.com/" + std::string(200000, 'a');
    EXPECT_FALSE(isWebsiteUrl(longPath));
    const std::string longest =
        "example.com/" + std::string(website_input::kMaxCheckedUrlBytes - 12, 'a');
    EXPECT_TRUE(isWebsiteUrl(longest));
}

TEST(WebsiteFieldLimit, BelowTheLimitAnyChangeAtItOnlyDeletions) {
    const std::string under(kFieldByteLimit - 1, 'x');
    const std::string at(kFieldByteLimit, 'x');
    const std::string over(kFieldByteLimit + 40, 'x');
    // Two three-byte characters and 250 one-byte ones: 256 bytes in 252 characters.
    const std::string wide = "\xe4\xbe\x8b\xe5\xad\x90" + std::string(250, 'x');
    const std::string fourBytes = "\xf0\x9f\x98\x80";
    struct Case {
        const char* name;
        const std::string& current;
        std::string replacement;
        bool accepted;
    } cases[] = {
        {"empty field, typing", std::string(), "a", true},
        {"255 bytes, one byte", under, "a", true},
        {"255 bytes, a four-byte character", under, fourBytes, true},
        {"255 bytes, a long paste", under, std::string(500, 'p'), true},
        {"256 bytes, typing", at, "a", false},
        {"256 bytes, pasting", at, "pasted", false},
        {"256 bytes, deleting", at, "", true},
        {"256 bytes counted in UTF-8, typing", wide, "a", false},
        {"past the limit, deleting", over, "", true},
        {"past the limit, typing", over, "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(acceptsFieldChange(c.current, c.replacement), c.accepted) << c.name;
}

}  // namespace
