// NSAttributedString: UTF-8 text with attribute runs counted in UTF-16 units.
#include <QString>

#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/Text.h"

const char* const NSFontAttributeName = "NSFont";
const char* const NSForegroundColorAttributeName = "NSColor";
const char* const NSBackgroundColorAttributeName = "NSBackgroundColor";
const char* const NSUnderlineStyleAttributeName = "NSUnderline";
const char* const NSParagraphStyleAttributeName = "NSParagraphStyle";
const char* const NSKernAttributeName = "NSKern";

fnd::Ref<NSParagraphStyle> NSParagraphStyle::defaultParagraphStyle() {
    static auto* style = [] {
        auto* s = new NSParagraphStyle;
        s->retain();  // shared for the whole run, never freed
        return s;
    }();
    return fnd::Ref<NSParagraphStyle>(style);
}

NSAttributedString* NSAttributedString::initWithStringAttributes(const std::string& s,
                                                                 const NSAttributes& attrs) {
    m_string = s;
    m_length = static_cast<NSUInteger>(QString::fromStdString(s).size());
    m_runs.clear();
    if (m_length > 0) m_runs.push_back({m_length, attrs});
    return this;
}

NSAttributes NSAttributedString::attributesAtIndexEffectiveRange(NSUInteger index,
                                                                 NSRange* effective) const {
    NSUInteger start = 0;
    for (const Run& run : m_runs) {
        if (index < start + run.length) {
            if (effective) *effective = {start, run.length};
            return run.attributes;
        }
        start += run.length;
    }
    if (effective) *effective = {m_length, 0};
    return {};
}

bool NSAttributedString::checkRange(NSRange range, const char* what) const {
    if (range.location > m_length || range.length > m_length - range.location) {
        fnd::diag(fnd::DiagLevel::Error, "ui", "%s: range {%llu, %llu} beyond length %llu", what,
                  static_cast<unsigned long long>(range.location),
                  static_cast<unsigned long long>(range.length),
                  static_cast<unsigned long long>(m_length));
        return false;
    }
    return true;
}

void NSAttributedString::splitAt(NSUInteger index) {
    NSUInteger start = 0;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        const NSUInteger end = start + m_runs[i].length;
        if (index > start && index < end) {
            Run tail{end - index, m_runs[i].attributes};
            m_runs[i].length = index - start;
            m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return;
        }
        start = end;
    }
}

void NSAttributedString::merge() {
    std::vector<Run> merged;
    for (Run& run : m_runs) {
        if (run.length == 0) continue;
        if (!merged.empty() && merged.back().attributes == run.attributes) {
            merged.back().length += run.length;
        } else {
            merged.push_back(std::move(run));
        }
    }
    m_runs = std::move(merged);
}

template <class F>
void NSAttributedString::editRange(NSRange range, F&& edit) {
    splitAt(range.location);
    splitAt(range.location + range.length);
    NSUInteger start = 0;
    for (Run& run : m_runs) {
        if (start >= range.location && start + run.length <= range.location + range.length) {
            edit(run.attributes);
        }
        start += run.length;
    }
    merge();
}

void NSAttributedString::addAttributeValueRange(const std::string& name, const fnd::Value& value,
                                                NSRange range) {
    if (!checkRange(range, "addAttribute")) return;
    editRange(range, [&](NSAttributes& a) { a[name] = value; });
}

void NSAttributedString::addAttributesRange(const NSAttributes& attrs, NSRange range) {
    if (!checkRange(range, "addAttributes")) return;
    editRange(range, [&](NSAttributes& a) {
        for (const auto& [k, v] : attrs) a[k] = v;
    });
}

void NSAttributedString::removeAttributeRange(const std::string& name, NSRange range) {
    if (!checkRange(range, "removeAttribute")) return;
    editRange(range, [&](NSAttributes& a) { a.erase(name); });
}

void NSAttributedString::setAttributesRange(const NSAttributes& attrs, NSRange range) {
    if (!checkRange(range, "setAttributes")) return;
    editRange(range, [&](NSAttributes& a) { a = attrs; });
}

void NSAttributedString::replaceCharactersInRangeWithString(NSRange range, const std::string& s) {
    if (!checkRange(range, "replaceCharacters")) return;
    // New text takes the attributes of the first replaced character, else of the one before.
    NSAttributes attrs;
    if (range.location < m_length) {
        attrs = attributesAtIndexEffectiveRange(range.location, nullptr);
    } else if (m_length > 0) {
        attrs = attributesAtIndexEffectiveRange(m_length - 1, nullptr);
    }
    QString text = QString::fromStdString(m_string);
    const QString inserted = QString::fromStdString(s);
    text.replace(static_cast<qsizetype>(range.location), static_cast<qsizetype>(range.length),
                 inserted);
    splitAt(range.location);
    splitAt(range.location + range.length);
    std::vector<Run> runs;
    NSUInteger start = 0;
    bool placed = false;
    auto place = [&] {
        if (!placed) runs.push_back({static_cast<NSUInteger>(inserted.size()), attrs});
        placed = true;
    };
    for (Run& run : m_runs) {
        if (start >= range.location && !placed) place();
        if (start < range.location || start >= range.location + range.length) runs.push_back(run);
        start += run.length;
    }
    place();
    m_runs = std::move(runs);
    m_string = text.toStdString();
    m_length = static_cast<NSUInteger>(text.size());
    merge();
}

void NSAttributedString::appendAttributedString(const NSAttributedString& other) {
    m_string += other.m_string;
    m_length += other.m_length;
    m_runs.insert(m_runs.end(), other.m_runs.begin(), other.m_runs.end());
    merge();
}

CGSize NSAttributedString::size() const {
    gfx::TextLayout layout(*this, 0, 1, NSLineBreakByClipping);
    const CGRect used = layout.usedRect();
    return {used.size.width, layout.height()};
}

void NSAttributedString::drawAtPoint(CGPoint p) const {
    gfx::TextLayout layout(*this, 0, 1, NSLineBreakByClipping);
    layout.drawAtPoint(UIGraphicsGetCurrentContext(), p);
}
