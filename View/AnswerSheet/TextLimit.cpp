#include "View/AnswerSheet/TextLimit.h"

#include "Platform/Foundation/String.h"

namespace answersheet {

bool editFits(const std::string& text, NSRange range, const std::string& replacement,
              size_t limit) {
    const size_t length = fnd::utf16Length(text);
    if (range.location > length || range.length > length - range.location) return false;
    return length - range.length + fnd::utf16Length(replacement) < limit;
}

}  // namespace answersheet
