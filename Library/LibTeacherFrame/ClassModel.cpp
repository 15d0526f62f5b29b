#include "Library/LibTeacherFrame/ClassModel.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Library/LibComm/ConvertUTF.h"
#include "Library/LibComm/Log.h"
#include "Library/LibTeacherFrame/DocumentFile.h"
#include "Library/LibTeacherFrame/DocumentXml.h"
#include "Platform/Foundation/DamagedFiles.h"
#include "Platform/Foundation/Error.h"

namespace {

const MemberName kEmptyName{};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string TextOrEmpty(const char* text) { return text ? std::string(text) : std::string(); }

std::string DottedQuad(uint32_t networkOrder) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = networkOrder;
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

// How many leading bytes of text are whole UTF-8; a name is read up to the first that is not.
size_t Utf8BytesKept(const std::string& text) {
    std::vector<unsigned short> units(text.size());
    const auto* from = reinterpret_cast<const unsigned char*>(text.data());
    const auto* begin = from;
    unsigned short* to = units.data();
    CConvertUTF::ConvertUTF8toUTF16(&from, begin + text.size(), &to, to + units.size(),
                                    lenientConversion);
    return static_cast<size_t>(from - begin);
}

// The name stored from the element's text. A hand-edited file may hold bytes that are not
// UTF-8: the name keeps what comes before the first, and since the file is saved back without
// the rest, the teacher is told once per name. `what` names the field, `whose` its student.
MemberName StoredName(const TiXmlElement& element, const std::string& path, const char* what,
                      const std::string& whose = {}) {
    const std::string text = TextOrEmpty(element.GetText());
    const size_t kept = Utf8BytesKept(text);
    MemberName units{};
    StoreShownMemberName(units, std::string_view(text).substr(0, kept));
    if (const size_t dropped = text.size() - kept; dropped > 0) {
        fnd::diag(fnd::DiagLevel::Warning, "files",
                  "The class file \"%s\": the %s \"%s\"%s is cut at a byte that is not UTF-8 "
                  "(%zu byte%s dropped)",
                  path.c_str(), what, MemberNameToUtf8(units).c_str(), whose.c_str(), dropped,
                  dropped == 1 ? "" : "s");
    }
    return units;
}

}  // namespace

int CClassModelDocument::LoadFile(const std::string& path) {
    if (path.empty()) return 0;
    TiXmlDocument doc;
    if (!LoadXmlDocument(doc, path)) return 0;
    return ParseDocument(doc, StoredRead::kWhole, path);
}

StoredRead CClassModelDocument::LoadStoredFile(const std::string& path) {
    if (path.empty()) return StoredRead::kMissing;
    TiXmlDocument doc;
    StoredRead read = ReadStoredXml(doc, path, "classmodel", "The class file");
    const bool parsed = read != StoredRead::kMissing && ParseDocument(doc, read, path);
    // A root of another version is not this class's roster either: it is not written over.
    if (read == StoredRead::kWhole && !parsed) {
        read = fnd::DamagedFiles::keepAside(path, "The class file").empty()
                   ? StoredRead::kHeldInPlace
                   : StoredRead::kKeptAside;
    }
    // What was read goes back under the usual name at once.
    if (read == StoredRead::kKeptAside && parsed && !SaveFile(path))
        ORV_LOG(2, 9, "class model not saved");
    return read;
}

int CClassModelDocument::ParseDocument(const TiXmlDocument& doc, StoredRead read,
                                       const std::string& path) {
    const TiXmlElement* root = doc.FirstChildElement("classmodel");
    if (!root || !ParseClassModelHead(*root)) return 0;
    const TiXmlElement* students = ChildElement(root, "students");
    for (const TiXmlElement* student = ChildElement(students, "student"); student;
         student = student->NextSiblingElement()) {
        if (!ReadToItsEnd(*student, read)) break;  // the fault cut into it
        ParseMemberInfo(*student, path);           // a student that fails is skipped
    }
    if (const TiXmlElement* groups = ChildElement(root, "groups")) ParseGroups(*groups, read);
    return 1;
}

int CClassModelDocument::ParseClassModelHead(const TiXmlElement& root) {
    const char* version = root.Attribute("version");
    if (!version) return 0;
    const char* dot = std::strchr(version, '.');
    if (!dot) return 0;
    const std::string major(version, dot);
    const int majorValue = *DecimalValue(major.c_str());
    const int minorValue = *DecimalValue(dot + 1);
    // Each number has 16 bits; "0.131072" must not pass for 2.0.
    if (majorValue < 0 || majorValue > 0xFFFF || minorValue < 0 || minorValue > 0xFFFF) return 0;
    const uint32_t parsed =
        static_cast<uint32_t>(majorValue) << 16 | static_cast<uint32_t>(minorValue);
    if (parsed != kClassModelVersion) return 0;
    m_version = parsed;
    m_name = TextOrEmpty(root.Attribute("name"));
    return 1;
}

void CClassModelDocument::ParseGroups(const TiXmlElement& groups, StoredRead read) {
    m_groups.clear();
    for (const TiXmlElement* item = ChildElement(&groups, "group"); item;
         item = item->NextSiblingElement()) {
        if (!ReadToItsEnd(*item, read)) break;  // the fault cut into it
        GROUPINFO group;
        group.id = static_cast<uint32_t>(IntAttribute(item, "id").value_or(0));
        group.cx = IntAttribute(item, "cx").value_or(0);
        group.cy = IntAttribute(item, "cy").value_or(0);
        group.function_mask = IntAttribute(item, "function_mask").value_or(-1);
        group.arrange = IntAttribute(item, "arrange").value_or(1);
        // A group's name is handed on as zero-ended text: it keeps its terminator.
        StoreShownMemberName(group.name, TextOrEmpty(item->Attribute("name")),
                             kMemberNameUnits - 1);
        m_groups.push_back(group);
    }
}

int CClassModelDocument::ParseMemberInfo(const TiXmlElement& student, const std::string& path) {
    tagMEMBERINFO member;
    if (const TiXmlElement* name = ChildElement(&student, "name")) {
        const MemberName units = StoredName(*name, path, "student name");
        if (units[0] != 0) {
            member.loginName = units;
            member.userName = units;
            member.defaultName = units;
        }
    }
    if (const TiXmlElement* computer = ChildElement(&student, "ComputerName")) {
        const MemberName units =
            StoredName(*computer, path, "computer name",
                       " of student \"" + MemberNameToUtf8(member.defaultName) + "\"");
        if (units[0] != 0) member.computerName = units;
    }
    if (const TiXmlElement* address = ChildElement(&student, "address")) {
        if (!ParseMac(member.macAddress.data(), address->Attribute("mac"))) return 0;
        if (const char* ip = address->Attribute("IP")) member.ipAddress = inet_addr(ip);
    }
    if (const TiXmlElement* thumb = ChildElement(&student, "posThumb")) {
        member.thumbX = IntAttribute(thumb, "x").value_or(0);
        member.thumbY = IntAttribute(thumb, "y").value_or(0);
    }
    if (const TiXmlElement* group = ChildElement(&student, "group")) {
        member.groupWord = static_cast<uint32_t>(IntAttribute(group, "id").value_or(0)) & 0xFFFFFF;
        member.leader = static_cast<uint32_t>(IntAttribute(group, "leader").value_or(0));
        member.groupX = IntAttribute(group, "x").value_or(0);
        member.groupY = IntAttribute(group, "y").value_or(0);
    }
    if (const TiXmlElement* platform = ChildElement(&student, "platform")) {
        member.platForm = static_cast<uint8_t>(IntAttribute(platform, "id").value_or(0));
    }
    m_members.push_back(member);
    return 1;
}

int CClassModelDocument::ParseMac(uint8_t mac[kMacAddressSize], const char* text) {
    if (!text || std::strlen(text) != 2 * kMacAddressSize) return 0;
    std::memset(mac, 0, kMacAddressSize);
    for (size_t i = 0; i < kMacAddressSize; ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) break;
        mac[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return 1;
}

const unsigned short* CClassModelDocument::GetGroupName(uint32_t id) const {
    for (const GROUPINFO& group : m_groups) {
        if (group.id == id) return group.name.data();
    }
    return kEmptyName.data();
}

int CClassModelDocument::SaveFile(const std::string& path) const {
    if (path.empty()) return 0;
    TiXmlElement root("classmodel");
    SaveHeader(root);
    SaveMembers(root);
    SaveGroups(root);
    TiXmlDocument doc;
    doc.InsertEndChild(StandardDeclaration());
    doc.InsertEndChild(root);
    return SaveXmlDocument(doc, path, kDocumentMode) ? 1 : 0;
}

void CClassModelDocument::SaveHeader(TiXmlElement& root) const {
    root.SetAttribute("version",
                      std::to_string(m_version >> 16) + "." + std::to_string(m_version & 0xFFFF));
    root.SetAttribute("name", m_name);
}

void CClassModelDocument::SaveMembers(TiXmlElement& root) const {
    TiXmlElement students("students");
    for (const tagMEMBERINFO& member : m_members) SaveMemberInfo(students, member);
    root.InsertEndChild(students);
}

void CClassModelDocument::SaveMemberInfo(TiXmlElement& students, const tagMEMBERINFO& member) {
    TiXmlElement student("student");
    AppendTextElement(student, "name", MemberNameToUtf8(member.defaultName));
    AppendTextElement(student, "ComputerName", MemberNameToUtf8(member.computerName));

    TiXmlElement address("address");
    char mac[2 * kMacAddressSize + 1];
    const auto& m = member.macAddress;
    std::snprintf(mac, sizeof mac, "%02X%02X%02X%02X%02X%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
    address.SetAttribute("mac", mac);
    address.SetAttribute("IP", DottedQuad(member.ipAddress));
    student.InsertEndChild(address);

    TiXmlElement thumb("posThumb");
    thumb.SetAttribute("x", member.thumbX);
    thumb.SetAttribute("y", member.thumbY);
    student.InsertEndChild(thumb);

    TiXmlElement group("group");
    group.SetAttribute("id", static_cast<int>(member.GroupId()));
    group.SetAttribute("leader", static_cast<int>(member.leader));
    group.SetAttribute("x", member.groupX);
    group.SetAttribute("y", member.groupY);
    student.InsertEndChild(group);

    TiXmlElement platform("platform");
    platform.SetAttribute("id", member.platForm);
    student.InsertEndChild(platform);

    students.InsertEndChild(student);
}

void CClassModelDocument::SaveGroups(TiXmlElement& root) const {
    TiXmlElement groups("groups");
    for (const GROUPINFO& group : m_groups) {
        TiXmlElement item("group");
        item.SetAttribute("id", static_cast<int>(group.id));
        item.SetAttribute("function_mask", group.function_mask);
        item.SetAttribute("arrange", group.arrange);
        item.SetAttribute("name", MemberNameToUtf8(group.name));
        item.SetAttribute("cx", group.cx);
        item.SetAttribute("cy", group.cy);
        groups.InsertEndChild(item);
    }
    root.InsertEndChild(groups);
}
