#include "Library/LibSmb/TransferNames.h"

#include <algorithm>
#include <cctype>

#include "Library/LibSmb/LocalName.h"

namespace smb {

namespace {

constexpr const char* kPartialMark = ":part-";
constexpr const char* kUploadMark = ".upload-";

// The name cut to at most `room` bytes, never inside a UTF-8 sequence.
std::string cut(const std::string& name, size_t room) {
    if (name.size() <= room) return name;
    size_t end = room;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

std::string hidden(const std::string& name, const std::string& mark, const std::string& suffix) {
    const size_t room = kLocalNameCap - 1 - mark.size() - suffix.size();
    return "." + cut(name, room) + mark + suffix;
}

// "." + at least one byte + mark + `suffixSize` bytes each passing `allowed`.
template <class Allowed>
bool isHidden(const std::string& name, const std::string& mark, size_t suffixSize,
              Allowed allowed) {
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
    return isHidden(name, kPartialMark, kPartialSuffixSize,
                    [](unsigned char c) { return std::isalnum(c) != 0; });
}

std::string partialDownloadTarget(const std::string& partialName) {
    const size_t mark = std::char_traits<char>::length(kPartialMark);
    return partialName.substr(1, partialName.size() - 1 - mark - kPartialSuffixSize);
}

std::string uploadTemporaryName(const std::string& name, const std::string& suffix) {
    return hidden(name, kUploadMark, suffix);
}

bool isUploadTemporaryName(const std::string& name) {
    return isHidden(name, kUploadMark, kUploadSuffixSize,
                    [](unsigned char c) { return std::isdigit(c) != 0 || (c >= 'A' && c <= 'F'); });
}

}  // namespace smb
