#include "View/LoginView/AccountFiles.h"

#include <filesystem>

#include "Library/LibTeacherFrame/AccountName.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kClassDataFolder = "Class Data";

bool CopyWithoutOverwrite(const std::string& from, const std::string& to) {
    std::error_code error;
    if (!fs::is_regular_file(from, error)) return false;
    fs::create_directories(fs::path(to).parent_path(), error);
    return fs::copy_file(from, to, fs::copy_options::none, error) && !error;
}
}  // namespace

// The suffix the teacher core gives the same files; the "file_suffix_cls" text shows it.
std::string AccountFiles::classSuffix() { return ".cls"; }

std::string AccountFiles::accountFolder(const std::string& account) const {
    if (!IsUsableAccountName(account)) return {};
    return m_documents + "/" + account;
}

std::string AccountFiles::classModelPath(const std::string& account,
                                         const std::string& className) const {
    if (!IsUsableAccountName(account) || !IsUsableAccountName(className)) return {};
    return m_documents + "/" + account + "/" + kClassDataFolder + "/" + className + classSuffix();
}

bool AccountFiles::removeAccountFolder(const std::string& account) const {
    const std::string folder = accountFolder(account);
    if (folder.empty()) return false;
    std::error_code error;
    const fs::path documents = fs::weakly_canonical(m_documents, error);
    if (error) return false;
    const fs::file_status status = fs::symlink_status(folder, error);
    if (error || !fs::is_directory(status)) return false;
    const fs::path target = fs::weakly_canonical(folder, error);
    if (error || target.parent_path() != documents || target == documents) return false;
    fs::remove_all(target, error);
    return !error;
}

bool AccountFiles::moveClassModel(const std::string& account, const std::string& from,
                                  const std::string& to) const {
    const std::string source = classModelPath(account, from);
    const std::string target = classModelPath(account, to);
    std::error_code error;
    if (source.empty() || target.empty() || !fs::is_regular_file(source, error) ||
        fs::exists(target, error))
        return false;
    fs::rename(source, target, error);
    return !error;
}

bool AccountFiles::exportClassModel(const std::string& account, const std::string& className,
                                    const std::string& target) const {
    const std::string source = classModelPath(account, className);
    return !source.empty() && CopyWithoutOverwrite(source, target);
}

bool AccountFiles::importClassModel(const std::string& source, const std::string& account,
                                    const std::string& className) const {
    const std::string target = classModelPath(account, className);
    return !target.empty() && CopyWithoutOverwrite(source, target);
}

bool AccountFiles::removeClassModel(const std::string& account,
                                    const std::string& className) const {
    const std::string path = classModelPath(account, className);
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(fs::symlink_status(path, error))) return false;
    return fs::remove(path, error) && !error;
}
