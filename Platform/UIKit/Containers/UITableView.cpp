#include "Platform/UIKit/Containers/UITableView.h"

#include <algorithm>

#include "Platform/Foundation/Error.h"

namespace {
const fnd::Ref<UIColor>& groupedBackground() {
    static auto* c = new fnd::Ref<UIColor>(
        UIColor::colorWithRedGreenBlueAlpha(239 / 255.0, 239 / 255.0, 244 / 255.0, 1));
    return *c;
}
}  // namespace

UITableView* UITableView::initWithFrameStyle(CGRect frame, UITableViewStyle style) {
    UIScrollView::initWithFrame(frame);
    m_style = style;
    setBackgroundColor(style == UITableViewStyleGrouped ? groupedBackground()
                                                        : UIColor::whiteColor());
    return this;
}

void UITableView::setTableHeaderView(UIView* v) {
    if (m_headerView) m_headerView->removeFromSuperview();
    m_headerView = v;
    if (v) addSubview(v);
    setNeedsReload();
}

void UITableView::setTableFooterView(UIView* v) {
    if (m_footerView) m_footerView->removeFromSuperview();
    m_footerView = v;
    if (v) addSubview(v);
    setNeedsReload();
}

void UITableView::setBackgroundView(UIView* v) {
    if (m_backgroundView) m_backgroundView->removeFromSuperview();
    m_backgroundView = v;
    if (v) insertSubviewAtIndex(v, 0);
    setNeedsLayout();
}

void UITableView::registerClassForCellReuseIdentifier(const NSClass* cls, const std::string& id) {
    m_factories[id] = [cls] { return fnd::cast<UITableViewCell>(cls ? cls->alloc() : nullptr); };
}

fnd::Ref<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& id) {
    auto it = m_pools.find(id);
    if (it == m_pools.end() || it->second.empty()) return nullptr;
    fnd::Ref<UITableViewCell> cell = std::move(it->second.back());
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

fnd::Ref<UITableViewCell> UITableView::dequeueReusableCellWithIdentifierForIndexPath(
    const std::string& id, NSIndexPath) {
    if (auto cell = dequeueReusableCellWithIdentifier(id)) return cell;
    auto f = m_factories.find(id);
    fnd::Ref<UITableViewCell> cell = f != m_factories.end() ? f->second() : nullptr;
    if (!cell) {
        fnd::diag(fnd::DiagLevel::Error, "uikit", "no cell class registered for %s", id.c_str());
        cell = fnd::make<UITableViewCell>();
    }
    cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, id);
    return cell;
}

void UITableView::setNeedsReload() {
    m_geometryValid = false;
    setNeedsLayout();
}

NSInteger UITableView::numberOfSections() {
    ensureGeometry();
    return static_cast<NSInteger>(m_sections.size());
}

NSInteger UITableView::numberOfRowsInSection(NSInteger section) {
    ensureGeometry();
    if (section < 0 || section >= numberOfSections()) return 0;
    return static_cast<NSInteger>(m_sections[static_cast<size_t>(section)].rowY.size());
}

void UITableView::ensureGeometry() {
    if (m_geometryValid) return;
    m_geometryValid = true;
    m_sections.clear();
    for (auto& h : m_sectionHeaders) h->removeFromSuperview();
    m_sectionHeaders.clear();
    UITableViewDataSource* ds = m_dataSource.get();
    UITableViewDelegate* dl = m_delegate.get();
    CGFloat y = 0;
    if (m_headerView) {
        m_headerView->setFrame({{0, 0}, {bounds().size.width, m_headerView->frame().size.height}});
        y += m_headerView->frame().size.height;
    }
    const NSInteger sections =
        ds ? std::max<NSInteger>(0, ds->numberOfSectionsInTableView(this).value_or(1)) : 0;
    for (NSInteger s = 0; s < sections; ++s) {
        Section sec;
        if (m_style == UITableViewStyleGrouped) y += kGroupedGap;
        fnd::Ref<UIView> header = dl ? dl->tableViewViewForHeaderInSection(this, s) : nullptr;
        std::optional<std::string> title = ds->tableViewTitleForHeaderInSection(this, s);
        CGFloat hh = header ? header->frame().size.height : title ? kTitleHeaderHeight : 0;
        if (dl) hh = dl->tableViewHeightForHeaderInSection(this, s).value_or(hh);
        if (!header && title) {
            auto label = fnd::make<UILabel>();
            label->initWithFrame(CGRectZero);
            label->setText("   " + *title);
            label->setFont(UIFont::boldSystemFontOfSize(15));
            label->setBackgroundColor(UIColor::colorWithWhiteAlpha(0.95, 1));
            header = label;
        }
        sec.headerY = y;
        sec.headerHeight = hh;
        if (header && hh > 0) {
            header->setFrame({{0, y}, {bounds().size.width, hh}});
            addSubview(header.get());
            m_sectionHeaders.push_back(header);
        }
        y += hh;
        const NSInteger rows = std::max<NSInteger>(0, ds->tableViewNumberOfRowsInSection(this, s));
        for (NSInteger r = 0; r < rows; ++r) {
            CGFloat h = m_rowHeight;
            if (dl) h = dl->tableViewHeightForRowAtIndexPath(this, {s, r}).value_or(m_rowHeight);
            sec.rowY.push_back(y);
            sec.rowHeight.push_back(std::max<CGFloat>(0, h));
            y += sec.rowHeight.back();
        }
        m_sections.push_back(std::move(sec));
    }
    if (m_footerView) {
        m_footerView->setFrame({{0, y}, {bounds().size.width, m_footerView->frame().size.height}});
        y += m_footerView->frame().size.height;
    }
    setContentSize({bounds().size.width, y});
    // Selections outside the new rows go.
    for (auto it = m_selected.begin(); it != m_selected.end();) {
        const bool valid =
            it->section() < static_cast<NSInteger>(m_sections.size()) &&
            it->row() <
                static_cast<NSInteger>(m_sections[static_cast<size_t>(it->section())].rowY.size());
        it = valid ? std::next(it) : m_selected.erase(it);
    }
}

void UITableView::reloadData() {
    // Last row first: the pool gives cells back last in, first out, so each row shown again gets
    // the cell it had, and what points at a row's cell (a popover's anchor) stays with the row.
    auto visible = m_visible;
    for (auto it = visible.rbegin(); it != visible.rend(); ++it) recycle(it->first);
    m_geometryValid = false;
    ensureGeometry();
    tile();
}

void UITableView::recycle(NSIndexPath ip) {
    auto it = m_visible.find(ip);
    if (it == m_visible.end()) return;
    fnd::Ref<UITableViewCell> cell = it->second;
    m_visible.erase(it);
    cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty()) m_pools[cell->reuseIdentifier()].push_back(cell);
}

void UITableView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    ensureGeometry();
    tile();
}

void UITableView::tile() {
    if (m_tiling) return;
    m_tiling = true;
    UITableViewDataSource* ds = m_dataSource.get();
    const CGRect visibleRect = bounds();
    const CGFloat top = CGRectGetMinY(visibleRect), bottom = CGRectGetMaxY(visibleRect);
    const CGFloat width = visibleRect.size.width;
    if (m_backgroundView) m_backgroundView->setFrame(visibleRect);
    std::vector<NSIndexPath> gone;
    for (const auto& [ip, cell] : m_visible) {
        const CGRect r = rectForRowAtIndexPath(ip);
        if (CGRectGetMaxY(r) <= top || CGRectGetMinY(r) >= bottom || r.size.height <= 0)
            gone.push_back(ip);
    }
    for (const auto& ip : gone) recycle(ip);
    for (size_t s = 0; ds && s < m_sections.size(); ++s) {
        const Section& sec = m_sections[s];
        for (size_t r = 0; r < sec.rowY.size(); ++r) {
            const CGFloat y = sec.rowY[r], h = sec.rowHeight[r];
            if (y + h <= top || y >= bottom || h <= 0) continue;
            const NSIndexPath ip{static_cast<NSInteger>(s), static_cast<NSInteger>(r)};
            auto it = m_visible.find(ip);
            if (it != m_visible.end()) {
                it->second->setFrame({{0, y}, {width, h}});
                continue;
            }
            fnd::Ref<UITableViewCell> cell = ds->tableViewCellForRowAtIndexPath(this, ip);
            if (!cell) {
                fnd::diag(fnd::DiagLevel::Error, "uikit", "table data source gave no cell");
                continue;
            }
            cell->setTable(this);
            cell->setFrame({{0, y}, {width, h}});
            const bool lastInSection = r + 1 == sec.rowY.size();
            cell->setSeparator(
                m_separatorStyle == UITableViewCellSeparatorStyleSingleLine,
                lastInSection && m_style == UITableViewStyleGrouped ? 0 : m_separatorInset.left,
                m_separatorColor);
            cell->setSelectedAnimated(m_selected.count(ip) != 0, false);
            insertSubviewAtIndex(cell.get(), m_backgroundView ? 1 : 0);
            m_visible[ip] = cell;
            if (auto* dl = m_delegate.get())
                dl->tableViewWillDisplayCellForRowAtIndexPath(this, cell.get(), ip);
        }
    }
    for (auto& h : m_sectionHeaders) bringSubviewToFront(h.get());
    m_tiling = false;
}

UITableViewCell* UITableView::cellForRowAtIndexPath(NSIndexPath ip) const {
    auto it = m_visible.find(ip);
    return it == m_visible.end() ? nullptr : it->second.get();
}

std::vector<UITableViewCell*> UITableView::visibleCells() const {
    std::vector<UITableViewCell*> out;
    for (const auto& [ip, cell] : m_visible) out.push_back(cell.get());
    return out;
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() const {
    std::vector<NSIndexPath> out;
    for (const auto& [ip, cell] : m_visible) out.push_back(ip);
    return out;
}

std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell* cell) const {
    for (const auto& [ip, c] : m_visible) {
        if (c.get() == cell) return ip;
    }
    return std::nullopt;
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint p) {
    ensureGeometry();
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const Section& sec = m_sections[s];
        for (size_t r = 0; r < sec.rowY.size(); ++r) {
            if (p.y >= sec.rowY[r] && p.y < sec.rowY[r] + sec.rowHeight[r])
                return NSIndexPath{static_cast<NSInteger>(s), static_cast<NSInteger>(r)};
        }
    }
    return std::nullopt;
}

CGRect UITableView::rectForRowAtIndexPath(NSIndexPath ip) {
    ensureGeometry();
    if (ip.section() < 0 || ip.section() >= static_cast<NSInteger>(m_sections.size()))
        return CGRectZero;
    const Section& sec = m_sections[static_cast<size_t>(ip.section())];
    if (ip.row() < 0 || ip.row() >= static_cast<NSInteger>(sec.rowY.size())) return CGRectZero;
    const auto r = static_cast<size_t>(ip.row());
    return {{0, sec.rowY[r]}, {bounds().size.width, sec.rowHeight[r]}};
}

void UITableView::selectRowAtIndexPathAnimatedScrollPosition(std::optional<NSIndexPath> ip,
                                                             bool animated,
                                                             UITableViewScrollPosition pos) {
    if (!m_allowsMultiple) {
        for (const auto& s : std::set<NSIndexPath>(m_selected))
            deselectRowAtIndexPathAnimated(s, false);
    }
    if (!ip || CGRectIsEmpty(rectForRowAtIndexPath(*ip))) return;
    m_selected.insert(*ip);
    if (auto* cell = cellForRowAtIndexPath(*ip)) cell->setSelectedAnimated(true, animated);
    if (pos != UITableViewScrollPositionNone)
        scrollToRowAtIndexPathAtScrollPositionAnimated(*ip, pos, animated);
}

void UITableView::deselectRowAtIndexPathAnimated(NSIndexPath ip, bool animated) {
    m_selected.erase(ip);
    if (auto* cell = cellForRowAtIndexPath(ip)) cell->setSelectedAnimated(false, animated);
}

std::optional<NSIndexPath> UITableView::indexPathForSelectedRow() const {
    if (m_selected.empty()) return std::nullopt;
    return *m_selected.begin();
}

std::vector<NSIndexPath> UITableView::indexPathsForSelectedRows() const {
    return {m_selected.begin(), m_selected.end()};
}

void UITableView::scrollToRowAtIndexPathAtScrollPositionAnimated(NSIndexPath ip,
                                                                 UITableViewScrollPosition pos,
                                                                 bool animated) {
    const CGRect r = rectForRowAtIndexPath(ip);
    const CGFloat h = bounds().size.height;
    CGFloat y = contentOffset().y;
    switch (pos) {
        case UITableViewScrollPositionTop:
            y = r.origin.y;
            break;
        case UITableViewScrollPositionMiddle:
            y = CGRectGetMidY(r) - h / 2;
            break;
        case UITableViewScrollPositionBottom:
            y = CGRectGetMaxY(r) - h;
            break;
        case UITableViewScrollPositionNone:
            if (r.origin.y < y)
                y = r.origin.y;
            else if (CGRectGetMaxY(r) > y + h)
                y = CGRectGetMaxY(r) - h;
            break;
    }
    y = std::clamp<CGFloat>(y, 0, std::max<CGFloat>(0, contentSize().height - h));
    setContentOffsetAnimated({contentOffset().x, y}, animated);
}

void UITableView::cellTouched(UITableViewCell* cell, CellTouch what) {
    auto ip = indexPathForCell(cell);
    if (!ip || !m_allowsSelection) return;
    switch (what) {
        case CellTouch::Down:
            cell->setHighlightedAnimated(true, false);
            break;
        case CellTouch::Cancel:
            cell->setHighlightedAnimated(false, false);
            break;
        case CellTouch::Up:
            cell->setHighlightedAnimated(false, false);
            userSelect(*ip);
            break;
    }
}

void UITableView::userSelect(NSIndexPath ip) {
    fnd::Ref<UITableView> keep(this);
    UITableViewDelegate* dl = m_delegate.get();
    if (m_allowsMultiple && m_selected.count(ip)) {
        deselectRowAtIndexPathAnimated(ip, false);
        if (dl) dl->tableViewDidDeselectRowAtIndexPath(this, ip);
        return;
    }
    if (dl) {
        if (auto redirected = dl->tableViewWillSelectRowAtIndexPath(this, ip)) {
            if (!*redirected) return;
            ip = **redirected;
        }
    }
    if (!m_allowsMultiple) {
        for (const auto& s : std::set<NSIndexPath>(m_selected)) {
            if (s == ip) continue;
            deselectRowAtIndexPathAnimated(s, false);
            if (auto* d = m_delegate.get()) d->tableViewDidDeselectRowAtIndexPath(this, s);
        }
    }
    m_selected.insert(ip);
    if (auto* c = cellForRowAtIndexPath(ip)) c->setSelectedAnimated(true, false);
    if (auto* d = m_delegate.get()) d->tableViewDidSelectRowAtIndexPath(this, ip);
}
