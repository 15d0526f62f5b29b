// The text of one input view: committed text with the input method's marked (still composing)
// text inside it, and the selection, in UTF-16 units as NSRange counts them. Every change goes
// through replace(), which reports it to an optional listener (the text view mirrors edits into
// its attributed text). A value owned by its view; main thread only.
#pragma once

#include "Platform/Foundation/Geometry.h"

#include <functional>
#include <optional>
#include <string>

namespace uik {

// One replacement: what the edit pipeline offers to the delegate before applying it.
struct TextEdit {
    NSRange range;
    std::string replacement;
};

class TextBuffer {
public:
    std::string text() const;
    NSUInteger length() const { return m_text.size(); }
    NSRange selectedRange() const { return m_selected; }
    void setSelectedRange(NSRange r);  // clamped to the text, never inside a surrogate pair
    const std::optional<NSRange>& markedRange() const { return m_marked; }
    // Text before `location` (UTF-8), for measuring the caret.
    std::string prefix(NSUInteger location) const;

    // Replaces everything; the caret goes to the end and nothing stays marked.
    void setText(const std::string& text);
    // Typed or committed text replaces the marked text, else the selection.
    TextEdit insertion(const std::string& text) const;
    // A backspace removes the selection, else the whole character before the caret; nothing at
    // the start.
    std::optional<TextEdit> backspace() const;
    // Applies an accepted edit: the caret follows the replacement and the marking ends.
    void apply(const TextEdit& edit);
    // The input method's preedit replaces the marked text (or the selection) and is marked;
    // an empty preedit removes the marked text. `selectedWithin` is relative to the preedit.
    void setMarkedText(const std::string& marked, NSRange selectedWithin);
    // Keeps the marked text as committed text.
    void unmark() { m_marked.reset(); }
    // Removes the marked text (a refused commit leaves the text as before the composition).
    void dropMarked();
    // Moves the caret by whole characters, collapsing the selection.
    void moveCaret(int characters);

    void setListener(std::function<void(NSRange, const std::string&)> l) {
        m_listener = std::move(l);
    }

private:
    void replace(NSRange range, const std::u16string& with);
    NSRange clamp(NSRange r) const;
    NSUInteger snap(NSUInteger index) const;  // off the inside of a surrogate pair

    std::u16string m_text;
    NSRange m_selected{0, 0};
    std::optional<NSRange> m_marked;
    std::function<void(NSRange, const std::string&)> m_listener;
};

}  // namespace uik
