#include "Library/LibTeacherFrame/AccountName.h"

#include <algorithm>

#include "Library/LibTeacherFrame/TeacherDocuments.h"
#include "Platform/Foundation/String.h"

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

std::string TrimmedAccountName(std::string_view name) {
    return fnd::trimWhitespaceAndNewlines(name);
}

AccountNameProblem CheckNewAccountName(std::string_view name) {
    const std::string trimmed = TrimmedAccountName(name);
    if (trimmed.empty()) return AccountNameProblem::kEmpty;
    if (trimmed.size() > kNewAccountNameMaxBytes) return AccountNameProblem::kTooLong;
    if (trimmed.find_first_of(kForbiddenNameCharacters) != std::string::npos)
        return AccountNameProblem::kForbiddenCharacter;
    return IsUsableAccountName(trimmed) ? AccountNameProblem::kNone : AccountNameProblem::kNotAName;
}

const char* AccountNameProblemText(AccountNameProblem problem) {
    switch (problem) {
        case AccountNameProblem::kNone:
            return "";
        case AccountNameProblem::kEmpty:
            return "it is empty";
        case AccountNameProblem::kTooLong:
            return "it is longer than 31 bytes";
        case AccountNameProblem::kForbiddenCharacter:
            return "it holds one of / \\ : * ? \" < > |";
        case AccountNameProblem::kNotAName:
            return "it is \".\", \"..\", holds a control character or names one of the "
                   "console's own files";
    }
    return "";
}
