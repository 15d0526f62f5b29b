// The XML text reader: the nesting scan against what the parser would nest, and parsing that
// never reads past the text, whatever bytes it ends with.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "Platform/Foundation/XmlText.h"

namespace {

TEST(XmlText, NestingScanCountsOnlyWhatTheParserWouldNest) {
    struct Case {
        const char* name;
        std::string text;
        bool within;
    };
    const std::vector<Case> cases = {
        {"three deep", "<a><b><c/></b></a>", true},
        {"four deep", "<a><b><c><d/></c></b></a>", false},
        {"siblings", "<a></a><b></b><c></c><d></d><e/>", true},
        {"attributes", "<a x=\"1\" y = '2'><b/><c z=\"&gt;\"/></a>", true},
        {"'/>' in text closes nothing", "<a>/><b>/><c>/><d>", false},
        {"'/>' in a quoted value closes nothing", "<a x='/>'><b><c><d>", false},
        // The parser stops at a quote inside an unquoted value; nothing after it nests.
        {"quote inside an unquoted value", "<a b=c'd><b><c><d>", true},
        {"not an element, skipped to '>'", "< x='><a><b><c><d>'", false},
        {"comment", "<!-- <a><b><c><d> --><a/>", true},
        {"CDATA", "<a><![CDATA[<a><b><c><d>]]></a>", true},
        {"declaration", "<?xml version=\"1.0\" ?><a><b/></a>", true},
        {"'>' quoted in a declaration", "<?xml version='>' ?><a><b><c><d>", false},
        {"closes quoted in a declaration", "<a><?xml version=\"</a></a>\" ?><b><c><d>", false},
        {"other declaration attributes are read over", "<?xml foo='>'<a></a></a><a><b><c><d>",
         false},
        {"processing instruction ends at its first '>'", "<?pi <a>?><b><c><d>", true},
        {"closing tag in a quoted value", "<a x='</a></a>'><b><c><d>", false},
        {"unended tag", "<a x='", true},
        {"'<' inside a two-byte character", "<a>\xC4<b></b><c><d>", true},
        {"quote inside a character of a quoted value", "<a x='\xC4'</a></a>'><b><c><d>", false},
        {"nothing after a NUL", std::string("<a><b><c>\0<d>", 13), true},
        {"empty", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(fnd::xmlNestingWithin(c.text, 3), c.within) << c.name;
}

TEST(XmlText, ParsesWellFormedTextAndRefusesTheRest) {
    struct Case {
        const char* name;
        std::string text;
        bool parsed;
    };
    const std::vector<Case> cases = {
        {"well-formed", "<a><b x='1'>t\xC3\xA9</b></a>", true},
        {"nested past the limit", "<a><b><c><d/></c></b></a>", false},
        {"read up to a NUL", std::string("<a/>\0<b", 8), true},
        {"not closed", "<a><b>", false},
        // The parser steps over a whole character by its first byte: these end inside one.
        {"truncated character in text", "<a>\xED", false},
        {"truncated character in a name", "<a><b\xF0", false},
        {"truncated character in a value", "<a x='\xE2", false},
    };
    for (const Case& c : cases) {
        TiXmlDocument doc;
        EXPECT_EQ(fnd::parseXmlText(doc, c.text, 3), c.parsed) << c.name;
    }
}

// Where a cut text stops holding whole elements, and which are still open there.
TEST(XmlText, WholePrefixEndsAfterTheLastEndTagWithTheOpenElements) {
    struct Case {
        const char* name;
        std::string text;
        std::string whole;  // the prefix; "-" for none
        std::vector<std::string> open;
    };
    const std::vector<Case> cases = {
        {"cut just after an element", "<a><b>x</b><c>y</c>", "<a><b>x</b><c>y</c>", {"a"}},
        {"cut inside the next one", "<a><b>x</b><c>y", "<a><b>x</b>", {"a"}},
        {"cut inside its start tag", "<a><b>x</b><c x='1", "<a><b>x</b>", {"a"}},
        {"cut inside its end tag", "<a><b>x</b><c>y</c", "<a><b>x</b>", {"a"}},
        {"empty-element tag", "<a><b><c/><d", "<a><b><c/>", {"a", "b"}},
        {"end tag with blanks", "<a><b></b >x", "<a><b></b >", {"a"}},
        {"whole document",
         "<?xml version='1.0' ?><a><b/></a>\n<",
         "<?xml version='1.0' ?><a><b/></a>",
         {}},
        {"an end tag in a comment ends nothing", "<a><b/><!-- </a> -->", "<a><b/>", {"a"}},
        {"an end tag in a value ends nothing", "<a><b/><c x='</c>'>", "<a><b/>", {"a"}},
        {"'>' in a value", "<a><b x='>'/><c", "<a><b x='>'/>", {"a"}},
        {"a mismatched end tag stops the scan", "<a><b/></c><d/>", "<a><b/>", {"a"}},
        {"an end tag of another name stops it", "<a><b/><c></cd>", "<a><b/>", {"a"}},
        {"nothing ended", "<a><b>text", "-", {}},
        {"nested past the limit", "<a><b><c><d/></c></b></a>", "-", {}},
        {"read up to a NUL", std::string("<a><b/>\0</a>", 12), "<a><b/>", {"a"}},
    };
    for (const Case& c : cases) {
        const auto whole = fnd::xmlWholePrefix(c.text, 3);
        if (c.whole == "-") {
            EXPECT_FALSE(whole) << c.name;
            continue;
        }
        ASSERT_TRUE(whole) << c.name;
        EXPECT_EQ(c.text.substr(0, whole->end), c.whole) << c.name;
        EXPECT_EQ(whole->open, c.open) << c.name;
    }
}

}  // namespace
