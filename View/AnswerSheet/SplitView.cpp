#include "View/AnswerSheet/SplitView.h"

#include <algorithm>

#include "View/AnswerSheet/AnswerSheetStyle.h"

UIView* SplitView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setupDefaultAttributes();
    return this;
}

void SplitView::setupDefaultAttributes() {
    _splitPosition = kInitialPosition;
    _splitWidth = kSplitWidth;
    _splitLine = fnd::make<UIView>();
    _splitLine->initWithFrame(
        {{_splitPosition, bounds().origin.y}, {_splitWidth, bounds().size.height}});
    _splitLine->setBackgroundColor(answersheet::rgb(237, 237, 237));
    auto indicator = fnd::make<UIImageView>();
    indicator->initWithImage(UIImage::imageNamed("answer_sheet_splitterbar_indicator.png"));
    indicator->setTranslatesAutoresizingMaskIntoConstraints(false);
    _splitLine->addSubview(indicator.get());
    answersheet::centre(_splitLine.get(), indicator.get(), NSLayoutAttributeCenterX);
    answersheet::centre(_splitLine.get(), indicator.get(), NSLayoutAttributeCenterY);
    addSubview(_splitLine.get());
    mConstraints.clear();
    setTranslatesAutoresizingMaskIntoConstraints(false);
    _bRightViewOnly = true;
}

void SplitView::removeOwnLayout() {
    removeConstraints(mConstraints);
    mConstraints.clear();
    for (UIView* v : {_splitLine.get(), _leftView.get(), _rightView.get()})
        if (v) v->removeFromSuperview();
}

void SplitView::addRightView(UIView* view) {
    _bRightViewOnly = true;
    removeOwnLayout();
    _leftView = nullptr;
    _rightView = fnd::Ref<UIView>(view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(view);
    mConstraints = answersheet::constrain(
        this, {"H:|-0-[_rightView]-0-|", "V:|-0-[_rightView]-0-|"}, {{"_rightView", view}});
    setUserInteractionEnabled(true);
}

void SplitView::addTwoViewRightView(UIView* left, UIView* right) {
    _bRightViewOnly = false;
    removeOwnLayout();
    _leftView = fnd::Ref<UIView>(left);
    _rightView = fnd::Ref<UIView>(right);
    for (UIView* v : {left, right, _splitLine.get()}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(v);
    }
    updateFrameSize(false);
    setUserInteractionEnabled(true);
}

void SplitView::updateFrameSize(bool snap) {
    if (_bRightViewOnly) return;
    removeConstraints(mConstraints);
    mConstraints.clear();
    const CGFloat width = bounds().size.width;
    m_laidOutWidth = width;
    if (width <= 0) return;  // not sized yet: laid out once its owner gives it a width
    if (_splitPosition < 0)
        _splitPosition = 0;
    else if (_splitPosition + _splitWidth > width)
        _splitPosition = width - _splitWidth;
    CGFloat leftWidth = _splitPosition;
    CGFloat rightWidth = width - (bounds().origin.x + _splitPosition + _splitWidth);
    if (snap) {
        if (_splitPosition < kSnapDistance) {
            _splitPosition = 0;
            leftWidth = 0;
            rightWidth = width - _splitWidth;
            if (auto* d = delegate()) d->onViewHide(true);
        } else if (rightWidth < kSnapDistance) {
            _splitPosition = width - _splitWidth;
            leftWidth = _splitPosition;
            rightWidth = 0;
            if (auto* d = delegate()) d->onViewHide(false);
        }
    }
    // The right width gives way while a new size of the split view waits for its own pass.
    const uik::MetricsDictionary metrics{{"left", std::max<CGFloat>(leftWidth, 0)},
                                         {"line", _splitWidth},
                                         {"right", std::max<CGFloat>(rightWidth, 0)}};
    mConstraints = answersheet::constrain(
        this,
        {"H:|-0-[_leftView(==left)]-0-[_splitLine(==line)]-0-[_rightView(==right@999)]-0-|",
         "V:|-0-[_leftView]-0-|", "V:|-0-[_splitLine]-0-|", "V:|-0-[_rightView]-0-|"},
        {{"_leftView", _leftView.get()},
         {"_splitLine", _splitLine.get()},
         {"_rightView", _rightView.get()}},
        metrics);
}

void SplitView::layoutSubviews() {
    UIView::layoutSubviews();
    if (!_bRightViewOnly && bounds().size.width != m_laidOutWidth) {
        updateFrameSize(false);
        setNeedsLayout();
    }
}

void SplitView::touchesBeganWithEvent(const UITouchList& touches, UIEvent*) {
    if (touches.empty()) return;
    const CGPoint p = touches.front()->locationInView(this);
    const CGRect line = _splitLine->frame();
    m_dragging = !_bRightViewOnly && p.x >= line.origin.x - kGrabMargin &&
                 p.x <= line.origin.x + line.size.width + kGrabMargin;
    if (m_dragging) setUserInteractionEnabled(false);  // the panes get no touches meanwhile
}

// Only a drag that began on the divider moves it: a finger moving over a pane that passes its
// touches on must not.
void SplitView::touchesMovedWithEvent(const UITouchList& touches, UIEvent*) {
    if (touches.empty() || !m_dragging) return;
    const UITouch* touch = touches.front().get();
    _splitPosition += touch->locationInView(this).x - touch->previousLocationInView(this).x;
    updateFrameSize(false);
}

void SplitView::touchesEndedWithEvent(const UITouchList&, UIEvent*) { endDrag(); }

void SplitView::touchesCancelledWithEvent(const UITouchList&, UIEvent*) { endDrag(); }

void SplitView::endDrag() {
    if (!m_dragging) return;
    m_dragging = false;
    setUserInteractionEnabled(true);
    updateFrameSize(true);
}
