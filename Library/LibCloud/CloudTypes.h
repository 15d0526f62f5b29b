// The records and codes that box discovery passes around: one discovered box
// (AP_Entity_Struct), the box-list event codes (TYPE_NOTIFY_UI), the box list's callback
// interface (ICloudNetwork), the four numbers of a dotted address and one remembered login
// (cloud::Account). Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One cloud box as its announcements describe it. Texts hold UTF-8 as the JSON gave them.
struct AP_Entity_Struct {
    std::string m_strHostName;
    std::string m_strMode;  // "0" when the box's network management is off
    std::string m_strHWID;  // never empty; the key of the box list
    std::string m_strIp;
    std::string m_strMask;
    std::string m_strAccountName;  // remembered login, filled by the account store
    std::string m_strPassword;     // empty when the teacher chose not to remember it
    std::string m_strLastLoginIp;  // the box's address at that login; empty when unknown
    std::string m_strDescription;
    std::string m_strSmbStatus;  // raw SMB state; "-2" when SMB management is off
    int32_t m_nTimestamp = 0;    // seconds since the box was last heard from
    std::vector<std::string> m_listMac;

    friend bool operator==(const AP_Entity_Struct&, const AP_Entity_Struct&) = default;
};

// Box-list events; the second argument of OnCTJNotify points, by code, to the data below.
enum TYPE_NOTIFY_UI {
    NOTIFY_AP_REMOVED = 0,        // a record carrying only the removed box's hwid
    NOTIFY_AP_FOUND = 1,          // the new box's record
    NOTIFY_AP_UNRECOGNISED = 2,   // the new box's record
    NOTIFY_AP_ONLY_KNOWN = 3,     // the new box's record: the only box, with an account
    NOTIFY_SMB_STATUS = 4,        // a NUL-terminated status text
    NOTIFY_LOGIN_AP_CHANGED = 5,  // an empty NUL-terminated text
    NOTIFY_PROBE_REQUEST = 6,     // the silent box's record
    NOTIFY_AP_CHANGED = 7,        // the announcement's own record
};

// The box list's one callback. Called on the thread that detected the event (receive,
// ageing or main thread), never with the list lock held; the data is valid only during the
// call, so the implementer copies what it needs.
class ICloudNetwork {
public:
    virtual void OnCTJNotify(TYPE_NOTIFY_UI code, char* data) = 0;

protected:
    ~ICloudNetwork() = default;
};

namespace IP_Struct {
struct IpAdress_Struct {
    int32_t n[4] = {0, 0, 0, 0};
};
}  // namespace IP_Struct

// Whether a successful login keeps its password for later automatic logins.
enum class LoginMemory { AccountOnly, WithPassword };

namespace cloud {
// One remembered login to a box; in a namespace, as the console has a teacher's Account too.
struct Account {
    std::string m_strHWID;
    std::string m_strAccountName;
    std::string m_strPassword;
    std::string m_strLastLogin;  // "1": made the box's last successful login; else "0"
    // The box's address when this account last logged in successfully; empty when the box
    // was not listed then. Lets the login screen refuse to send a password elsewhere.
    std::string m_strLastLoginIp;

    friend bool operator==(const Account&, const Account&) = default;
};
}  // namespace cloud
