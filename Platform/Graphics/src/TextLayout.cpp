// gfx::TextLayout over QTextLayout, and the string measuring and drawing built on it.
#include <QTextLayout>
#include <cmath>

#include "Platform/Graphics/Text.h"
#include "Platform/Graphics/src/QtBridge_p.h"

using namespace gfx::detail;

namespace {

constexpr CGFloat kUnlimited = 1e6;  // widths above this are "no limit", as the platform's MAXFLOAT
constexpr CGFloat kDefaultFontSize = 12;

const UIFont* fontIn(const NSAttributes& a) {
    auto it = a.find(NSFontAttributeName);
    return it == a.end() ? nullptr : it->second.object<UIFont>();
}

QTextCharFormat formatFor(const NSAttributes& a, const UIFont* fallback) {
    QTextCharFormat f;
    const UIFont* font = fontIn(a);
    f.setFont(toQFont(font ? font : fallback));
    auto get = [&](const char* key) -> const fnd::Value* {
        auto it = a.find(key);
        return it == a.end() ? nullptr : &it->second;
    };
    const fnd::Value* fg = get(NSForegroundColorAttributeName);
    f.setForeground(fg && fg->object<UIColor>() ? toQColor(fg->object<UIColor>())
                                                : QColor(Qt::black));
    if (const fnd::Value* bg = get(NSBackgroundColorAttributeName); bg && bg->object<UIColor>()) {
        f.setBackground(toQColor(bg->object<UIColor>()));
    }
    if (const fnd::Value* u = get(NSUnderlineStyleAttributeName); u && u->toInt() != 0) {
        f.setFontUnderline(true);
    }
    if (const fnd::Value* k = get(NSKernAttributeName); k && k->isNumber()) {
        QFont qf = f.font();
        qf.setLetterSpacing(QFont::AbsoluteSpacing, k->toDouble());
        f.setFont(qf);
    }
    return f;
}

// The marks that steer bidirectional order: U+061C, U+200E, U+200F, U+202A..U+202E and the
// isolates U+2066..U+2069 (a peer's text is set apart with them).
bool isBidiControl(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

// `format` over text[start, start + length). A bidi control draws nothing, yet font fallback
// would still look for a desktop font that has a glyph for it and the line would take that
// font's ascent and descent; each control gets a range of its own whose font never falls back.
void appendFormat(QList<QTextLayout::FormatRange>& formats, const QString& text, int start,
                  int length, const QTextCharFormat& format) {
    QTextCharFormat alone = format;
    alone.setFontStyleStrategy(QFont::NoFontMerging);
    int from = start;
    for (int i = start; i < start + length; ++i) {
        if (!isBidiControl(text[i])) continue;
        if (i > from) formats.append({from, i - from, format});
        formats.append({i, 1, alone});
        from = i + 1;
    }
    if (from < start + length) formats.append({from, start + length - from, format});
}

Qt::TextElideMode elideFor(NSLineBreakMode m) {
    return m == NSLineBreakByTruncatingHead     ? Qt::ElideLeft
           : m == NSLineBreakByTruncatingMiddle ? Qt::ElideMiddle
                                                : Qt::ElideRight;
}

bool truncates(NSLineBreakMode m) {
    return m == NSLineBreakByTruncatingHead || m == NSLineBreakByTruncatingTail ||
           m == NSLineBreakByTruncatingMiddle;
}

}  // namespace

namespace gfx {

struct TextLayout::Impl {
    struct Line {
        QTextLayout* layout;
        int index;
        CGFloat top, ascent, descent, leading;
    };
    std::unique_ptr<QTextLayout> main;
    std::unique_ptr<QTextLayout> elided;  // the last line when it had to be shortened
    std::vector<Line> lines;

    QTextLine qline(size_t i) const { return lines[i].layout->lineAt(lines[i].index); }
};

TextLayout::TextLayout(const NSAttributedString& text, CGFloat width, int maxLines,
                       NSLineBreakMode mode, NSTextAlignment align)
    : m_impl(std::make_unique<Impl>()) {
    if (text.length() == 0) return;
    const bool unlimited = width <= 0 || width > kUnlimited;
    const auto defaultFont = UIFont::systemFontOfSize(kDefaultFontSize);
    const NSAttributes first = text.attributesAtIndexEffectiveRange(0, nullptr);
    CGFloat spacing = 0;
    if (auto it = first.find(NSParagraphStyleAttributeName); it != first.end()) {
        if (const auto* style = it->second.object<NSParagraphStyle>()) {
            mode = style->lineBreakMode();
            align = style->alignment();
            spacing = style->lineSpacing();
        }
    }
    // Hard breaks become Qt's line separator (one UTF-16 unit, so ranges stay put).
    QString qtext = QString::fromStdString(text.string());
    qtext.replace(QLatin1Char('\n'), QChar::LineSeparator);

    QList<QTextLayout::FormatRange> formats;
    int start = 0;
    for (const auto& run : text.runs()) {
        appendFormat(formats, qtext, start, static_cast<int>(run.length),
                     formatFor(run.attributes, defaultFont.get()));
        start += static_cast<int>(run.length);
    }
    const UIFont* baseFont = fontIn(first);
    QTextOption option;
    const bool singleUnwrapped =
        maxLines == 1 && (truncates(mode) || mode == NSLineBreakByClipping);
    option.setWrapMode(unlimited || singleUnwrapped ? QTextOption::NoWrap
                       : mode == NSLineBreakByCharWrapping
                           ? QTextOption::WrapAnywhere
                           : QTextOption::WrapAtWordBoundaryOrAnywhere);
    Qt::Alignment qalign = Qt::AlignLeft;
    if (!unlimited) {
        qalign = align == NSTextAlignmentCenter      ? Qt::AlignHCenter
                 : align == NSTextAlignmentRight     ? Qt::AlignRight
                 : align == NSTextAlignmentJustified ? Qt::AlignJustify
                                                     : Qt::AlignLeft;
    }
    option.setAlignment(qalign);
    m_impl->main = std::make_unique<QTextLayout>(
        qtext, toQFont(baseFont ? baseFont : defaultFont.get()), measureDevice());
    QTextLayout& layout = *m_impl->main;
    layout.setFormats(formats);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);

    const CGFloat lineWidth = unlimited ? kUnlimited : width;
    CGFloat y = 0;
    bool cut = false;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        m_impl->lines.push_back(
            {&layout, line.lineNumber(), y, line.ascent(), line.descent(), line.leading()});
        y += line.ascent() + line.descent() + line.leading() + spacing;
        if (maxLines > 0 && static_cast<int>(m_impl->lines.size()) == maxLines) {
            cut = line.textStart() + line.textLength() < qtext.size();
            break;
        }
    }
    layout.endLayout();

    // A cut-off text ends in an ellipsis on its last allowed line.
    const bool overlong = !m_impl->lines.empty() && !unlimited && maxLines == 1 &&
                          m_impl->qline(0).naturalTextWidth() > width;
    if (truncates(mode) && !unlimited && (cut || overlong)) {
        Impl::Line& last = m_impl->lines.back();
        const QTextLine qlast = m_impl->qline(m_impl->lines.size() - 1);
        QString rest = qtext.mid(qlast.textStart());
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        const NSAttributes atStart = text.attributesAtIndexEffectiveRange(
            static_cast<NSUInteger>(qlast.textStart()), nullptr);
        const QTextCharFormat f = formatFor(atStart, defaultFont.get());
        const QString shortened =
            QFontMetricsF(f.font(), measureDevice()).elidedText(rest, elideFor(mode), width);
        auto tail = std::make_unique<QTextLayout>(shortened, f.font(), measureDevice());
        QList<QTextLayout::FormatRange> tailFormats;
        appendFormat(tailFormats, shortened, 0, static_cast<int>(shortened.size()), f);
        tail->setFormats(tailFormats);
        QTextOption tailOption(qalign);
        tailOption.setWrapMode(QTextOption::NoWrap);
        tail->setTextOption(tailOption);
        tail->beginLayout();
        QTextLine tl = tail->createLine();
        tl.setLineWidth(width);
        tl.setPosition(QPointF(0, last.top));
        tail->endLayout();
        last = {tail.get(), 0, last.top, tl.ascent(), tl.descent(), tl.leading()};
        m_impl->elided = std::move(tail);
    }
}

TextLayout::~TextLayout() = default;

size_t TextLayout::lineCount() const { return m_impl->lines.size(); }
CGFloat TextLayout::lineTop(size_t i) const { return i < lineCount() ? m_impl->lines[i].top : 0; }
CGFloat TextLayout::lineAscent(size_t i) const {
    return i < lineCount() ? m_impl->lines[i].ascent : 0;
}
CGFloat TextLayout::lineDescent(size_t i) const {
    return i < lineCount() ? m_impl->lines[i].descent : 0;
}
CGFloat TextLayout::lineBaseline(size_t i) const { return lineTop(i) + lineAscent(i); }
CGFloat TextLayout::lineWidth(size_t i) const {
    return i < lineCount() ? m_impl->qline(i).naturalTextWidth() : 0;
}

CGRect TextLayout::usedRect() const {
    CGRect used = CGRectNull;
    for (size_t i = 0; i < lineCount(); ++i) {
        const Impl::Line& l = m_impl->lines[i];
        const QRectF natural = m_impl->qline(i).naturalTextRect();
        used = CGRectUnion(used, CGRectMake(natural.x(), l.top, natural.width(),
                                            l.ascent + l.descent + l.leading));
    }
    return CGRectIsNull(used) ? CGRectZero : used;
}

CGFloat TextLayout::lineBottom(size_t i) const {
    if (i >= lineCount()) return 0;
    const Impl::Line& l = m_impl->lines[i];
    return l.top + l.ascent + l.descent + l.leading;
}

CGFloat TextLayout::height() const { return lineCount() == 0 ? 0 : lineBottom(lineCount() - 1); }

void TextLayout::drawAtPoint(CGContext* c, CGPoint topLeft) const {
    QPainter* p = c ? preparedPainter(c) : nullptr;
    if (!p) return;
    p->setPen(Qt::black);
    for (size_t i = 0; i < lineCount(); ++i) {
        m_impl->qline(i).draw(p, QPointF(topLeft.x, topLeft.y));
    }
}

// String measuring and drawing.

namespace {
fnd::Ref<NSAttributedString> attributed(const std::string& s, const NSAttributes& attrs) {
    auto a = fnd::make<NSAttributedString>();
    a->initWithStringAttributes(s, attrs);
    return a;
}
}  // namespace

CGSize sizeWithAttributes(const std::string& s, const NSAttributes& attrs) {
    return attributed(s, attrs)->size();
}

CGSize sizeWithFont(const std::string& s, const UIFont* font) {
    NSAttributes attrs;
    if (font) attrs[NSFontAttributeName] = fnd::Value(const_cast<UIFont*>(font));
    return sizeWithAttributes(s, attrs);
}

CGRect boundingRectWithSizeOptionsAttributesContext(const std::string& s, CGSize size,
                                                    unsigned options, const NSAttributes& attrs) {
    return attributed(s, attrs)->boundingRectWithSizeOptionsContext(size, options);
}

void drawAtPointWithAttributes(const std::string& s, CGPoint p, const NSAttributes& attrs) {
    attributed(s, attrs)->drawAtPoint(p);
}

void drawInRectWithAttributes(const std::string& s, CGRect r, const NSAttributes& attrs) {
    attributed(s, attrs)->drawInRect(r);
}

}  // namespace gfx

CGRect NSAttributedString::boundingRectWithSizeOptionsContext(CGSize size, unsigned options) const {
    const bool wraps = options & NSStringDrawingUsesLineFragmentOrigin;
    gfx::TextLayout layout(*this, wraps ? size.width : 0, wraps ? 0 : 1,
                           wraps ? NSLineBreakByWordWrapping : NSLineBreakByClipping);
    const bool limitedHeight = size.height > 0 && size.height <= kUnlimited;
    CGFloat width = 0, height = 0;
    for (size_t i = 0; i < layout.lineCount(); ++i) {
        if (limitedHeight && i > 0 && layout.lineTop(i) >= size.height) break;
        width = std::max(width, layout.lineWidth(i));
        height = layout.lineBottom(i);
    }
    return CGRectMake(0, 0, width, height);
}

void NSAttributedString::drawInRect(CGRect r) const {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    gfx::TextLayout layout(*this, r.size.width, 0);
    c->saveGState();
    c->clipToRect(r);
    layout.drawAtPoint(c, r.origin);
    c->restoreGState();
}
