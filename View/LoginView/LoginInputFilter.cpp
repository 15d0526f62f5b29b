#include "View/LoginView/LoginInputFilter.h"

#include "Library/LibTeacherFrame/AccountName.h"
#include "Platform/Foundation/String.h"

bool LoginFieldAcceptsEdit(LoginFieldKind kind, const std::string& text, NSRange range,
                           const std::string& replacement) {
    const std::string_view forbidden =
        kind == LoginFieldKind::Name ? kForbiddenNameCharacters : std::string_view(" ");
    if (replacement.find_first_of(forbidden) != std::string::npos) return false;
    const size_t length = fnd::utf16Length(text);
    if (range.location > length || range.length > length - range.location) return false;
    const std::string edited = fnd::replaceCharactersInRange(text, range, replacement);
    return fnd::trimWhitespaceAndNewlines(edited).size() <= kLoginFieldMaxBytes;
}
