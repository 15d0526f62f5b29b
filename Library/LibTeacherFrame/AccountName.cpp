#include "Library/LibTeacherFrame/AccountName.h"

#include <algorithm>

#include "Library/LibComm/TextMarks.h"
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

// The first rule of a usable name that `name` breaks.
AccountNameProblem UsableNameProblem(std::string_view name) {
    if (name.empty()) return AccountNameProblem::kEmpty;
    if (name.find_first_of(kForbiddenNameCharacters) != std::string_view::npos)
        return AccountNameProblem::kForbiddenCharacter;
    if (std::any_of(name.begin(), name.end(), IsControl) || HasC1Control(name))
        return AccountNameProblem::kControlCharacter;
    if (name == ".") return AccountNameProblem::kCurrentFolder;
    if (name == "..") return AccountNameProblem::kParentFolder;
    if (IsConsoleDocumentsEntry(name)) return AccountNameProblem::kConsoleEntry;
    return AccountNameProblem::kNone;
}

}  // namespace

bool IsUsableAccountName(std::string_view name) {
    return UsableNameProblem(name) == AccountNameProblem::kNone;
}

std::string TrimmedAccountName(std::string_view name) {
    return fnd::trimWhitespaceAndNewlines(name);
}

AccountNameProblem CheckNewAccountName(std::string_view name) {
    const std::string trimmed = TrimmedAccountName(name);
    if (trimmed.empty()) return AccountNameProblem::kEmpty;
    if (trimmed.size() > kNewAccountNameMaxBytes) return AccountNameProblem::kTooLong;
    if (!fnd::isValidUTF8(trimmed)) return AccountNameProblem::kNotUtf8;
    const AccountNameProblem problem = UsableNameProblem(trimmed);
    if (problem != AccountNameProblem::kNone) return problem;
    // A folder name that reads otherwise than it is, as "exe.txt" reversed, is never made.
    if (!textmarks::IsPlainText(trimmed)) return AccountNameProblem::kHiddenMark;
    // Stored names are kept as they are; a new one never takes a name the console may make.
    if (ContinuesConsoleDocumentsEntry(trimmed)) return AccountNameProblem::kConsoleEntry;
    return AccountNameProblem::kNone;
}

const char* AccountNameProblemText(AccountNameProblem problem) {
    switch (problem) {
        case AccountNameProblem::kNone:
            return "";
        case AccountNameProblem::kEmpty:
            return "it is empty";
        case AccountNameProblem::kTooLong:
            return "it is longer than 31 bytes";
        case AccountNameProblem::kNotUtf8:
            return "it is not valid UTF-8 text (a character is cut or malformed)";
        case AccountNameProblem::kForbiddenCharacter:
            return "it holds one of / \\ : * ? \" < > |";
        case AccountNameProblem::kControlCharacter:
            return "it holds a control character";
        case AccountNameProblem::kHiddenMark:
            return "it holds an invisible or direction-changing mark";
        case AccountNameProblem::kCurrentFolder:
            return "\".\" stands for the folder itself";
        case AccountNameProblem::kParentFolder:
            return "\"..\" stands for the folder above";
        case AccountNameProblem::kConsoleEntry:
            return "it is the name of one of the console's own files, or that name followed by "
                   "'.' or '-'";
    }
    return "";
}
