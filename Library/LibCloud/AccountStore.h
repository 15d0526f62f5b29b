// AccountStore: the remembered logins of the cloud boxes, kept in "account.txt" of a folder
// (the documents folder) with their key in "account.key" of another, the console's private
// data folder, out of reach of anything that lists or copies the first (both files mode 0600).
// A key older versions kept beside the logins is moved there once. Loaded once at construction;
// a file in the older scrambled format is read once and rewritten sealed. A file that cannot
// be read whole (a line that does not open, no readable line) is kept aside through
// fnd::DamagedFiles and what was read is written back; one that cannot be moved aside is
// never written over. Every write goes
// to a temporary file that is synced and renamed over the old one, so a crash or a full disk
// leaves the previous file whole.
//
// Owned by CloudProcess, which guards the account list with its list lock: FindLastLogin and
// RecordLogin run under that lock on any thread; Save runs on the main thread without it.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibCloud/AccountFile.h"
#include "Library/LibCloud/CloudTypes.h"

class AccountStore {
public:
    AccountStore(const std::string& folder, const std::string& keyFolder);

    // The account that made hwid's last successful login, if one is remembered.
    bool FindLastLogin(const std::string& hwid, cloud::Account& out) const;
    // Marks account as hwid's last login with this password and box address, and the box's
    // other accounts as older. False when exactly this was already recorded: nothing to save.
    bool RecordLogin(const std::string& hwid, const std::string& account,
                     const std::string& password, const std::string& boxIp);
    // Replaces the password of hwid's last-login account where one is remembered. False when
    // the box has no last login, its password was not remembered (empty) or is already that
    // one: nothing to save.
    bool RecordPassword(const std::string& hwid, const std::string& password);
    const std::vector<cloud::Account>& Accounts() const { return m_accounts; }

    // Writes the accounts atomically; on failure logs, counts and leaves the old file. False
    // without writing while a damaged file stays in place.
    bool Save(const std::vector<cloud::Account>& accounts);

    const std::string& FilePath() const { return m_filePath; }
    const std::string& KeyPath() const { return m_keyPath; }
    size_t SkippedLines() const { return m_skippedLines; }
    size_t WriteFailures() const { return m_writeFailures.load(); }

private:
    void LoadAccounts();
    void MoveOldKey(const std::string& oldPath);
    bool LoadKey();
    bool MakeKey();

    std::string m_filePath;
    std::string m_keyPath;
    std::vector<cloud::Account> m_accounts;
    std::optional<accountfile::Key> m_key;  // made at the first save when none exists
    size_t m_skippedLines = 0;
    bool m_heldInPlace = false;  // the file is damaged and stays where it is
    std::atomic<size_t> m_writeFailures{0};
};

// Replaces path with contents through a synced temporary file; the file gets mode.
bool WriteFileAtomically(const std::string& path, std::string_view contents, unsigned mode);
