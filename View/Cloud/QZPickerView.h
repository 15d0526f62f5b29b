// QZPickerView: a horizontal carousel of equal 200-point slots that always comes to rest with
// one cell on its centre line and tells its delegate that cell's index. The centre cell is
// drawn at full size and opacity; the others shrink and fade with their distance from the
// centre line, to 0.6 at half the picker's width. PickerCell: one box in it, a picture over a
// name line. Owned by the login panel; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/UIKit/Containers/UIScrollView.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Controls/UILabel.h"

class QZPickerViewProtocol {
public:
    virtual void didSelectedIndex(int64_t index) = 0;

protected:
    ~QZPickerViewProtocol() = default;
};

// Views of this file are made with fnd::make, then initWithFrame (which builds them).
// A box's tile: its picture over its name line. Both follow the tile's size, so a tile shrunk
// away from the centre shows its whole picture, smaller, never a cut-out of it.
class PickerCell : public UIView {
public:
    UIView* initWithFrame(CGRect frame) override;
    void layoutSubviews() override;
    UIImageView* portraitView() const { return m_portraitView.get(); }
    UILabel* nameLbl() const { return m_nameLbl.get(); }

private:
    fnd::Ref<UIImageView> m_portraitView;
    fnd::Ref<UILabel> m_nameLbl;
};

class QZPickerView : public UIView, public UIScrollViewDelegate {
public:
    static constexpr CGFloat kSlotWidth = 200;
    static constexpr CGFloat kCellHeight = 180;
    static constexpr CGFloat kCentreReach = 100;  // a cell nearer than this is the centre cell
    static constexpr CGFloat kSnapTolerance = 3;  // a rest this near a cell is accepted
    static constexpr CGFloat kSmallestScale = 0.6;
    static constexpr int64_t kContentScaleEvery = 4;  // reloads per scaling of the contents

    UIView* initWithFrame(CGRect frame) override;

    void setContentArrSize(std::vector<fnd::Ref<UIView>> cells, CGSize size);
    void scrollToIndex(int64_t index);
    void calibrationOffset(double x);
    void reloadView(double unused = 0);
    void layoutSubviews() override;

    void scrollViewDidScroll(UIScrollView*) override;
    void scrollViewDidEndDraggingWillDecelerate(UIScrollView*, bool decelerate) override;
    void scrollViewDidEndDecelerating(UIScrollView*) override;
    void scrollViewDidEndScrollingAnimation(UIScrollView*) override;

    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<QZPickerViewProtocol>(delegate);
    }
    UIScrollView* scrollView() const { return m_scrollView.get(); }
    const std::vector<fnd::Ref<UIView>>& contentViewArr() const { return m_contentViewArr; }
    int64_t centerIndex() const { return m_centerIndex; }
    double calibrationOffsetX() const { return m_calibrationOffsetX; }

private:
    void reportCentre();
    // The scroll content's width that puts the first and the last slot on the centre line.
    CGFloat contentWidth(CGFloat shownWidth) const;

    fnd::Ref<UIScrollView> m_scrollView;
    std::vector<fnd::Ref<UIView>> m_contentViewArr;
    int64_t m_centerIndex = 0;
    double m_calibrationOffsetX = 0;
    CGFloat m_contentForWidth = 0;  // the scroll view's width its content size was made for
    double m_contentMargin = 0;
    CGSize m_selfSize{};
    int64_t m_refreshInterval = 0;
    bool m_snapping = false;  // within calibrationOffset's own move
    fnd::WeakProtocol<QZPickerViewProtocol> m_delegate;
};
