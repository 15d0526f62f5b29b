// Attributed strings, paragraph styles, string measuring and drawing, and gfx::TextLayout,
// the line layout behind all of them. Ranges count UTF-16 units. Strings and styles are
// values or immutable objects (any thread); a TextLayout is used on one thread.
#pragma once

#include "Platform/Foundation/Color.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"

#include <memory>
#include <string>
#include <vector>

enum NSTextAlignment : int {
    NSTextAlignmentLeft = 0,
    NSTextAlignmentCenter = 1,
    NSTextAlignmentRight = 2,
    NSTextAlignmentJustified = 3,
    NSTextAlignmentNatural = 4,
};
enum NSLineBreakMode : int {
    NSLineBreakByWordWrapping = 0,
    NSLineBreakByCharWrapping = 1,
    NSLineBreakByClipping = 2,
    NSLineBreakByTruncatingHead = 3,
    NSLineBreakByTruncatingTail = 4,
    NSLineBreakByTruncatingMiddle = 5,
};
enum NSStringDrawingOptions : unsigned { NSStringDrawingUsesLineFragmentOrigin = 1 };
enum NSUnderlineStyle : int { NSUnderlineStyleNone = 0, NSUnderlineStyleSingle = 1 };

extern const char* const NSFontAttributeName;             // Ref<UIFont>
extern const char* const NSForegroundColorAttributeName;  // Ref<UIColor>
extern const char* const NSBackgroundColorAttributeName;  // Ref<UIColor>
extern const char* const NSUnderlineStyleAttributeName;   // int
extern const char* const NSParagraphStyleAttributeName;   // Ref<NSParagraphStyle>
extern const char* const NSKernAttributeName;             // double, points

class NSParagraphStyle : public NSObject {
public:
    static fnd::Ref<NSParagraphStyle> defaultParagraphStyle();
    NSTextAlignment alignment() const { return m_alignment; }
    NSLineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    CGFloat lineSpacing() const { return m_lineSpacing; }

protected:
    NSTextAlignment m_alignment = NSTextAlignmentNatural;
    NSLineBreakMode m_lineBreakMode = NSLineBreakByWordWrapping;
    CGFloat m_lineSpacing = 0;
};

class NSMutableParagraphStyle : public NSParagraphStyle {
public:
    void setAlignment(NSTextAlignment a) { m_alignment = a; }
    void setLineBreakMode(NSLineBreakMode m) { m_lineBreakMode = m; }
    void setLineSpacing(CGFloat s) { m_lineSpacing = s; }
};

using NSAttributes = fnd::Dictionary;

// A string with attribute runs. One class serves as NSAttributedString and
// NSMutableAttributedString; code that must not change a string holds it const.
class NSAttributedString : public NSObject {
public:
    NSAttributedString() = default;
    NSAttributedString* initWithString(const std::string& s) {
        return initWithStringAttributes(s, {});
    }
    NSAttributedString* initWithStringAttributes(const std::string& s, const NSAttributes& attrs);

    const std::string& string() const { return m_string; }
    NSUInteger length() const { return m_length; }
    // The attributes at `index` and, when asked, the run they cover. Empty past the end.
    NSAttributes attributesAtIndexEffectiveRange(NSUInteger index, NSRange* effective) const;

    struct Run {
        NSUInteger length;
        NSAttributes attributes;
    };
    const std::vector<Run>& runs() const { return m_runs; }

    // Out-of-range requests are a diag error and change nothing.
    void addAttributeValueRange(const std::string& name, const fnd::Value& value, NSRange range);
    void addAttributesRange(const NSAttributes& attrs, NSRange range);
    void removeAttributeRange(const std::string& name, NSRange range);
    void setAttributesRange(const NSAttributes& attrs, NSRange range);
    void replaceCharactersInRangeWithString(NSRange range, const std::string& s);
    void appendAttributedString(const NSAttributedString& other);

    CGSize size() const;
    CGRect boundingRectWithSizeOptionsContext(CGSize size, unsigned options) const;
    void drawAtPoint(CGPoint p) const;
    void drawInRect(CGRect r) const;

private:
    bool checkRange(NSRange range, const char* what) const;
    void splitAt(NSUInteger index);
    void merge();
    template <class F>
    void editRange(NSRange range, F&& edit);
    std::string m_string;
    NSUInteger m_length = 0;
    std::vector<Run> m_runs;  // lengths sum to m_length; none empty
};
using NSMutableAttributedString = NSAttributedString;

namespace gfx {

// Lays out an attributed string in lines; stands in for the callers' frame setters.
class TextLayout {
public:
    // width 0 (or above 10^6) is unlimited; maxLines 0 is unlimited. The paragraph style of
    // the text overrides `align` and `mode` when present.
    TextLayout(const NSAttributedString& text, CGFloat width, int maxLines = 0,
               NSLineBreakMode mode = NSLineBreakByWordWrapping,
               NSTextAlignment align = NSTextAlignmentLeft);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    size_t lineCount() const;
    CGFloat lineTop(size_t i) const;
    CGFloat lineBaseline(size_t i) const;
    CGFloat lineAscent(size_t i) const;
    CGFloat lineDescent(size_t i) const;
    CGFloat lineWidth(size_t i) const;
    CGFloat lineBottom(size_t i) const;  // bottom of the line's logical rectangle
    CGRect usedRect() const;             // union of the lines' logical rectangles
    CGFloat height() const;              // bottom of the last line's logical rectangle
    // Top-aligned at `topLeft`, in the context's user space.
    void drawAtPoint(CGContext* c, CGPoint topLeft) const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// One line: advance × line height.
CGSize sizeWithAttributes(const std::string& s, const NSAttributes& attrs);
CGSize sizeWithFont(const std::string& s, const UIFont* font);
// Wraps at size.width with NSStringDrawingUsesLineFragmentOrigin, else one line. Lines that
// start below size.height (when above 0) do not count.
CGRect boundingRectWithSizeOptionsAttributesContext(const std::string& s, CGSize size,
                                                    unsigned options, const NSAttributes& attrs);
void drawAtPointWithAttributes(const std::string& s, CGPoint p, const NSAttributes& attrs);
void drawInRectWithAttributes(const std::string& s, CGRect r, const NSAttributes& attrs);

}  // namespace gfx
