// Reading XML text with TinyXML safely. The parser recurses once per nested element and steps
// over a UTF-8 character by its first byte alone, so a hostile file could exhaust the stack or
// send it reading past the end of a truncated character: text is measured and padded first.
// Free functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TiXmlDocument;

namespace fnd {

// True when the parser, reading text as UTF-8, would nest no element deeper than maxNesting:
// a scan that steps over characters, tags, quoted values, comments, CDATA sections and
// declarations as the parser does. Text is read up to its first NUL, as the parser reads it.
bool xmlNestingWithin(std::string_view text, int maxNesting);

// The longest start of a text that ends just after an element's end tag (or an empty-element
// tag), and the elements still open there, outermost first. The text is stepped over as
// xmlNestingWithin does and read up to its first NUL; the scan stops at an end tag that does
// not close the innermost open element, or at an element nested deeper than maxNesting.
// Nothing when no element ends before that. Whether that start is well-formed is the parser's
// to say.
struct XmlWholePrefix {
    size_t end = 0;
    std::vector<std::string> open;
};
std::optional<XmlWholePrefix> xmlWholePrefix(std::string_view text, int maxNesting);

// Parses text, up to its first NUL, into doc as UTF-8. False when it nests deeper than
// maxNesting (doc is then left unparsed) or is not well-formed XML.
bool parseXmlText(TiXmlDocument& doc, std::string text, int maxNesting);

}  // namespace fnd
