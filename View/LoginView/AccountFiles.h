// AccountFiles: the files of the teacher accounts under the documents folder: each account's
// folder <documents>/<account> and its class models <account>/Class Data/<class>.cls. It
// removes an account's folder, removes a deleted class's model, moves one on a rename and copies
// one out (export) or in (import), never overwriting. Names that are not usable account or class
// names reach no file. Main thread.
#pragma once

#include <string>

class AccountFiles {
public:
    explicit AccountFiles(std::string documents) : m_documents(std::move(documents)) {}

    static std::string classSuffix();  // ".cls"
    std::string accountFolder(const std::string& account) const;
    std::string classModelPath(const std::string& account, const std::string& className) const;

    // Removes the account's folder with everything in it, only when it is a directory that is
    // a strict child of the documents folder (not reached through a link). False otherwise.
    bool removeAccountFolder(const std::string& account) const;
    // Moves the class model file when there is one; false when nothing was moved.
    bool moveClassModel(const std::string& account, const std::string& from,
                        const std::string& to) const;
    // Removes the class model file (never through a link); false when none was removed.
    bool removeClassModel(const std::string& account, const std::string& className) const;
    // Copies a class model to `target` (export) or `source` into the account (import); both
    // fail rather than overwrite an existing file.
    bool exportClassModel(const std::string& account, const std::string& className,
                          const std::string& target) const;
    bool importClassModel(const std::string& source, const std::string& account,
                          const std::string& className) const;

private:
    std::string m_documents;
};
