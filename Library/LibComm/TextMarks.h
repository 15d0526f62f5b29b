// UTF-8 text that came from elsewhere (a peer, the command line) checked for what lets a name
// disguise itself: bytes that are no UTF-8 (an encoded lone surrogate among them), controls,
// and the invisible and bidirectional marks that hide or reverse what follows. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace textmarks {

// C0 and C1 controls, DEL, and the marks that are invisible or change the direction of what
// follows: U+061C, U+200B, U+200E, U+200F, U+202A..U+202E, U+2060, U+2066..U+2069, U+FEFF.
// The joiners U+200C and U+200D stay: some scripts spell words with them.
bool IsDisguisingMark(char32_t codePoint);

// `text` with each invalid UTF-8 sequence and each disguising mark replaced by `replacement`
// (one per sequence or mark). NUL bytes are kept: callers refuse them.
std::string ReplaceDisguises(std::string_view text, char replacement = '_');

// Whether `text` is valid UTF-8 free of disguising marks.
bool IsPlainText(std::string_view text);

}  // namespace textmarks
