#include "Library/LibMiniMediaClient/PartialUploads.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <filesystem>
#include <string_view>

#include "Library/LibComm/NoReplaceRename.h"
#include "Library/LibMiniMediaClient/PathConfinement.h"

namespace mmupload {

namespace {

constexpr const char* kPartialPrefix = ".upload-";
constexpr const char* kPartialSuffix = ".part";

// FNV-1a: stable across runs, so a partial left by an earlier run is found again.
uint64_t Hash(std::string_view bytes, uint64_t hash = 14695981039346656037ull) {
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

uint64_t HashNumber(uint64_t value, uint64_t hash) {
    char bytes[8];
    for (char& byte : bytes) {
        byte = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    return Hash(std::string_view(bytes, sizeof bytes), hash);
}

std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The partials of one mapped path share this start.
std::string PartialStem(const UploadIdentity& upload) {
    return kPartialPrefix + Hex(Hash(NameOf(upload.path))) + "-";
}

}  // namespace

std::string PartialPath(const UploadIdentity& upload) {
    const uint64_t identity = HashNumber(upload.time, HashNumber(upload.size, Hash(upload.path)));
    std::string folder = FolderOf(upload.path);
    if (folder.back() != '/') folder += '/';
    return folder + PartialStem(upload) + Hex(identity) + kPartialSuffix;
}

void RemoveOtherPartials(const UploadIdentity& upload, const std::string& keep,
                         const std::set<std::string>& open) {
    std::string folder = FolderOf(upload.path);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    if (folder.back() != '/') folder += '/';
    const std::string stem = PartialStem(upload);
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(stem) || !name.ends_with(kPartialSuffix)) continue;
        const std::string path = folder + std::string(name);
        if (path != keep && !open.count(path)) unlink(path.c_str());
    }
    closedir(dir);
}

bool FitsFileSystem(const std::string& path) {
    long cap = pathconf(FolderOf(path).c_str(), _PC_NAME_MAX);
    if (cap <= 0) cap = NAME_MAX;
    return NameOf(path).size() <= static_cast<size_t>(cap);
}

void RemoveLeftPartials(const std::string& folder, const std::set<std::string>& open) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kPartialPrefix) || !name.ends_with(kPartialSuffix)) continue;
        std::error_code kind;
        if (it->symlink_status(kind).type() != fs::file_type::regular) continue;
        // Running uploads name their partials as their mapped paths are written: normalised.
        const std::string path = mmpath::Normalise(it->path().string());
        if (!open.count(path)) unlink(path.c_str());
    }
}

std::string NumberedName(const std::string& path, int n) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) dot = path.size();
    const std::string number = " (" + std::to_string(n) + ")";
    // A name near the file system's limit gives up the end of its stem, never its number or
    // its extension, and is cut between characters.
    size_t stemEnd = dot;
    const size_t length = path.size() - nameStart + number.size();
    if (length > NAME_MAX) {
        stemEnd = dot > nameStart + (length - NAME_MAX) ? dot - (length - NAME_MAX) : nameStart;
        while (stemEnd > nameStart && (static_cast<unsigned char>(path[stemEnd]) & 0xC0) == 0x80)
            --stemEnd;
    }
    return path.substr(0, stemEnd) + number + path.substr(dot);
}

std::optional<std::string> Place(const std::string& partial, const std::string& wanted) {
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
        const std::string name = n == 1 ? wanted : NumberedName(wanted, n);
        if (placing::RenameNoReplace(partial, name)) return name;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace mmupload
