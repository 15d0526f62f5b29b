#include "Library/LibTeacherFrame/DocumentXml.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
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

// Its address marks an element whose end tag the fault of a damaged file came before.
char g_cutMark;

// Marks the first `count` elements met going down from the document through last children:
// a parse that stopped at a fault was inside those.
void MarkCut(TiXmlDocument& doc, size_t count) {
    size_t marked = 0;
    for (TiXmlNode* node = doc.LastChild(); node && marked < count; node = node->LastChild()) {
        if (!node->ToElement()) continue;
        node->SetUserData(&g_cutMark);
        ++marked;
    }
}

// After a parse that stopped at a fault: doc becomes the text up to the end of its last whole
// element, the elements still open there closed and marked as cut, so every element whose end
// tag was read is kept. Where even that start does not parse, doc keeps what the parse made
// and every element it was inside at the fault is marked.
void KeepWholeElements(TiXmlDocument& doc, const std::string& text) {
    if (const auto whole = fnd::xmlWholePrefix(text, kMaxXmlNesting)) {
        std::string closed = text.substr(0, whole->end);
        for (auto name = whole->open.rbegin(); name != whole->open.rend(); ++name)
            closed += "</" + *name + ">";
        TiXmlDocument repaired;
        if (fnd::parseXmlText(repaired, std::move(closed), kMaxXmlNesting)) {
            doc = repaired;
            MarkCut(doc, whole->open.size());
            return;
        }
    }
    MarkCut(doc, SIZE_MAX);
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
    const std::string text = bytes ? NormaliseNewLines(*bytes) : std::string();
    const bool parsed = !text.empty() && fnd::parseXmlText(doc, text, kMaxXmlNesting);
    if (parsed && doc.FirstChildElement(rootName)) return StoredRead::kWhole;
    if (!parsed && !text.empty()) KeepWholeElements(doc, text);
    return fnd::DamagedFiles::keepAside(path, what).empty() ? StoredRead::kHeldInPlace
                                                            : StoredRead::kKeptAside;
}

bool ReadToItsEnd(const TiXmlNode& node, StoredRead read) {
    return read == StoredRead::kWhole || node.GetUserData() != &g_cutMark;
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
