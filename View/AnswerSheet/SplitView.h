// SplitView: the answer sheet's content area. It shows one view, or a left and a right pane
// with a divider the student drags; dropped near either edge the divider snaps that pane shut.
// The panes pass touches they do not use on to it; only those that begin on the divider (or
// within 10 points of it) move it. Main thread only.
#pragma once

#include <vector>

#include "Platform/UIKit/UIKit.h"

// Told when the divider has snapped a pane shut.
class SplitViewDelegate {
public:
    virtual ~SplitViewDelegate() = default;
    // true: the left pane was closed; false: the right one.
    virtual void onViewHide(bool leftHidden) = 0;
};

class SplitView : public UIView {
public:
    static constexpr CGFloat kInitialPosition = 650;
    static constexpr CGFloat kSplitWidth = 25;
    static constexpr CGFloat kSnapDistance = 200;  // a pane narrower than this snaps shut
    static constexpr CGFloat kGrabMargin = 10;     // beside the divider that still grabs it

    UIView* initWithFrame(CGRect frame) override;
    void setupDefaultAttributes();
    void addRightView(UIView* view);
    void addTwoViewRightView(UIView* left, UIView* right);
    // Lays the panes out at the divider's position; with `snap`, a pane below the snap
    // distance closes.
    void updateFrameSize(bool snap);
    // A new width lays the panes out again at the divider's position.
    void layoutSubviews() override;

    void touchesBeganWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesMovedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesCancelledWithEvent(const UITouchList& touches, UIEvent* event) override;

    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<SplitViewDelegate>(d);
    }
    SplitViewDelegate* delegate() const { return m_delegate.get(); }

    UIView* leftView() const { return _leftView.get(); }
    UIView* rightView() const { return _rightView.get(); }
    UIView* splitLine() const { return _splitLine.get(); }
    CGFloat splitPosition() const { return _splitPosition; }
    void setSplitPosition(CGFloat position) { _splitPosition = position; }
    bool isRightViewOnly() const { return _bRightViewOnly; }

private:
    void removeOwnLayout();
    void endDrag();

    fnd::Ref<UIView> _leftView;
    fnd::Ref<UIView> _rightView;
    fnd::Ref<UIView> _splitLine;
    CGFloat _splitPosition = kInitialPosition;
    CGFloat _splitWidth = kSplitWidth;
    std::vector<fnd::Ref<NSLayoutConstraint>> mConstraints;
    bool _bRightViewOnly = true;
    CGFloat m_laidOutWidth = -1;
    bool m_dragging = false;  // a touch that began on the divider is down
    fnd::WeakProtocol<SplitViewDelegate> m_delegate;
};
