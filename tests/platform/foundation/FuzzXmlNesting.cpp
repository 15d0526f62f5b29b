// Checks the nesting scan against the parser itself, read as UTF-8 as every reader reads it:
// whatever the scan lets through at a small limit, the parser must not nest deeper.
#include <tinyxml.h>

#include <cstdlib>
#include <string>

#include "Platform/Foundation/XmlText.h"

namespace {

int Depth(const TiXmlNode& node) {
    int deepest = 0;
    for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling()) {
        if (child->ToElement()) deepest = std::max(deepest, 1 + Depth(*child));
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    for (char& c : text) {
        if (c == '\r') c = '\n';
    }
    const std::string parsed = text + std::string(3, '\0');  // room to step past the end
    TiXmlDocument doc;
    doc.Parse(parsed.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const int depth = Depth(doc);
    for (int limit : {1, 2, 4}) {
        if (fnd::xmlNestingWithin(text, limit) && depth > limit) std::abort();
    }
    return 0;
}
