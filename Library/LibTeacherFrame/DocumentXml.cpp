#include "Library/LibTeacherFrame/DocumentXml.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

#include "Library/LibTeacherFrame/DocumentFile.h"
#include "Platform/Foundation/DamagedFiles.h"
#include "Platform/Foundation/XmlText.h"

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

}  // namespace

bool LoadXmlDocument(TiXmlDocument& doc, const std::string& path) {
    const auto bytes = ReadWholeFile(path, kMaxXmlDocumentBytes);
    if (!bytes || bytes->empty()) return false;
    return fnd::parseXmlText(doc, NormaliseNewLines(*bytes), kMaxXmlNesting);
}

StoredRead ReadStoredXml(TiXmlDocument& doc, const std::string& path, const char* rootName,
                         const std::string& what) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT) return StoredRead::kMissing;
    const auto bytes = ReadWholeFile(path, kMaxXmlDocumentBytes);
    const bool parsed = bytes && !bytes->empty() &&
                        fnd::parseXmlText(doc, NormaliseNewLines(*bytes), kMaxXmlNesting);
    if (parsed && doc.FirstChildElement(rootName)) return StoredRead::kWhole;
    return fnd::DamagedFiles::keepAside(path, what).empty() ? StoredRead::kHeldInPlace
                                                            : StoredRead::kKeptAside;
}

bool ReadToItsEnd(const TiXmlNode& node, StoredRead read) {
    if (read == StoredRead::kWhole) return true;
    for (const TiXmlNode* at = &node; at && at->Parent(); at = at->Parent()) {
        if (at->NextSibling()) return true;
    }
    return false;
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
