#include "Library/LibTeacherFrame/AccountName.h"

#include <algorithm>

#include "Library/LibTeacherFrame/TeacherDocuments.h"

namespace {

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// The C1 controls U+0080..U+009F, encoded in UTF-8 as 0xC2 0x80..0xC2 0x9F.
bool HasC1Control(std::string_view name) {
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        const auto lead = static_cast<unsigned char>(name[i]);
        const auto next = static_cast<unsigned char>(name[i + 1]);
        if (lead == 0xC2 && next >= 0x80 && next <= 0x9F) return true;
    }
    return false;
}

}  // namespace

bool IsUsableAccountName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (std::any_of(name.begin(), name.end(), IsControl) || HasC1Control(name)) return false;
    if (name.find_first_of(kForbiddenNameCharacters) != std::string_view::npos) return false;
    return !IsConsoleDocumentsEntry(name);
}
