#include "Platform/UIKit/Text/TextBuffer.h"

#include <algorithm>

#include "Platform/Foundation/String.h"

namespace uik {

namespace {
bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
}  // namespace

std::string TextBuffer::text() const { return fnd::fromUTF16(m_text); }

std::string TextBuffer::prefix(NSUInteger location) const {
    return fnd::fromUTF16(std::u16string_view(m_text).substr(0, snap(location)));
}

NSUInteger TextBuffer::snap(NSUInteger index) const {
    index = std::min<NSUInteger>(index, m_text.size());
    if (index > 0 && index < m_text.size() && isLow(m_text[index]) && isHigh(m_text[index - 1]))
        --index;
    return index;
}

NSRange TextBuffer::clamp(NSRange r) const {
    const NSUInteger start = snap(r.location);
    const NSUInteger end = snap(r.location + std::min<NSUInteger>(r.length, m_text.size()));
    return {start, std::max(start, end) - start};
}

void TextBuffer::setSelectedRange(NSRange r) { m_selected = clamp(r); }

void TextBuffer::replace(NSRange range, const std::u16string& with) {
    range = clamp(range);
    m_text.replace(range.location, range.length, with);
    if (m_listener) m_listener(range, fnd::fromUTF16(with));
}

void TextBuffer::setText(const std::string& text) {
    replace({0, m_text.size()}, fnd::toUTF16(text));
    m_marked.reset();
    m_selected = {m_text.size(), 0};
}

TextEdit TextBuffer::insertion(const std::string& text) const {
    return {m_marked.value_or(m_selected), text};
}

std::optional<TextEdit> TextBuffer::backspace() const {
    if (m_marked) return TextEdit{*m_marked, {}};
    if (m_selected.length > 0) return TextEdit{m_selected, {}};
    const NSUInteger at = m_selected.location;
    if (at == 0) return std::nullopt;
    const NSUInteger width = at >= 2 && isLow(m_text[at - 1]) && isHigh(m_text[at - 2]) ? 2 : 1;
    return TextEdit{{at - width, width}, {}};
}

void TextBuffer::apply(const TextEdit& edit) {
    const NSRange range = clamp(edit.range);
    const std::u16string with = fnd::toUTF16(edit.replacement);
    replace(range, with);
    m_marked.reset();
    m_selected = {range.location + with.size(), 0};
}

void TextBuffer::setMarkedText(const std::string& marked, NSRange selectedWithin) {
    const NSRange range = clamp(m_marked.value_or(m_selected));
    const std::u16string with = fnd::toUTF16(marked);
    replace(range, with);
    if (with.empty()) {
        m_marked.reset();
        m_selected = {range.location, 0};
        return;
    }
    m_marked = NSRange{range.location, with.size()};
    const NSUInteger inside = std::min<NSUInteger>(selectedWithin.location, with.size());
    m_selected = clamp({range.location + inside, selectedWithin.length});
}

void TextBuffer::dropMarked() {
    if (!m_marked) return;
    const NSRange r = *m_marked;
    replace(r, {});
    m_marked.reset();
    m_selected = {r.location, 0};
}

void TextBuffer::moveCaret(int characters) {
    NSUInteger at = characters < 0 ? m_selected.location : m_selected.location + m_selected.length;
    if (m_selected.length == 0) {
        for (int i = 0; i < characters && at < m_text.size(); ++i)
            at += at + 1 < m_text.size() && isHigh(m_text[at]) && isLow(m_text[at + 1]) ? 2 : 1;
        for (int i = 0; i > characters && at > 0; --i) at = snap(at - 1);
    }
    m_marked.reset();
    m_selected = {std::min<NSUInteger>(at, m_text.size()), 0};
}

}  // namespace uik
