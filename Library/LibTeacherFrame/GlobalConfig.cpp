#include "Library/LibTeacherFrame/GlobalConfig.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "Library/LibComm/Log.h"
#include "Library/LibNET/NetworkInterface.h"
#include "Platform/Foundation/FileManager.h"

namespace {

constexpr mode_t kRepairedMode = 0700;   // the teacher's alone
constexpr mode_t kNewFolderMode = 0777;  // narrowed by the umask
constexpr int kHardwareAddressBytes = 6;

std::mutex g_namesLock;
std::string g_internalFilesPath;
std::string g_teacherName;
std::string g_className;

// One path component that stays where it is put.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

// A relative path of plain components: "Quiz/AnswerSheet/Temp".
bool IsPlainRelativePath(const std::string& path) {
    if (path.empty()) return false;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        if (!IsPlainName(path.substr(start, slash - start))) return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Made(const std::string& path, bool create) {
    if (create && !MakeDirTree(path)) return std::string();
    return path;
}

}  // namespace

void CGlobalConfig::SetInternalFilesPath(const std::string& path) {
    std::lock_guard<std::mutex> guard(g_namesLock);
    g_internalFilesPath = path;
}

std::string CGlobalConfig::GetInternalFilesPath() {
    std::lock_guard<std::mutex> guard(g_namesLock);
    return g_internalFilesPath;
}

bool CGlobalConfig::SetTeacherName(const std::string& name) {
    if (!IsPlainName(name)) return false;
    std::lock_guard<std::mutex> guard(g_namesLock);
    g_teacherName = name;
    return true;
}

bool CGlobalConfig::SetClassName(const std::string& name) {
    if (!IsPlainName(name)) return false;
    std::lock_guard<std::mutex> guard(g_namesLock);
    g_className = name;
    return true;
}

std::string CGlobalConfig::GetClassName() {
    std::lock_guard<std::mutex> guard(g_namesLock);
    return g_className;
}

std::string CGlobalConfig::GetUserFilePath(const std::string& name, bool create) {
    const std::string root = GetInternalFilesPath();
    if (root.empty() || !IsPlainRelativePath(name)) return std::string();
    return Made(root + "/" + name, create);
}

std::string CGlobalConfig::GetTeacherUserFilePath(const std::string& name, bool create) {
    std::string root, teacher;
    {
        std::lock_guard<std::mutex> guard(g_namesLock);
        root = g_internalFilesPath;
        teacher = g_teacherName;
    }
    if (root.empty() || !IsPlainName(teacher) || !IsPlainRelativePath(name)) return std::string();
    return Made(root + "/" + teacher + "/" + name, create);
}

CGlobalConfig::Environment CGlobalConfig::ProcessEnvironment() {
    return fnd::AppPaths::processEnvironment();
}

std::string CGlobalConfig::ResolveDocumentsFolder(const std::optional<std::string>& dataDirOption,
                                                  const Environment& environment) {
    return fnd::AppPaths::resolveDocuments(dataDirOption, environment);
}

bool MakeDirTree(const std::string& path) {
    if (IsDirectory(path)) {
        if (access(path.c_str(), W_OK) == 0) return true;
        const int error = errno;
        if (chmod(path.c_str(), kRepairedMode) == 0) return true;
        errno = error;  // why it cannot be written, rather than why it could not be opened up
        return false;
    }
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    // A folder right under the file-system root has "/" as its parent, not "".
    const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    if (!MakeDirTree(parent)) return false;
    if (IsDirectory(path)) return true;
    if (mkdir(path.c_str(), kNewFolderMode) == 0) return true;
    return errno == EEXIST && IsDirectory(path);  // made meanwhile by another thread
}

int CSystemInfo::getHWAddress(unsigned char* out, int length) {
    if (out == nullptr || length < kHardwareAddressBytes) return -1;
    const std::optional<NetworkInterfaceInfo> chosen = CNetworkInterface::Current();
    if (!chosen || !chosen->hasMac) return 0;
    std::copy(chosen->mac.begin(), chosen->mac.end(), out);
    ORV_LOG(2, 9, "%s %02x:%02x:%02x:%02x:%02x:%02x", chosen->name.c_str(), out[0], out[1], out[2],
            out[3], out[4], out[5]);
    return 0;
}
