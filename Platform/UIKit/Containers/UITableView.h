// UITableView: a scroll view that places only the visible rows' cells, with one reuse pool
// per identifier. Sections with optional headers; Grouped style adds 35-pt section gaps. A row
// highlights when its held touch is delivered and selects on the lift. Row animations apply at
// once. Main thread only.
#pragma once

#include "Platform/UIKit/Containers/NSIndexPath.h"
#include "Platform/UIKit/Containers/UIScrollView.h"
#include "Platform/UIKit/Containers/UITableViewCell.h"

#include <functional>
#include <map>
#include <optional>
#include <set>

class UITableView;

enum UITableViewStyle : int { UITableViewStylePlain = 0, UITableViewStyleGrouped = 1 };
enum UITableViewCellSeparatorStyle : int {
    UITableViewCellSeparatorStyleNone = 0,
    UITableViewCellSeparatorStyleSingleLine = 1,
};
enum UITableViewScrollPosition : int {
    UITableViewScrollPositionNone = 0,
    UITableViewScrollPositionTop = 1,
    UITableViewScrollPositionMiddle = 2,
    UITableViewScrollPositionBottom = 3,
};
enum UITableViewRowAnimation : int {
    UITableViewRowAnimationNone = 5,
    UITableViewRowAnimationAutomatic = 100
};

class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual std::optional<NSInteger> numberOfSectionsInTableView(UITableView*) {
        return std::nullopt;
    }
    virtual NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger) { return 0; }
    virtual fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView*, NSIndexPath) = 0;
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(UITableView*, NSInteger) {
        return std::nullopt;
    }
};

class UITableViewDelegate : public UIScrollViewDelegate {
public:
    virtual std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView*, NSIndexPath) {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> tableViewHeightForHeaderInSection(UITableView*, NSInteger) {
        return std::nullopt;
    }
    virtual fnd::Ref<UIView> tableViewViewForHeaderInSection(UITableView*, NSInteger) {
        return nullptr;
    }
    // nullopt: not answered; an answer of {nullopt} inside means "select nothing".
    virtual std::optional<std::optional<NSIndexPath>> tableViewWillSelectRowAtIndexPath(
        UITableView*, NSIndexPath) {
        return std::nullopt;
    }
    virtual void tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath) {}
    virtual void tableViewDidDeselectRowAtIndexPath(UITableView*, NSIndexPath) {}
    virtual void tableViewWillDisplayCellForRowAtIndexPath(UITableView*, UITableViewCell*,
                                                           NSIndexPath) {}
};

class UITableView : public UIScrollView {
public:
    static constexpr CGFloat kDefaultRowHeight = 44;
    static constexpr CGFloat kTitleHeaderHeight = 28;
    static constexpr CGFloat kGroupedGap = 35;

    UITableView* initWithFrameStyle(CGRect frame, UITableViewStyle style);
    UIView* initWithFrame(CGRect frame) override {
        return initWithFrameStyle(frame, UITableViewStylePlain);
    }
    UITableViewStyle style() const { return m_style; }

    template <class T>
    void setDataSource(T* d) {
        m_dataSource = fnd::WeakProtocol<UITableViewDataSource>(d);
        setNeedsReload();
    }
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<UITableViewDelegate>(d);
        UIScrollView::setDelegate(d);
    }
    UITableViewDataSource* dataSource() const { return m_dataSource.get(); }
    UITableViewDelegate* delegate() const { return m_delegate.get(); }

    CGFloat rowHeight() const { return m_rowHeight; }
    void setRowHeight(CGFloat h) {
        m_rowHeight = h;
        setNeedsReload();
    }
    UITableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle s) {
        m_separatorStyle = s;
        setNeedsReload();
    }
    void setSeparatorColor(fnd::Ref<UIColor> c) { m_separatorColor = std::move(c); }
    UIEdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(UIEdgeInsets i) { m_separatorInset = i; }
    UIView* tableHeaderView() const { return m_headerView.get(); }
    void setTableHeaderView(UIView* v);
    UIView* tableFooterView() const { return m_footerView.get(); }
    void setTableFooterView(UIView* v);
    UIView* backgroundView() const { return m_backgroundView.get(); }
    void setBackgroundView(UIView* v);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool a) { m_allowsSelection = a; }
    bool allowsMultipleSelection() const { return m_allowsMultiple; }
    void setAllowsMultipleSelection(bool a) { m_allowsMultiple = a; }

    // Cells.
    fnd::Ref<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& id);
    fnd::Ref<UITableViewCell> dequeueReusableCellWithIdentifierForIndexPath(const std::string& id,
                                                                            NSIndexPath ip);
    template <class T>
    void registerClassForCellReuseIdentifier(const std::string& id) {
        m_factories[id] = [] { return fnd::Ref<UITableViewCell>(fnd::make<T>()); };
    }
    void registerClassForCellReuseIdentifier(const NSClass* cls, const std::string& id);

    // Reloading.
    void reloadData();
    void reloadRowsAtIndexPathsWithRowAnimation(const std::vector<NSIndexPath>&,
                                                UITableViewRowAnimation) {
        reloadData();
    }
    void insertRowsAtIndexPathsWithRowAnimation(const std::vector<NSIndexPath>&,
                                                UITableViewRowAnimation) {
        reloadData();
    }
    void deleteRowsAtIndexPathsWithRowAnimation(const std::vector<NSIndexPath>&,
                                                UITableViewRowAnimation) {
        reloadData();
    }
    void reloadSections(const std::vector<NSInteger>&, UITableViewRowAnimation) { reloadData(); }
    void beginUpdates() {}
    void endUpdates() { reloadData(); }

    // Queries.
    UITableViewCell* cellForRowAtIndexPath(NSIndexPath ip) const;  // visible rows only
    std::vector<UITableViewCell*> visibleCells() const;
    std::vector<NSIndexPath> indexPathsForVisibleRows() const;
    std::optional<NSIndexPath> indexPathForCell(const UITableViewCell* cell) const;
    std::optional<NSIndexPath> indexPathForRowAtPoint(CGPoint p);
    CGRect rectForRowAtIndexPath(NSIndexPath ip);
    NSInteger numberOfRowsInSection(NSInteger section);
    NSInteger numberOfSections();

    // Selection (from code: no delegate calls).
    void selectRowAtIndexPathAnimatedScrollPosition(std::optional<NSIndexPath> ip, bool animated,
                                                    UITableViewScrollPosition pos);
    void deselectRowAtIndexPathAnimated(NSIndexPath ip, bool animated);
    std::optional<NSIndexPath> indexPathForSelectedRow() const;
    std::vector<NSIndexPath> indexPathsForSelectedRows() const;
    void scrollToRowAtIndexPathAtScrollPositionAnimated(NSIndexPath ip,
                                                        UITableViewScrollPosition pos,
                                                        bool animated);

    void layoutSubviews() override;

    // From the cells.
    enum class CellTouch { Down, Up, Cancel };
    void cellTouched(UITableViewCell* cell, CellTouch what);

private:
    struct Section {
        CGFloat headerY = 0, headerHeight = 0;
        std::vector<CGFloat> rowY, rowHeight;
    };
    void setNeedsReload();
    void ensureGeometry();
    void tile();
    void recycle(NSIndexPath ip);
    void userSelect(NSIndexPath ip);

    UITableViewStyle m_style = UITableViewStylePlain;
    fnd::WeakProtocol<UITableViewDataSource> m_dataSource;
    fnd::WeakProtocol<UITableViewDelegate> m_delegate;
    CGFloat m_rowHeight = kDefaultRowHeight;
    UITableViewCellSeparatorStyle m_separatorStyle = UITableViewCellSeparatorStyleSingleLine;
    fnd::Ref<UIColor> m_separatorColor;
    UIEdgeInsets m_separatorInset{0, 15, 0, 0};
    fnd::Ref<UIView> m_headerView, m_footerView, m_backgroundView;
    bool m_allowsSelection = true, m_allowsMultiple = false;
    std::map<std::string, std::function<fnd::Ref<UITableViewCell>()>> m_factories;
    std::map<std::string, std::vector<fnd::Ref<UITableViewCell>>> m_pools;
    std::map<NSIndexPath, fnd::Ref<UITableViewCell>> m_visible;
    std::vector<fnd::Ref<UIView>> m_sectionHeaders;
    std::set<NSIndexPath> m_selected;
    std::vector<Section> m_sections;
    bool m_geometryValid = false;
    bool m_tiling = false;
};
