// UIPickerView: one snapping scroll column per component; the selected row sits in the middle
// band, which is drawn. A tap on a row scrolls it into the band. didSelect is sent only when a
// user scroll settles or a tap picks a row, never for selections from code. Main thread only.
#pragma once

#include "Platform/UIKit/Containers/UIScrollView.h"
#include "Platform/UIKit/Controls/UILabel.h"

#include <optional>

class UIPickerView;

class UIPickerViewDataSource {
public:
    virtual ~UIPickerViewDataSource() = default;
    virtual NSInteger numberOfComponentsInPickerView(UIPickerView*) = 0;
    virtual NSInteger pickerViewNumberOfRowsInComponent(UIPickerView*, NSInteger) = 0;
};

class UIPickerViewDelegate {
public:
    virtual ~UIPickerViewDelegate() = default;
    virtual std::optional<std::string> pickerViewTitleForRowForComponent(UIPickerView*, NSInteger,
                                                                         NSInteger) {
        return std::nullopt;
    }
    virtual void pickerViewDidSelectRowInComponent(UIPickerView*, NSInteger, NSInteger) {}
    virtual std::optional<CGFloat> pickerViewRowHeightForComponent(UIPickerView*, NSInteger) {
        return std::nullopt;
    }
};

class UIPickerView : public UIView, public UIScrollViewDelegate {
public:
    static constexpr CGFloat kDefaultRowHeight = 32;
    template <class T>
    void setDataSource(T* d) {
        m_dataSource = fnd::WeakProtocol<UIPickerViewDataSource>(d);
        reloadAllComponents();
    }
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<UIPickerViewDelegate>(d);
        reloadAllComponents();
    }
    void reloadAllComponents();
    void selectRowInComponentAnimated(NSInteger row, NSInteger component, bool animated);
    NSInteger selectedRowInComponent(NSInteger component) const;
    NSInteger numberOfComponents() const { return static_cast<NSInteger>(m_columns.size()); }
    UIScrollView* columnAtIndex(NSInteger component) const;
    // The band that marks the selected rows, across every column.
    UIView* selectionBand() const { return m_band.get(); }
    CGFloat rowHeightForComponent(NSInteger component);

    void layoutSubviews() override;
    void scrollViewDidEndDraggingWillDecelerate(UIScrollView* sv, bool decelerate) override;
    void scrollViewDidEndDecelerating(UIScrollView* sv) override;

private:
    void settle(UIScrollView* sv);
    void tapped(UIGestureRecognizer* tap);
    // The row the user chose: into the band, and told to the delegate.
    void pick(NSInteger component, NSInteger row, bool animated);
    void fill(NSInteger component);
    fnd::WeakProtocol<UIPickerViewDataSource> m_dataSource;
    fnd::WeakProtocol<UIPickerViewDelegate> m_delegate;
    std::vector<fnd::Ref<UIScrollView>> m_columns;
    fnd::Ref<UIView> m_band;
    std::vector<NSInteger> m_selected;
};
