#include "Library/LibTeacherFrame/LoginAccount.h"

#include "Library/LibComm/Log.h"
#include "Library/LibTeacherFrame/AccountName.h"
#include "Library/LibTeacherFrame/DocumentFile.h"
#include "Library/LibTeacherFrame/DocumentXml.h"

namespace {

constexpr unsigned kLogLevel = 2;
constexpr unsigned kLogModule = 9;

std::string TextOrEmpty(const char* text) { return text ? std::string(text) : std::string(); }

LoginAccount ReadAccount(const TiXmlElement& element) {
    LoginAccount account;
    account.name = TextOrEmpty(ChildText(&element, "name"));
    account.password = TextOrEmpty(ChildText(&element, "password"));
    account.lastClass = TextOrEmpty(ChildText(&element, "lastClass"));
    const TiXmlElement* classNames = ChildElement(&element, "classNames");
    for (const TiXmlElement* item = ChildElement(classNames, "className"); item;
         item = item->NextSiblingElement()) {
        const char* text = item->GetText();
        if (!text || !*text) continue;
        if (IsUsableAccountName(text)) {
            account.classNames.emplace_back(text);
        } else {
            ORV_LOG(kLogLevel, kLogModule, "class name skipped, not a file name");
        }
    }
    return account;
}

TiXmlElement AccountElement(const LoginAccount& account) {
    TiXmlElement element("account");
    AppendTextElement(element, "name", account.name);
    AppendTextElement(element, "password", account.password);
    AppendTextElement(element, "lastClass", account.lastClass);
    TiXmlElement classNames("classNames");
    for (const std::string& name : account.classNames) {
        AppendTextElement(classNames, "className", name);
    }
    element.InsertEndChild(classNames);
    return element;
}

}  // namespace

LoginAccountDocument::LoginAccountDocument(const std::string& folder, PasswordHashCost cost)
    : m_path(folder + "/loginAccount.xml"), m_cost(cost) {
    LoadAccounts();
}

void LoginAccountDocument::LoadAccounts() {
    TiXmlDocument doc;
    const StoredRead read = ReadStoredXml(doc, m_path, "LoginAccounts", "The teacher accounts");
    m_heldInPlace = read == StoredRead::kHeldInPlace;
    const TiXmlElement* root = doc.FirstChildElement("LoginAccounts");
    std::vector<LoginAccount> accounts;
    const TiXmlElement* list = ChildElement(root, "accounts");
    for (const TiXmlElement* item = ChildElement(list, "account"); item;
         item = item->NextSiblingElement()) {
        // An account the fault cut into may lack classes or hold half a password hash.
        if (!ReadToItsEnd(*item, read)) break;
        LoginAccount account = ReadAccount(*item);
        // The name becomes a folder that deleting the account removes whole: a record that
        // would name the documents folder, its parent or one of its files is not loaded.
        if (!IsUsableAccountName(account.name)) {
            ORV_LOG(kLogLevel, kLogModule, "account skipped, its name is not a folder name");
            continue;
        }
        accounts.push_back(std::move(account));
    }
    m_accounts = std::move(accounts);
    m_lastAccount = LoginAccount{};
    const TiXmlElement* last = ChildElement(root, "lastAccount");
    if (last && ReadToItsEnd(*last, read)) {
        if (const char* name = ChildText(last, "name")) m_lastAccount.name = name;
    }
    // What was read goes back under the usual name at once: the next start finds it there.
    if (read == StoredRead::kKeptAside && root) SaveAccounts();
}

bool LoginAccountDocument::SaveAccounts() {
    if (m_path.empty()) return true;
    if (m_heldInPlace) {
        ORV_LOG(kLogLevel, kLogModule, "login accounts not saved: the damaged file stays");
        return false;
    }
    TiXmlElement root("LoginAccounts");
    root.SetAttribute("Version", "1.0");
    TiXmlElement accounts("accounts");
    for (const LoginAccount& account : m_accounts) accounts.InsertEndChild(AccountElement(account));
    root.InsertEndChild(accounts);
    TiXmlElement last("lastAccount");
    AppendTextElement(last, "name", m_lastAccount.name);
    root.InsertEndChild(last);

    TiXmlDocument doc;
    doc.InsertEndChild(StandardDeclaration());
    doc.InsertEndChild(root);
    if (!SaveXmlDocument(doc, m_path, kDocumentMode)) {
        ORV_LOG(kLogLevel, kLogModule, "login account save failed");
        return false;
    }
    return true;
}

LoginAccount* LoginAccountDocument::Find(const std::string& name) {
    for (LoginAccount& account : m_accounts) {
        if (account.name == name) return &account;
    }
    return nullptr;
}

bool LoginAccountDocument::Sealed(const LoginAccount& account, LoginAccount& sealed) const {
    sealed = account;
    if (IsPasswordHash(account.password)) return true;
    const auto hash = HashPassword(account.password, m_cost);
    if (!hash) return false;
    sealed.password = *hash;
    return true;
}

void LoginAccountDocument::AddAccount(const LoginAccount& account) {
    if (!IsUsableAccountName(account.name)) {
        ORV_LOG(kLogLevel, kLogModule, "add failed, name is not a folder name");
        return;
    }
    if (Find(account.name)) {
        ORV_LOG(kLogLevel, kLogModule, "add failed, account exist");
        return;
    }
    LoginAccount sealed;
    if (!Sealed(account, sealed)) {
        ORV_LOG(kLogLevel, kLogModule, "add failed, password not hashed");
        return;
    }
    m_accounts.push_back(std::move(sealed));
    SaveAccounts();
}

void LoginAccountDocument::DelAccount(const LoginAccount& account) {
    for (auto it = m_accounts.begin(); it != m_accounts.end(); ++it) {
        if (it->name == account.name) {
            m_accounts.erase(it);
            SaveAccounts();
            ORV_LOG(kLogLevel, kLogModule, "DelAccount success");
            return;
        }
    }
}

void LoginAccountDocument::ModifyAccount(const LoginAccount& account) {
    LoginAccount* existing = Find(account.name);
    if (!existing) {
        ORV_LOG(kLogLevel, kLogModule, "modify failed, account not exist");
        return;
    }
    LoginAccount sealed;
    if (!Sealed(account, sealed)) {
        ORV_LOG(kLogLevel, kLogModule, "modify failed, password not hashed");
        return;
    }
    *existing = std::move(sealed);
    SaveAccounts();
}

void LoginAccountDocument::SetLoginedAccount(const LoginAccount& account) {
    m_lastAccount = LoginAccount{};
    m_lastAccount.name = account.name;
    SaveAccounts();
}

bool LoginAccountDocument::VerifyPassword(const std::string& name, const std::string& password) {
    LoginAccount* account = Find(name);
    if (!account) return false;
    if (IsPasswordHash(account->password)) return PasswordMatchesHash(account->password, password);
    if (!PlainPasswordMatches(account->password, password)) return false;
    if (const auto hash = HashPassword(password, m_cost)) {
        account->password = *hash;
        SaveAccounts();
    }
    return true;
}
