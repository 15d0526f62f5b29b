// TinyXML helpers shared by the XML documents (config.xml, loginAccount.xml, class models):
// a capped, crash-safe load and save, and null-safe reads of elements, texts and attributes.
// Included by the documents' .cpp files only, so TinyXML stays out of public headers.
// Free functions; any thread.
#pragma once

#include <sys/types.h>
#include <tinyxml.h>

#include <optional>
#include <string>

#include "Library/LibTeacherFrame/DocumentFile.h"

// Documents are a few kilobytes; anything this large is not one of ours.
inline constexpr size_t kMaxXmlDocumentBytes = 4u << 20;
// Our documents nest five elements deep. TinyXML parses nesting by recursion, so a file that
// nests far deeper would exhaust the stack; it is refused before parsing.
inline constexpr int kMaxXmlNesting = 64;

// Parses the file into doc as UTF-8 (the encoding every document is written in), with new
// lines normalised as TinyXML's own loader does. False when the file is missing, too large,
// nested too deep or not well-formed XML.
bool LoadXmlDocument(TiXmlDocument& doc, const std::string& path);

// Reads one of the console's own documents, whose root element is rootName. A file that is
// there but cannot be read whole (unreadable, empty, too large, nested too deep, cut short,
// not well-formed, or of another root) is kept aside through fnd::DamagedFiles, named to the
// teacher as `what`; doc then holds what was read before the fault: every element whose end
// tag was read, and the elements the fault cut into (see ReadToItsEnd).
StoredRead ReadStoredXml(TiXmlDocument& doc, const std::string& path, const char* rootName,
                         const std::string& what);

// Whether node, of a document ReadStoredXml read, was read to its end tag; false for an
// element the fault cut into (its later children are missing).
bool ReadToItsEnd(const TiXmlNode& node, StoredRead read);

// Prints doc and replaces the file with it (temporary file, then rename).
bool SaveXmlDocument(const TiXmlDocument& doc, const std::string& path, mode_t mode);

// A declaration version "1.0", encoding "utf-8", standalone "yes", as every document starts.
TiXmlDeclaration StandardDeclaration();

// The first child element of that name, or null (also for a null parent).
const TiXmlElement* ChildElement(const TiXmlNode* parent, const char* name);

// The text of the first child element of that name, or null.
const char* ChildText(const TiXmlNode* parent, const char* name);

// A decimal integer as atoi reads it (leading blanks, sign, digits), saturating instead of
// overflowing; nothing when the text is null.
std::optional<int> DecimalValue(const char* text);

// The attribute as an integer, or nothing when the element or the attribute is missing.
std::optional<int> IntAttribute(const TiXmlElement* element, const char* name);

// Appends <name>text</name> to parent; an empty text gives an empty element.
void AppendTextElement(TiXmlNode& parent, const char* name, const std::string& text);
