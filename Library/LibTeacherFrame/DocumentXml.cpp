#include "Library/LibTeacherFrame/DocumentXml.h"

#include <climits>
#include <cstring>

#include "Library/LibTeacherFrame/DocumentFile.h"

namespace {

// CR LF and lone CR become LF, as TinyXML's file loader does before parsing.
std::string NormaliseNewLines(const std::vector<uint8_t>& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c == '\r') {
            text.push_back('\n');
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            text.push_back(c);
        }
    }
    return text;
}

// Whether the parser starts an element here: a letter, '_' or any byte of a multi-byte
// character.
bool StartsElementName(const std::string& text, size_t at) {
    if (at >= text.size()) return false;
    const unsigned char c = static_cast<unsigned char>(text[at]);
    return c >= 127 || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Position just after the first terminator at or after from, or the text's end.
size_t After(const std::string& text, size_t from, const char* terminator) {
    const size_t found = text.find(terminator, from);
    return found == std::string::npos ? text.size() : found + std::strlen(terminator);
}

// Position just after the '>' that ends the tag opened at from; sets selfClosing for "/>".
size_t AfterTag(const std::string& text, size_t from, bool& selfClosing) {
    char quote = 0;
    bool afterEquals = false;
    char previous = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '>') {
            selfClosing = previous == '/';
            return i + 1;
        }
        // Like the parser, a value is quoted only when the quote comes first after '='.
        if ((c == '"' || c == '\'') && afterEquals) {
            quote = c;
        } else if (c == '=') {
            afterEquals = true;
        } else if (c != ' ' && c != '\t' && c != '\n') {
            afterEquals = false;
        }
        previous = c;
    }
    selfClosing = false;
    return text.size();
}

}  // namespace

bool XmlNestingWithin(const std::string& text, int maxNesting) {
    int depth = 0;
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string::npos) {
        if (text.compare(i, 4, "<!--") == 0) {
            i = After(text, i + 4, "-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i = After(text, i + 9, "]]>");
        } else if (text.compare(i, 2, "<?") == 0) {
            i = After(text, i + 2, "?>");
        } else if (text.compare(i, 2, "<!") == 0) {
            i = After(text, i + 2, ">");
        } else if (text.compare(i, 2, "</") == 0) {
            depth = depth > 0 ? depth - 1 : 0;
            i = After(text, i + 2, ">");
        } else if (!StartsElementName(text, i + 1)) {
            i = After(text, i + 1, ">");  // the parser skips such a node to its '>'
        } else {
            if (++depth > maxNesting) return false;
            bool selfClosing = false;
            i = AfterTag(text, i + 1, selfClosing);
            if (selfClosing) --depth;
        }
    }
    return true;
}

bool LoadXmlDocument(TiXmlDocument& doc, const std::string& path) {
    const auto bytes = ReadWholeFile(path, kMaxXmlDocumentBytes);
    if (!bytes || bytes->empty()) return false;
    const std::string text = NormaliseNewLines(*bytes);
    if (!XmlNestingWithin(text, kMaxXmlNesting)) return false;
    doc.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !doc.Error();
}

bool SaveXmlDocument(const TiXmlDocument& doc, const std::string& path, mode_t mode) {
    TiXmlPrinter printer;
    doc.Accept(&printer);
    return WriteFileAtomically(path, std::string(printer.CStr(), printer.Size()), mode);
}

TiXmlDeclaration StandardDeclaration() { return TiXmlDeclaration("1.0", "utf-8", "yes"); }

const TiXmlElement* ChildElement(const TiXmlNode* parent, const char* name) {
    return parent ? parent->FirstChildElement(name) : nullptr;
}

const char* ChildText(const TiXmlNode* parent, const char* name) {
    const TiXmlElement* element = ChildElement(parent, name);
    return element ? element->GetText() : nullptr;
}

std::optional<int> DecimalValue(const char* text) {
    if (!text) return std::nullopt;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

std::optional<int> IntAttribute(const TiXmlElement* element, const char* name) {
    return element ? DecimalValue(element->Attribute(name)) : std::nullopt;
}

void AppendTextElement(TiXmlNode& parent, const char* name, const std::string& text) {
    TiXmlElement element(name);
    if (!text.empty()) element.InsertEndChild(TiXmlText(text));
    parent.InsertEndChild(element);
}
