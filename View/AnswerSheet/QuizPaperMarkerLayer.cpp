#include "View/AnswerSheet/QuizPaperMarkerLayer.h"

#include <algorithm>
#include <cmath>

#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/Input/UITouch.h"

namespace {

// Drags and lifts count on the part within this margin, as on every control.
constexpr CGFloat kTouchSlop = 70;
constexpr CGFloat kPressedImageAlpha = 0.6, kPressedTitleAlpha = 0.2;

CGRect wholeOf(CGRect question) {
    return {question.origin,
            {question.size.width + QuizPaperMarker::kScoreSide, question.size.height}};
}

CGRect scoreOf(CGRect question) {
    return {{question.origin.x + question.size.width, question.origin.y},
            {QuizPaperMarker::kScoreSide, QuizPaperMarker::kHeight}};
}

struct Part {
    UIImage* background = nullptr;
    UIImage* image = nullptr;
    bool imageInset = false;
    CGFloat imageAlpha = 1;
    const std::string* title = nullptr;
    UIColor* titleColour = nullptr;
};

// A part drawn as a button lays out its image and its one-line title: the pair centred, the
// title truncated in the middle to the room the image leaves, each centred vertically.
void drawPart(CGContext* c, CGRect rect, const Part& part) {
    c->saveGState();
    c->clipToRect(rect);
    if (part.background) gfx::drawImageInContext(c, part.background, rect);
    const CGSize image = part.image ? part.image->size() : CGSizeZero;
    fnd::Ref<NSAttributedString> text;
    CGSize title{0, 0};
    if (part.title && !part.title->empty()) {
        static const fnd::Ref<UIFont> font = UIFont::systemFontOfSize(QuizPaperMarker::kFontSize);
        text = fnd::make<NSAttributedString>();
        text->initWithStringAttributes(
            *part.title,
            {{NSFontAttributeName, fnd::Value(font)},
             {NSForegroundColorAttributeName, fnd::Value(fnd::Ref<UIColor>(part.titleColour))}});
        const gfx::TextLayout natural(*text, 0, 1, NSLineBreakByTruncatingMiddle,
                                      NSTextAlignmentNatural);
        title = {std::ceil(natural.usedRect().size.width), std::ceil(natural.height())};
    }
    const CGFloat pairWidth = std::min(image.width + title.width, rect.size.width);
    const CGFloat left = rect.origin.x + (rect.size.width - pairWidth) / 2;
    if (part.image && image.width > 0 && image.height > 0) {
        CGRect frame{{left, rect.origin.y + (rect.size.height - image.height) / 2}, image};
        if (part.imageInset) frame = UIEdgeInsetsInsetRect(frame, {1, 1, 1, 1});
        c->saveGState();
        c->clipToRect(frame);
        c->setAlpha(part.imageAlpha);
        gfx::drawImageInContext(c, part.image,
                                UIImageView::placeImage(image, frame, UIViewContentModeCenter));
        c->restoreGState();
    }
    if (text) {
        const CGFloat width = std::max(0.0, std::min(title.width, pairWidth - image.width));
        const gfx::TextLayout layout(*text, width, 1, NSLineBreakByTruncatingMiddle,
                                     NSTextAlignmentNatural);
        const CGFloat height = layout.lineCount() > 0 ? layout.lineBottom(0) : 0;
        const CGFloat top = rect.origin.y + (rect.size.height - title.height) / 2;
        const CGRect line{{left + image.width, top + (title.height - height) / 2}, {width, height}};
        c->saveGState();
        c->clipToRect(line);
        layout.drawAtPoint(c, line.origin);
        c->restoreGState();
    }
    c->restoreGState();
}

}  // namespace

void QuizPaperMarkerLayer::setMarkers(std::vector<CGRect> questionFrames,
                                      std::vector<QuizPaperMarker::Look> looks) {
    m_markers.clear();
    m_pressed = -1;
    m_pressedShown = false;
    const size_t n = std::min(questionFrames.size(), looks.size());
    m_markers.reserve(n);
    for (size_t i = 0; i < n; ++i) m_markers.push_back({questionFrames[i], std::move(looks[i])});
    setNeedsDisplay();
}

void QuizPaperMarkerLayer::setLook(int32_t position, QuizPaperMarker::Look look) {
    if (position < 0 || static_cast<size_t>(position) >= m_markers.size()) return;
    Marker& m = m_markers[static_cast<size_t>(position)];
    m.look = std::move(look);
    setNeedsDisplayInRect(wholeOf(m.question));
}

const QuizPaperMarkerLayer::Marker* QuizPaperMarkerLayer::markerOf(int32_t position) const {
    return position >= 0 && static_cast<size_t>(position) < m_markers.size()
               ? &m_markers[static_cast<size_t>(position)]
               : nullptr;
}

const QuizPaperMarker::Look* QuizPaperMarkerLayer::lookAt(int32_t position) const {
    const Marker* m = markerOf(position);
    return m ? &m->look : nullptr;
}

CGRect QuizPaperMarkerLayer::questionFrame(int32_t position) const {
    const Marker* m = markerOf(position);
    return m ? m->question : CGRectZero;
}

CGRect QuizPaperMarkerLayer::scoreFrame(int32_t position) const {
    const Marker* m = markerOf(position);
    return m ? scoreOf(m->question) : CGRectZero;
}

// A later marker lies over an earlier one, as later buttons did.
QuizPaperMarkerLayer::Hit QuizPaperMarkerLayer::hitAt(CGPoint p) const {
    for (size_t i = m_markers.size(); i-- > 0;) {
        const CGRect question = m_markers[i].question;
        if (CGRectContainsPoint(scoreOf(question), p)) return {static_cast<int32_t>(i), false};
        if (CGRectContainsPoint(question, p)) return {static_cast<int32_t>(i), true};
    }
    return {};
}

int32_t QuizPaperMarkerLayer::markerAtPoint(CGPoint p) const { return hitAt(p).position; }

bool QuizPaperMarkerLayer::pointInsideWithEvent(CGPoint p, UIEvent*) const {
    return hitAt(p).position >= 0;
}

void QuizPaperMarkerLayer::tap(int32_t position) {
    if (!markerOf(position) || !m_tapped) return;
    const Tapped tapped = m_tapped;  // the action may replace the markers
    fnd::Ref<QuizPaperMarkerLayer> self(this);
    tapped(position);
}

// --- Drawing --------------------------------------------------------------------------------

void QuizPaperMarkerLayer::drawRect(CGRect dirty) {
    m_drawn = 0;
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    for (size_t i = 0; i < m_markers.size(); ++i) {
        Marker& m = m_markers[i];
        if (!CGRectIntersectsRect(wholeOf(m.question), dirty)) continue;
        drawMarker(c, m, m_pressedShown && m_pressed == static_cast<int32_t>(i));
        ++m_drawn;
    }
}

// The question part's title has no colour of its own: the system blue, faint while pressed;
// its image is dimmed while pressed. The score part looks the same pressed or not.
void QuizPaperMarkerLayer::drawMarker(CGContext* c, Marker& m, bool pressed) {
    QuizPaperMarker::Look& look = m.look;
    if (!look.imageFile.empty()) {
        look.image = UIImage::imageWithContentsOfFile(look.imageFile);
        look.imageFile.clear();
    }
    static const fnd::Ref<UIColor> blue = uik::systemBlue();
    static const fnd::Ref<UIColor> faintBlue = blue->colorWithAlphaComponent(kPressedTitleAlpha);
    static const fnd::Ref<UIColor> orange = QuizPaperMarker::scoreColour();
    Part question;
    question.background =
        pressed && look.pressedBackground ? look.pressedBackground.get() : look.background.get();
    question.image = look.image.get();
    question.imageInset = look.drawingInset;
    question.imageAlpha = pressed ? kPressedImageAlpha : 1;
    question.title = &look.title;
    question.titleColour = pressed ? faintBlue.get() : blue.get();
    drawPart(c, m.question, question);
    Part score;
    score.background = look.scoreBackground.get();
    score.title = &look.scoreTitle;
    score.titleColour = orange.get();
    drawPart(c, scoreOf(m.question), score);
}

// --- Touches: the part a touch began on tracks it -------------------------------------------

bool QuizPaperMarkerLayer::insidePressedPart(const UITouch* touch) const {
    const Marker* m = markerOf(m_pressed);
    if (!m || !touch) return false;
    const CGRect part = m_pressedOnQuestion ? m->question : scoreOf(m->question);
    return CGRectContainsPoint(CGRectInset(part, -kTouchSlop, -kTouchSlop),
                               touch->locationInView(this));
}

void QuizPaperMarkerLayer::setPressedHighlight(bool on) {
    const bool shown = on && m_pressedOnQuestion;
    if (shown == m_pressedShown) return;
    m_pressedShown = shown;
    if (const Marker* m = markerOf(m_pressed)) setNeedsDisplayInRect(m->question);
}

void QuizPaperMarkerLayer::touchesBeganWithEvent(const UITouchList& touches, UIEvent*) {
    if (touches.empty()) return;
    const Hit hit = hitAt(touches.front()->locationInView(this));
    setPressedHighlight(false);
    m_pressed = hit.position;
    m_pressedOnQuestion = hit.onQuestion;
    setPressedHighlight(m_pressed >= 0);
}

void QuizPaperMarkerLayer::touchesMovedWithEvent(const UITouchList& touches, UIEvent*) {
    if (m_pressed < 0 || touches.empty()) return;
    setPressedHighlight(insidePressedPart(touches.front().get()));
}

void QuizPaperMarkerLayer::touchesEndedWithEvent(const UITouchList& touches, UIEvent*) {
    if (m_pressed < 0 || touches.empty()) return;
    const int32_t position = m_pressed;
    const bool inside = insidePressedPart(touches.front().get());
    setPressedHighlight(false);
    m_pressed = -1;
    if (inside) tap(position);
}

void QuizPaperMarkerLayer::touchesCancelledWithEvent(const UITouchList&, UIEvent*) {
    setPressedHighlight(false);
    m_pressed = -1;
}
