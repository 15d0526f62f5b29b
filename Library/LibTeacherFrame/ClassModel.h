// CClassModelDocument: one class's saved roster, a ".cls" XML file in the teacher's
// "Class Data" folder, read and written through TinyXML. It holds the students as member
// records (tagMEMBERINFO) and the class's groups. A file without a "classmodel" root or of a
// version other than 2.0 is refused before anything is taken from it. Names are written in
// their shown form and read back to what the student sent, so they show again as they were.
// Short-lived locals of the teacher core; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Library/LibGroupSession/MemberRecord.h"
#include "Library/LibTeacherFrame/DocumentFile.h"

class TiXmlDocument;
class TiXmlElement;

struct GROUPINFO {
    uint32_t id = 0;
    int32_t function_mask = -1;
    int32_t arrange = 1;
    int32_t cx = 0;
    int32_t cy = 0;
    MemberName name{};  // UTF-16, ended by a 0 unit
};

inline constexpr uint32_t kClassModelVersion = 0x20000;  // 2.0: major high, minor low 16 bits

class CClassModelDocument {
public:
    CClassModelDocument() = default;

    // 1 when the file loaded; the students are appended to the members, the groups replace
    // the groups when the file has a "groups" element. 0 for an empty path or a refused file.
    int LoadFile(const std::string& path);
    // Loads the class's own file as LoadFile does. One that cannot be read whole, or is
    // refused, is kept aside and what was read of it is written back; kHeldInPlace when it
    // could not be moved aside: nothing may then be written at path.
    StoredRead LoadStoredFile(const std::string& path);
    // 1 when the file was written (temporary file, then rename); 0 otherwise.
    int SaveFile(const std::string& path) const;

    void GetMembers(std::vector<tagMEMBERINFO>& members) const { members = m_members; }
    void SetMembers(const std::vector<tagMEMBERINFO>& members) { m_members = members; }
    void GetGroups(std::vector<GROUPINFO>& groups) const { groups = m_groups; }
    // The UTF-16 name of the first group with that id, or an empty UTF-16 text.
    const unsigned short* GetGroupName(uint32_t id) const;

    void SetClassModelVersion(uint32_t version) { m_version = version; }
    void SetClassModelName(const std::string& name) { m_name = name; }
    uint32_t ClassModelVersion() const { return m_version; }
    const std::string& ClassModelName() const { return m_name; }

    // Six bytes from exactly twelve hex digits; a pair that cannot be read leaves it and the
    // following bytes 0. 0 when the text is not twelve characters long.
    static int ParseMac(uint8_t mac[kMacAddressSize], const char* text);

private:
    // path only names the file in what is said about it.
    int ParseDocument(const TiXmlDocument& doc, StoredRead read, const std::string& path);
    int ParseClassModelHead(const TiXmlElement& root);
    void ParseGroups(const TiXmlElement& groups, StoredRead read);
    int ParseMemberInfo(const TiXmlElement& student, const std::string& path);

    void SaveHeader(TiXmlElement& root) const;
    void SaveMembers(TiXmlElement& root) const;
    void SaveGroups(TiXmlElement& root) const;
    static void SaveMemberInfo(TiXmlElement& students, const tagMEMBERINFO& member);

    std::vector<tagMEMBERINFO> m_members;
    std::vector<GROUPINFO> m_groups;
    uint32_t m_version = kClassModelVersion;
    std::string m_name;
};
