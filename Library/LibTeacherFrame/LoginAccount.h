// LoginAccountDocument: the teacher accounts of the console in "loginAccount.xml" of the
// documents folder, and the account that logged in last. It keeps the accounts in memory and
// rewrites the whole file (mode 0600) after every change. Passwords are stored only as salted
// slow hashes: an incoming plain password is hashed, a stored hash is kept, and a file that
// still holds a plain password is migrated by the first successful VerifyPassword.
// The facade owns the one document for the process's life; main thread only.
#pragma once

#include <string>
#include <vector>

#include "Library/LibTeacherFrame/LoginAccountPassword.h"

struct LoginAccount {
    std::string name;      // the key, compared byte for byte
    std::string password;  // a plain password from the caller, or the stored hash
    std::string lastClass;
    std::vector<std::string> classNames;

    bool operator==(const LoginAccount&) const = default;
};

class LoginAccountDocument {
public:
    // Sets the path to folder + "/loginAccount.xml" and loads it.
    explicit LoginAccountDocument(const std::string& folder,
                                  PasswordHashCost cost = PasswordHashCost::Interactive());

    // A file that cannot be read whole is kept aside and what was read of it is written back;
    // one that cannot be moved aside is never written over.
    void LoadAccounts();
    // Rewrites the file from memory; false (logged) when the write failed or is not allowed.
    bool SaveAccounts();

    void AddAccount(const LoginAccount& account);
    void DelAccount(const LoginAccount& account);
    void ModifyAccount(const LoginAccount& account);
    std::vector<LoginAccount> GetAccounts() const { return m_accounts; }
    LoginAccount LastLoginAccount() const { return m_lastAccount; }
    void SetLoginedAccount(const LoginAccount& account);

    // True when the account exists and password is its password. A plain stored password
    // that matches is replaced by its hash and the file is rewritten.
    bool VerifyPassword(const std::string& name, const std::string& password);

    const std::string& Path() const { return m_path; }

private:
    LoginAccount* Find(const std::string& name);
    // The account as it is kept: its password hashed unless it already is a stored hash.
    bool Sealed(const LoginAccount& account, LoginAccount& sealed) const;

    std::string m_path;
    PasswordHashCost m_cost;
    std::vector<LoginAccount> m_accounts;
    LoginAccount m_lastAccount;  // only the name is used
    bool m_heldInPlace = false;  // the file is damaged and stays where it is
};
