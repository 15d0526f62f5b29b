// Finding call sites in the project's own sources. A std::regex run over whole files takes
// seconds a suite in the sanitized build, so a pattern is tried only where one of the literal
// words that open its matches stands.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <regex>
#include <string>
#include <string_view>

namespace source_scan {

// Calls found(match) for every match of pattern that starts at an occurrence of one of the
// openers and spans at most window characters. Words before the opener count for \b.
template <typename Found>
void forEachMatchAt(const std::string& text, std::initializer_list<std::string_view> openers,
                    const std::regex& pattern, Found&& found, size_t window = 400) {
    for (std::string_view opener : openers) {
        for (size_t at = text.find(opener); at != std::string::npos;
             at = text.find(opener, at + 1)) {
            auto flags = std::regex_constants::match_continuous;
            if (at > 0) flags |= std::regex_constants::match_prev_avail;
            const auto end =
                text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), at + window));
            std::smatch match;
            if (std::regex_search(text.begin() + static_cast<std::ptrdiff_t>(at), end, match,
                                  pattern, flags))
                found(match);
        }
    }
}

}  // namespace source_scan
