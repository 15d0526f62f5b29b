#include "Library/LibOcCustom/PageScrollView.h"

#include <algorithm>
#include <cstdio>

namespace {
uint64_t truncated(std::optional<double> v) { return v && *v > 0 ? static_cast<uint64_t>(*v) : 0; }

std::string cellKey(uint64_t row, uint64_t column) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d-%d", static_cast<int>(row), static_cast<int>(column));
    return buf;
}
}  // namespace

UIView* PageScrollView::initWithFrame(CGRect frame) {
    UIScrollView::initWithFrame(frame);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setPagingEnabled(true);
    setDelegate(this);
    m_ReportStartIndex = false;
    setExclusiveTouch(true);
    setMultipleTouchEnabled(false);
    return this;
}

void PageScrollView::initContentSize() {
    m_numberOfPages = 0;
    if (auto* ds = m_viewDataSource.get())
        m_numberOfPages = truncated(ds->pageScrollViewNumOfPages(this));
    const CGSize size{bounds().size.width * m_numberOfPages, bounds().size.height};
    // Setting the size asks for another layout pass; an unchanged size must not.
    if (size != contentSize()) setContentSize(size);
}

void PageScrollView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    initContentSize();
    if (m_numberOfPages > 0) addSubviewsOnScreen();
}

void PageScrollView::calculateItemIndexRange() {
    const float width = static_cast<float>(bounds().size.width);
    const float offset = static_cast<float>(contentOffset().x);
    const float nearEdge = std::max(offset, 0.0f);
    const float farEdge = std::min(offset + width, static_cast<float>(contentSize().width));
    if (width <= 0) return;
    m_startIndex = static_cast<uint64_t>(nearEdge / width);
    m_endIndex = static_cast<uint64_t>(std::max(farEdge, 0.0f) / width);
    // A page that only touches the far edge is not shown.
    if (m_endIndex > 0 && farEdge == m_endIndex * width) --m_endIndex;
    if (offset == width * m_startIndex && m_viewDelegate && m_ReportStartIndex) {
        m_viewDelegate->pageScrollViewCurrentShowPage(this, m_startIndex);
    }
}

void PageScrollView::toPool(const fnd::Ref<UIExtView>& cell) {
    m_offScreenViewDic[cell->m_ReuseIdentifier()].push_back(cell);
    cell->removeFromSuperview();
}

void PageScrollView::addSubviewsOnScreen() {
    calculateItemIndexRange();
    const float left = static_cast<float>(contentOffset().x);
    const float right = left + static_cast<float>(bounds().size.width);
    for (auto page = m_onScreenViewDic.begin(); page != m_onScreenViewDic.end();) {
        PageCells& cells = page->second;
        const bool pageShown = page->first >= m_startIndex && page->first <= m_endIndex;
        for (auto it = cells.begin(); it != cells.end();) {
            const CGRect f = it->second->frame();
            const bool outside = f.origin.x >= right || f.origin.x + f.size.width <= left;
            if (!pageShown || outside) {
                toPool(it->second);
                it = cells.erase(it);
            } else {
                ++it;
            }
        }
        page = cells.empty() ? m_onScreenViewDic.erase(page) : std::next(page);
    }
    if (!m_viewDataSource) return;
    for (uint64_t p = m_startIndex; p <= m_endIndex; ++p) fillPage(p, left, right);
}

void PageScrollView::fillPage(uint64_t p, float left, float right) {
    auto* ds = m_viewDataSource.get();
    const float w = static_cast<float>(ds->pageScrollViewWidthWithPageIndex(this, p).value_or(0));
    const float h = static_cast<float>(ds->pageScrollViewHightWithPageIndex(this, p).value_or(0));
    const uint64_t rows = truncated(ds->pageScrollViewRowNummWithPageIndex(this, p));
    uint64_t columns = 0;
    for (uint64_t r = 0; r < rows; ++r) {
        // A data source without a per-row count keeps the previous row's.
        if (auto n = ds->pageScrollViewColumnNumWithPageIndexRowIndex(this, p, r))
            columns = truncated(n);
        for (uint64_t c = 0; c < columns; ++c) {
            const float x = static_cast<float>(bounds().size.width) * p + m_distanceToBounds +
                            c * (w + m_columnspace);
            if (!(left - w < x && x < right)) continue;
            PageCells& cells = m_onScreenViewDic[p];
            const std::string key = cellKey(r, c);
            if (cells.count(key)) continue;
            fnd::Ref<UIExtView> cell =
                ds->pageScrollViewExtViewWithPageIndexRowIndexColumnIndex(this, p, r, c);
            if (!cell) continue;
            cells[key] = cell;
            cell->setFrame(CGRectMake(x, (h + m_rowspace) * r, w, h));
            addSubview(cell.get());
        }
    }
}

void PageScrollView::moveAllViewsOnScreen() {
    for (auto& [page, cells] : m_onScreenViewDic) {
        for (auto& [key, cell] : cells) toPool(cell);
    }
    m_onScreenViewDic.clear();
}

void PageScrollView::loadView() {
    moveAllViewsOnScreen();
    setNeedsLayout();
}

void PageScrollView::showWithPageIndex(uint64_t page) {
    m_ReportStartIndex = false;
    m_numberOfPages = 0;
    auto* ds = m_viewDataSource.get();
    if (!ds) return;
    m_numberOfPages = truncated(ds->pageScrollViewNumOfPages(this));
    if (page < m_numberOfPages) setContentOffset({bounds().size.width * page, 0});
}

void PageScrollView::scrollViewWillBeginDragging(UIScrollView*) { m_ReportStartIndex = true; }

UIExtView* PageScrollView::cellAtPageIndexRowIndexColumnIndex(uint64_t page, uint64_t row,
                                                              uint64_t column) const {
    auto p = m_onScreenViewDic.find(page);
    if (p == m_onScreenViewDic.end()) return nullptr;
    auto c = p->second.find(cellKey(row, column));
    return c == p->second.end() ? nullptr : c->second.get();
}

fnd::Ref<UIExtView> PageScrollView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
    auto it = m_offScreenViewDic.find(identifier);
    if (it == m_offScreenViewDic.end() || it->second.empty()) return nullptr;
    fnd::Ref<UIExtView> cell = it->second.back();
    it->second.pop_back();
    return cell;
}

size_t PageScrollView::pooledCount(const std::string& identifier) const {
    auto it = m_offScreenViewDic.find(identifier);
    return it == m_offScreenViewDic.end() ? 0 : it->second.size();
}
