// The names of teacher accounts and classes become folder and file names in the documents
// folder: an account's folder is <documents>/<account>, a class's model file
// <documents>/<account>/Class Data/<class>.cls, and deleting an account removes its folder
// with everything in it. A usable name therefore names exactly one child and never the
// documents folder itself, the folder above it or one of the documents folder's own files.
// Free functions; any thread.
#pragma once

#include <string>
#include <string_view>

// Characters the login screens never let into a name (they are not valid in file names on
// every system the files may travel to).
inline constexpr std::string_view kForbiddenNameCharacters = "/\\:*?\"<>|";

// True when `name` may be an account or class name: not empty, not "." or "..", no control
// character (C0, DEL or C1), none of kForbiddenNameCharacters, and none of the documents folder's
// own entries (kConsoleDocumentsEntries). Other names with a leading dot are usable.
bool IsUsableAccountName(std::string_view name);

// Bytes a new name may take once trimmed: the stored records leave room for a terminator.
inline constexpr size_t kNewAccountNameMaxBytes = 31;

// Why a new account or class name cannot be taken, the first rule it breaks.
enum class AccountNameProblem { kNone, kEmpty, kTooLong, kForbiddenCharacter, kNotAName };

// A new name as the login screen and the command line take it: blanks and new lines trimmed
// from both ends.
std::string TrimmedAccountName(std::string_view name);

// The one set of rules for a new name, typed or given on the command line: trimmed first,
// then at most kNewAccountNameMaxBytes, none of kForbiddenNameCharacters, and usable
// (IsUsableAccountName).
AccountNameProblem CheckNewAccountName(std::string_view name);

// The reason in words, for the command line ("" for kNone).
const char* AccountNameProblemText(AccountNameProblem problem);
