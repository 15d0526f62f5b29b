// UISegmentedControl: equal (or set) width segments with titles; a tap selects one and sends
// ValueChanged (user taps only). Momentary controls select nothing lasting. Main thread only.
#pragma once

#include "Platform/UIKit/Controls/UIControl.h"

class UISegmentedControl : public UIControl {
public:
    static constexpr NSInteger UISegmentedControlNoSegment = -1;
    UISegmentedControl* initWithItems(const std::vector<std::string>& titles);
    NSInteger selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(NSInteger i);
    NSInteger numberOfSegments() const { return static_cast<NSInteger>(m_segments.size()); }
    void setTitleForSegmentAtIndex(const std::string& title, NSInteger i);
    std::string titleForSegmentAtIndex(NSInteger i) const;
    void setEnabledForSegmentAtIndex(bool enabled, NSInteger i);
    bool isEnabledForSegmentAtIndex(NSInteger i) const;
    void setWidthForSegmentAtIndex(CGFloat width, NSInteger i);  // 0: share the rest
    bool isMomentary() const { return m_momentary; }
    void setMomentary(bool m) { m_momentary = m; }
    // The segment's rectangle in bounds coordinates.
    CGRect rectForSegmentAtIndex(NSInteger i) const;

    void touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void drawRect(CGRect dirty) override;

private:
    struct Segment {
        std::string title;
        bool enabled = true;
        CGFloat width = 0;
    };
    bool valid(NSInteger i) const { return i >= 0 && i < numberOfSegments(); }
    std::vector<Segment> m_segments;
    NSInteger m_selected = UISegmentedControlNoSegment;
    bool m_momentary = false;
};
