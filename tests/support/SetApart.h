// The form a student's text takes where the console composes it with text of its own: the
// text between U+2068 FIRST STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE, so a right-to-left
// name neither takes in nor turns what stands beside it. Spelt out here, apart from the
// console's own code, so a test of that code can fail.
#pragma once

#include <string>
#include <string_view>

namespace text_apart {

inline std::string SetApart(std::string_view text) {
    return std::string("\u2068").append(text).append("\u2069");
}

}  // namespace text_apart
