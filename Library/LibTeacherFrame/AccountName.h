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

// Why a new account or class name cannot be taken, the first rule it breaks; each rule has
// its own reason.
enum class AccountNameProblem {
    kNone,
    kEmpty,
    kTooLong,
    kNotUtf8,             // a character cut or malformed: no one folder name stands for it
    kForbiddenCharacter,  // one of kForbiddenNameCharacters
    kControlCharacter,
    kHiddenMark,     // an invisible or bidirectional mark (textmarks::IsDisguisingMark)
    kCurrentFolder,  // "."
    kParentFolder,   // ".."
    kConsoleEntry,   // one of the console's own entries, or a name continuing one
};

// A new name as the login screen and the command line take it: blanks and new lines trimmed
// from both ends.
std::string TrimmedAccountName(std::string_view name);

// The one set of rules for a new name, typed or given on the command line: trimmed first,
// then at most kNewAccountNameMaxBytes, valid UTF-8, usable (IsUsableAccountName), and not a
// name that continues one of the console's entries after a '.' or '-' (a name the console may
// make beside its entry, as "account.txt.tmp").
AccountNameProblem CheckNewAccountName(std::string_view name);

// The reason in words, for the command line ("" for kNone).
const char* AccountNameProblemText(AccountNameProblem problem);
