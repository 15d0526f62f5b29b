// SMBFileMgrCenter: the device's two folders of the cloud-disk screens: Documents/download,
// one folder per account, and the previews' folder in the console's private temporary folder
// (never among the teacher's documents; cleared on leaving the disk and at exit). Class
// operations only, no state;
// they work on the file system at once on the caller's thread (the main queue). Names from a
// server or a login become local components only through the LibSmb sanitiser, so no item is
// made, renamed or listed outside its folder.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "View/Cloud/FileBrowserItem.h"

class SMBFileMgrCenter {
public:
    // Documents/download, and <private temporary folder>/cloud-preview.
    static std::string downloadFolder();
    static std::string tempFolder();
    // Documents/download/<account>; nullopt when the account is no valid folder name.
    static std::optional<std::string> accountFolder(const std::string& account);

    // The entries of the account's folder in the file system's order, without downloads'
    // partial files; empty when the folder is missing, unreadable or the name is refused.
    static std::vector<fnd::Ref<FileBrowserItem>> getDownloadItem(const std::string& account);
    // Removes the partial files in the account's folder that no running download holds (a
    // crash left them); how many went.
    static int removeLeftPartialDownloads(const std::string& account);
    static bool itemExistInPath(const std::string& path);
    // False when nothing is there; else removes the file or the whole folder. A failure's
    // cause goes to `why` when given.
    static bool deleteItemInPath(const std::string& path, std::error_code* why = nullptr);
    // Documents/download/<name> with any missing folders above; false when it exists already.
    static bool createFolderInDownload(const std::string& name);
    // Renames in place, never over an existing item; files and folders alike.
    static bool renameItemNewNameIsDirectory(const std::string& path, const std::string& newName,
                                             bool isDirectory);
    static bool clearTemp();
    static bool clearDownload();
    // Writes the bytes atomically to Documents/download/testFile.
    static bool saveFileToDownload(std::span<const uint8_t> data);
};
