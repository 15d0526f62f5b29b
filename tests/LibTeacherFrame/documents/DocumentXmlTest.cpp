#include <gtest/gtest.h>

#include "Library/LibTeacherFrame/DocumentXml.h"

namespace {

TEST(DocumentXml, NestingScanCountsOnlyWhatTheParserWouldNest) {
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
    for (const Case& c : cases) EXPECT_EQ(XmlNestingWithin(c.text, 3), c.within) << c.name;
}

TEST(DocumentXml, DecimalValueReadsLikeAtoiWithoutOverflow) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"42", 42},
        {"  -7", -7},
        {"+3x", 3},
        {"x", 0},
        {"", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(DecimalValue(text), value) << text;
    EXPECT_EQ(DecimalValue(nullptr), std::nullopt);
}

}  // namespace
