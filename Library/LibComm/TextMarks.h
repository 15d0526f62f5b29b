// UTF-8 text that came from elsewhere (a peer, the command line) checked for what lets a name
// disguise itself: bytes that are no UTF-8 (an encoded lone surrogate among them), controls,
// and the invisible and bidirectional marks that hide or reverse what follows. Pure; any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace textmarks {

// C0 and C1 controls, DEL, and the marks that are invisible or change the direction of what
// follows: U+061C, U+200B, U+200E, U+200F, U+202A..U+202E, U+2060, U+2066..U+2069, U+FEFF,
// the line and paragraph separators and the other characters Unicode lets a font draw as
// nothing (soft hyphen, fillers, invisible operators, tags). The joiners U+200C and U+200D and
// the variation selectors are not among them: some scripts spell words with them, emoji are
// built with them (ShownText judges them by what is beside them).
bool IsDisguisingMark(char32_t codePoint);

// `text` with each invalid UTF-8 sequence and each disguising mark replaced by `replacement`
// (one per sequence or mark). NUL bytes are kept: callers refuse them.
std::string ReplaceDisguises(std::string_view text, char replacement = '_');

// Whether `text` is valid UTF-8 free of disguising marks.
bool IsPlainText(std::string_view text);

enum class LineBreaks { kStandIn, kKept };

// UTF-16 text a peer sent, up to its first 0 unit, as the console shows and stores it: UTF-8
// in which every disguising mark and lone surrogate becomes a visible stand-in naming its
// code ("⟦U+202E⟧"), so nothing in it can reorder or hide the text around it and two texts
// that differ by a mark never read alike. A joiner or variation selector stays only where it
// changes what is drawn (a joiner that joins or parts two letters, or two parts of an emoji; a
// selector that turns an emoji to text or back); a mark that draws nothing is a stand-in.
// Every "⟦" a peer sends shows as its own stand-in, so text typed to look like a stand-in
// never reads like a mark. Line breaks and tabs stay when `breaks` keeps them (a message's lines).
// A shown form is for showing and storing, never to be shown again: a store that keeps it turns its
// stand-ins back into what the peer sent when it reads it (StoreShownMemberName).
std::string ShownText(std::span<const unsigned short> units,
                      LineBreaks breaks = LineBreaks::kStandIn);

// A peer's shown text set apart from the text composed around it (first-strong isolate and
// its closing mark), so its direction neither takes in nor turns what stands beside it.
std::string Isolated(std::string_view shown);

// A shown text with its line breaks and tabs as their stand-ins, for a place that gives each
// event one line (a terminal): as ShownText writes it when the breaks are not kept.
std::string OnOneLine(std::string_view shown);

}  // namespace textmarks
