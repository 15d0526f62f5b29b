// ApInfo: the main-thread copy of one discovered box that travels with discovery events and
// fills the box login screen's list. CloudStatusText: the text object of an SMB-status event.
// Made on any thread, then handed to the main thread and used only there.
#pragma once

#include "Library/LibCloud/CloudTypes.h"

#include "Platform/Foundation/Object.h"

#include <string>

class ApInfo : public NSObject {
public:
    // The eight texts of a record; a text that is not valid UTF-8 is left empty.
    static fnd::Ref<ApInfo> fromRecord(const AP_Entity_Struct& record);

    const std::string& m_strHostName() const { return m_hostName; }
    const std::string& m_strAccountName() const { return m_accountName; }
    const std::string& m_strPassword() const { return m_password; }
    const std::string& m_strHWID() const { return m_hwid; }
    const std::string& m_strDescription() const { return m_description; }
    const std::string& m_strIp() const { return m_ip; }
    const std::string& m_strMode() const { return m_mode; }
    // Where the remembered account last logged in to this box; empty when unknown.
    const std::string& m_strLastLoginIp() const { return m_lastLoginIp; }
    void setM_strHostName(std::string v) { m_hostName = std::move(v); }
    void setM_strAccountName(std::string v) { m_accountName = std::move(v); }
    void setM_strPassword(std::string v) { m_password = std::move(v); }
    void setM_strHWID(std::string v) { m_hwid = std::move(v); }
    void setM_strDescription(std::string v) { m_description = std::move(v); }
    void setM_strIp(std::string v) { m_ip = std::move(v); }
    void setM_strMode(std::string v) { m_mode = std::move(v); }
    void setM_strLastLoginIp(std::string v) { m_lastLoginIp = std::move(v); }

    // Takes the host name, description and mode of another box: the texts whose change
    // makes a known box "changed"; hardware id, address and account stay.
    void changeInfoWithAnotherAP(const ApInfo* other);

    std::string description() const override;

private:
    std::string m_hostName;
    std::string m_accountName;
    std::string m_password;
    std::string m_hwid;
    std::string m_description;
    std::string m_ip;
    std::string m_mode;
    std::string m_lastLoginIp;
};

class CloudStatusText : public NSObject {
public:
    explicit CloudStatusText(std::string text) : m_text(std::move(text)) {}
    const std::string& text() const { return m_text; }
    std::string description() const override { return m_text; }

private:
    std::string m_text;
};

// True when bytes form valid UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool IsValidUtf8(const std::string& bytes);
