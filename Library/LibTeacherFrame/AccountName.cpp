#include "Library/LibTeacherFrame/AccountName.h"

#include <algorithm>
#include <array>

namespace {

// The files the documents folder holds beside the teachers' folders.
constexpr std::array<std::string_view, 3> kDocumentsFiles = {"config.xml", "loginAccount.xml",
                                                             "ProcCheck.ini"};

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

bool IsUsableAccountName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (std::any_of(name.begin(), name.end(), IsControl)) return false;
    if (name.find_first_of(kForbiddenNameCharacters) != std::string_view::npos) return false;
    return std::find(kDocumentsFiles.begin(), kDocumentsFiles.end(), name) == kDocumentsFiles.end();
}
