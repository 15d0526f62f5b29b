#include "Library/LibSmb/TransferNames.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "Library/LibSmb/LocalName.h"

namespace smb {

namespace {

// '~' and '-' are taken by every home folder's file system (FAT, exFAT, CIFS without mapped
// POSIX characters refuse ':'). A share can hold a name of this look, so such a name is
// mended on its way to a local name (sanitizeLocalName).
constexpr std::string_view kPartialMark = "~part-";
// What consoles before wrote; what they left is still recognised and swept.
constexpr std::string_view kOldPartialMark = ":part-";
static_assert(kPartialMark.size() == kOldPartialMark.size());
constexpr const char* kUploadMark = ".upload-";

// The name cut to at most `room` bytes, never inside a UTF-8 sequence.
std::string cut(const std::string& name, size_t room) {
    if (name.size() <= room) return name;
    size_t end = room;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

std::string hidden(const std::string& name, std::string_view mark, const std::string& suffix) {
    const size_t room = kLocalNameCap - 1 - mark.size() - suffix.size();
    return "." + cut(name, room) + std::string(mark) + suffix;
}

// "." + at least one byte + mark + `suffixSize` bytes each passing `allowed`.
template <class Allowed>
bool isHidden(const std::string& name, std::string_view mark, size_t suffixSize, Allowed allowed) {
    const size_t tail = mark.size() + suffixSize;
    if (name.size() < 2 + tail || name.front() != '.') return false;
    if (name.compare(name.size() - tail, mark.size(), mark) != 0) return false;
    return std::all_of(name.end() - static_cast<std::ptrdiff_t>(suffixSize), name.end(),
                       [&](char c) { return allowed(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string partialDownloadName(const std::string& name, const std::string& suffix) {
    return hidden(name, kPartialMark, suffix);
}

bool isPartialDownloadName(const std::string& name) {
    const auto alnum = [](unsigned char c) { return std::isalnum(c) != 0; };
    return isHidden(name, kPartialMark, kPartialSuffixSize, alnum) ||
           isHidden(name, kOldPartialMark, kPartialSuffixSize, alnum);
}

std::string partialDownloadTarget(const std::string& partialName) {
    return partialName.substr(1, partialName.size() - 1 - kPartialMark.size() - kPartialSuffixSize);
}

std::string notAPartialDownloadName(const std::string& name) {
    if (!isPartialDownloadName(name)) return name;
    std::string mended = name;
    mended[name.size() - kPartialMark.size() - kPartialSuffixSize] = '_';
    return mended;
}

std::string uploadTemporaryName(const std::string& name, const std::string& suffix) {
    return hidden(name, kUploadMark, suffix);
}

bool isUploadTemporaryName(const std::string& name) {
    return isHidden(name, kUploadMark, kUploadSuffixSize,
                    [](unsigned char c) { return std::isdigit(c) != 0 || (c >= 'A' && c <= 'F'); });
}

}  // namespace smb
