// UIExtScrollView: a grid that scrolls along one axis (type 0: rows top to bottom, vertical;
// type 1: columns left to right, horizontal). Only the cells of the visible lines exist as
// subviews; cells that scroll out wait in a pool per reuse identifier until the data source
// dequeues them for new places. It does its own hit-testing of touched cells: a cell is
// selected by a tap, lifted where it went down, never by a touch that drags or swipes. An
// optional extension view follows the last line. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Library/LibOcCustom/UIExtView.h"

class UIExtScrollView;

class UIExtScrollViewDataSource {
public:
    virtual ~UIExtScrollViewDataSource() = default;
    virtual uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) = 0;
    virtual uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) = 0;
    // Null leaves the place empty; it is asked again at the next layout pass.
    virtual fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView*, uint64_t row,
                                                             uint64_t column) = 0;
};

class UIExtScrollViewDelegate {
public:
    virtual ~UIExtScrollViewDelegate() = default;
    virtual void extScrollViewDidSelectAtRowColumn(UIExtScrollView*, uint64_t, uint64_t) {}
    virtual double extScrollViewWidthForColumnAtIndex(UIExtScrollView*, uint64_t column) = 0;
    virtual double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t row) = 0;
};

class UIExtScrollViewExtViewDataSource {
public:
    virtual ~UIExtScrollViewExtViewDataSource() = default;
    virtual fnd::Ref<UIView> extScrollViewExtViewWithScrollType(UIExtScrollView*, int64_t) = 0;
};

class UIExtScrollViewExtViewDelegate {
public:
    virtual ~UIExtScrollViewExtViewDelegate() = default;
    virtual double extScrollViewWidthForExtViewWithScrollType(UIExtScrollView*, int64_t) = 0;
    virtual double extScrollViewHeightForExtViewWithScrollType(UIExtScrollView*, int64_t) = 0;
};

class UIExtScrollView : public UIScrollView {
public:
    UIView* initWithFrame(CGRect frame) override;

    // Full reload: every cell goes to its pool and the visible ones are asked anew.
    void loadView();
    // Only the scrollable size and the line origins; the cells on screen move to their places at
    // the next layout pass.
    void reloadData();
    fnd::Ref<UIExtView> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Type 0 key: row × columns + column; type 1: column × rows + row.
    UIExtView* viewAtIndex(uint64_t key) const;
    void gotoBottom();

    template <class T>
    void setViewDataSource(T* d) {
        m_viewDataSource = fnd::WeakProtocol<UIExtScrollViewDataSource>(d);
    }
    template <class T>
    void setViewDelegate(T* d) {
        m_viewDelegate = fnd::WeakProtocol<UIExtScrollViewDelegate>(d);
    }
    template <class T>
    void setExtViewDataSource(T* d) {
        m_extViewDataSource = fnd::WeakProtocol<UIExtScrollViewExtViewDataSource>(d);
    }
    template <class T>
    void setExtViewDelegate(T* d) {
        m_extViewDelegate = fnd::WeakProtocol<UIExtScrollViewExtViewDelegate>(d);
    }
    int64_t scrollType() const { return m_scrollType; }
    void setScrollType(int64_t t) { m_scrollType = t; }
    int64_t extViewType() const { return m_extViewType; }
    void setExtViewType(int64_t t) { m_extViewType = t; }
    uint64_t distanceToBounds() const { return m_distanceToBounds; }
    void setDistanceToBounds(uint64_t d) { m_distanceToBounds = d; }
    uint64_t separator() const { return m_separator; }
    void setSeparator(uint64_t s) { m_separator = s; }
    uint64_t rowspace() const { return m_rowspace; }
    void setRowspace(uint64_t r) { m_rowspace = r; }

    // Read by tests and subclasses.
    uint64_t startIndex() const { return m_startIndex; }
    uint64_t endIndex() const { return m_endIndex; }
    const std::vector<float>& originPointList() const { return m_originPointList; }
    size_t onScreenCount() const { return m_onScreenViewDic.size(); }
    size_t pooledCount(const std::string& identifier) const;

    void layoutSubviews() override;
    // The selecting tap recognises beside the cells' own gestures and controls.
    std::optional<bool> gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        UIGestureRecognizer* g, UIGestureRecognizer* other) override;

protected:
    virtual float contentSizeWidth();
    virtual float contentSizeHeigt();
    virtual void calculateAllItemsOrigin();
    virtual void calculateItemIndexRange();
    virtual void moveAllViewsOnScreen();
    virtual void addSubviewsOnScreen();

private:
    bool prerequisitesMet() const;
    void askCounts();
    void applyContentSize();
    void recycle(uint64_t key);
    void placeLine(uint64_t line);
    void placeExtensionView(uint64_t line);
    void tapped(UIGestureRecognizer* g);
    void selectAt(CGPoint p);
    float rowHeight(uint64_t row);
    float columnWidth(uint64_t column);

    fnd::Ref<UITapGestureRecognizer> m_selectTap;
    fnd::WeakProtocol<UIExtScrollViewDataSource> m_viewDataSource;
    fnd::WeakProtocol<UIExtScrollViewDelegate> m_viewDelegate;
    fnd::WeakProtocol<UIExtScrollViewExtViewDataSource> m_extViewDataSource;
    fnd::WeakProtocol<UIExtScrollViewExtViewDelegate> m_extViewDelegate;
    int64_t m_scrollType = 1;
    int64_t m_extViewType = 0;
    uint64_t m_distanceToBounds = 0, m_separator = 0, m_rowspace = 0;

    std::map<uint64_t, fnd::Ref<UIView>> m_onScreenViewDic;
    std::map<std::string, std::vector<fnd::Ref<UIView>>> m_offScreenViewDic;
    uint64_t m_numberOfColumns = 0, m_numberOfRows = 0;
    // The counts the cells on screen were asked for.
    uint64_t m_placedColumns = 0, m_placedRows = 0;
    uint64_t m_startIndex = 0, m_endIndex = 0;
    std::vector<float> m_originPointList;
};
