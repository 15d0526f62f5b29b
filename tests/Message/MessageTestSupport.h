// Helpers of the message panel's tests: members made from their core records, students'
// messages as the core raises them, and a string table of the test's own.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Library/LibGroupSession/MemberRecord.h"
#include "Library/LibOcNetworkDataModel/MemberInfo.h"
#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/String.h"

namespace message_test {

// A member of the class: hardware address 02:00:00:00:ab:<host>, address 10.0.0.<host>.
inline fnd::Ref<MemberInfo> Member(const std::string& name, uint8_t host) {
    tagMEMBERINFO record{};
    record.bLoggedIn = 1;
    record.ipAddress = 10u | (static_cast<uint32_t>(host) << 24);  // network order
    StoreMemberName(record.defaultName, name);
    record.macAddress = {0x02, 0, 0, 0, 0xab, host};
    const auto bytes = WriteMemberInfo(record);
    auto m = fnd::make<MemberInfo>();
    m->initWithBufferSize(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return m;
}

// The event bytes of a student's message: name, text and the sender's address.
inline std::vector<uint8_t> ChatEvent(const std::string& name, const std::u16string& text,
                                      uint32_t address) {
    std::vector<uint8_t> bytes(StudentMessageParam::kSize + 4, 0);
    const std::u16string from(name.begin(), name.end());
    for (size_t i = 0; i < from.size() && i < 31; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(from[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(from[i] >> 8);
    }
    for (size_t i = 0; i < text.size() && i < 447; ++i) {
        bytes[64 + 2 * i] = static_cast<uint8_t>(text[i]);
        bytes[64 + 2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    for (int b = 0; b < 4; ++b)
        bytes[StudentMessageParam::kAddressOffset + b] = static_cast<uint8_t>(address >> (8 * b));
    return bytes;
}

// Posts "receiveMessage" as the event centre does: the parameter under its class name.
inline void PostChat(const MemberInfo& from, const std::string& text) {
    const std::u16string units = fnd::toUTF16(text);
    const auto bytes = ChatEvent(from.defaultName(), units, from.ipAddress());
    auto param = fnd::make<StudentMessageParam>();
    param->initWithBufferSize(bytes.data(), static_cast<uint32_t>(bytes.size()));
    fnd::Dictionary info;
    info["StudentMessageParam"] = fnd::Value(fnd::Ref<NSObject>(param));
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo("receiveMessage",
                                                                             nullptr, info);
}

// The main bundle with the build's images and a default string table whose canned messages
// are `canned`; the build's bundle comes back when it goes.
class CannedTable {
public:
    CannedTable(const std::string& folder, const std::vector<std::string>& canned)
        : m_previous(NSBundle::mainBundle()->bundlePath()) {
        namespace fs = std::filesystem;
        fs::create_directories(fs::path(folder) / "en.lproj");
        for (const auto& entry : fs::directory_iterator(m_previous)) {
            if (entry.path().filename() != "en.lproj")
                fs::create_symlink(entry.path(), fs::path(folder) / entry.path().filename());
        }
        std::ifstream in(fs::path(m_previous) / "en.lproj" / "Localizable.strings");
        std::ofstream out(fs::path(folder) / "en.lproj" / "Localizable.strings");
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("\"frm_message_teachinfo_", 0) != 0) out << line << "\n";
        }
        for (size_t i = 0; i < canned.size(); ++i)
            out << "\"frm_message_teachinfo_" << i + 1 << "\" = \"" << canned[i] << "\";\n";
        out.close();
        NSBundle::setMainBundlePath(folder);
    }
    ~CannedTable() { NSBundle::setMainBundlePath(m_previous); }

private:
    std::string m_previous;
};

}  // namespace message_test
