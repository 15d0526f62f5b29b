#include "View/Cloud/SMBFileMgrCenter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Library/LibComm/Log.h"
#include "Library/LibSmb/LocalName.h"
#include "Library/LibSmb/PartialDownloadFile.h"
#include "Library/LibSmb/TransferNames.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/String.h"

namespace {

namespace fs = std::filesystem;
constexpr unsigned kFileMgrLogModule = 9;  // the cloud-box client and its SMB layer

fnd::Ref<FileBrowserItem> itemAt(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) return nullptr;
    auto item = fnd::make<FileBrowserItem>();
    item->name = path.filename().string();
    item->path = path.string();
    item->directory = fs::is_directory(fs::status(path, ec));
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        item->size = static_cast<int64_t>(st.st_size);
        item->ModificationDate = NSDate::dateWithTimeIntervalSince1970(
            static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9);
    }
    item->canRead = ::access(path.c_str(), R_OK) == 0;
    item->fileCount = item->directory ? 0 : 1;
    item->folderCount = item->directory ? 1 : 0;
    return item;
}

bool removeFolder(const std::string& folder) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(folder, ec))) return true;
    fs::remove_all(folder, ec);
    if (ec) {
        ORV_LOG(1, kFileMgrLogModule, "remove %s failed: %s", folder.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string SMBFileMgrCenter::downloadFolder() {
    return fnd::stringWithFormat("%@/%@", fnd::AppPaths::documents(), "download");
}

std::string SMBFileMgrCenter::tempFolder() {
    return fnd::stringByAppendingPathComponent(fnd::AppPaths::tmp(), "cloud-preview");
}

std::optional<std::string> SMBFileMgrCenter::accountFolder(const std::string& account) {
    return smb::localPathInside(downloadFolder(), account);
}

std::vector<fnd::Ref<FileBrowserItem>> SMBFileMgrCenter::getDownloadItem(
    const std::string& account) {
    std::vector<fnd::Ref<FileBrowserItem>> items;
    const std::optional<std::string> folder = accountFolder(account);
    if (!folder) return items;
    std::error_code ec;
    // A download's partial file is no download, whether it runs or a crash left it.
    for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec))
        if (!smb::isPartialDownloadName(it->path().filename().string()))
            if (fnd::Ref<FileBrowserItem> item = itemAt(it->path())) items.push_back(item);
    return items;
}

int SMBFileMgrCenter::removeLeftPartialDownloads(const std::string& account) {
    const std::optional<std::string> folder = accountFolder(account);
    return folder ? smb::removeUnheldPartialDownloads(*folder) : 0;
}

bool SMBFileMgrCenter::itemExistInPath(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool SMBFileMgrCenter::deleteItemInPath(const std::string& path, std::error_code* why) {
    std::error_code ec;
    if (!itemExistInPath(path))
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    else
        fs::remove_all(path, ec);
    if (why) *why = ec;
    return !ec;
}

bool SMBFileMgrCenter::createFolderInDownload(const std::string& name) {
    const std::optional<std::string> folder = smb::localPathInside(downloadFolder(), name);
    if (!folder) return false;
    if (itemExistInPath(*folder)) {
        ORV_LOG(2, kFileMgrLogModule, "Folder has existed");
        return false;
    }
    std::error_code ec;
    if (!fs::create_directories(*folder, ec)) {
        ORV_LOG(1, kFileMgrLogModule, "create folder failed");
        return false;
    }
    return true;
}

bool SMBFileMgrCenter::renameItemNewNameIsDirectory(const std::string& path,
                                                    const std::string& newName, bool) {
    return smb::renameInPlace(path, newName);
}

bool SMBFileMgrCenter::clearTemp() { return removeFolder(tempFolder()); }

bool SMBFileMgrCenter::clearDownload() { return removeFolder(downloadFolder()); }

bool SMBFileMgrCenter::saveFileToDownload(std::span<const uint8_t> data) {
    const std::string folder = downloadFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        ORV_LOG(1, kFileMgrLogModule, "create directory failed");
        return false;
    }
    const std::string target = folder + "/testFile";
    std::string temporary = folder + "/.testFile-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    bool written = fd >= 0;
    size_t done = 0;
    while (written && done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0)
            written = false;
        else
            done += static_cast<size_t>(n);
    }
    if (fd >= 0) written = ::close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        if (fd >= 0) ::unlink(temporary.c_str());
        ORV_LOG(1, kFileMgrLogModule, "Write file failed!!!");
        return false;
    }
    return true;
}
