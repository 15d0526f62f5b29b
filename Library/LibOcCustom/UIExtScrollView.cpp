#include "Library/LibOcCustom/UIExtScrollView.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Platform/UIKit/Input/UITouch.h"

namespace {
constexpr const char* kPlainViewPool = "m_ReuseIdentifier";

std::string poolKeyOf(UIView* v) {
    if (auto* cell = dynamic_cast<UIExtView*>(v)) return cell->m_ReuseIdentifier();
    return kPlainViewPool;
}
}  // namespace

UIView* UIExtScrollView::initWithFrame(CGRect frame) {
    UIScrollView::initWithFrame(frame);
    setExclusiveTouch(true);
    setMultipleTouchEnabled(false);
    setShowsVerticalScrollIndicator(true);
    setShowsHorizontalScrollIndicator(false);
    m_scrollType = 1;
    m_extViewType = 0;
    // A table's way: the row is chosen as the finger lifts without having moved, so a drag
    // that scrolls the list or swipes its panel away changes nothing.
    m_selectTap = fnd::make<UITapGestureRecognizer>();
    m_selectTap->initWithTargetAction(this, &UIExtScrollView::tapped);
    m_selectTap->setCancelsTouchesInView(false);
    m_selectTap->setDelaysTouchesEnded(false);
    m_selectTap->setDelegate(this);
    addGestureRecognizer(m_selectTap.get());
    return this;
}

bool UIExtScrollView::prerequisitesMet() const {
    if (!m_viewDataSource || !m_viewDelegate) return false;
    if (m_extViewType != 0 && (!m_extViewDataSource || !m_extViewDelegate)) return false;
    return true;
}

void UIExtScrollView::askCounts() {
    auto* ds = m_viewDataSource.get();
    m_numberOfRows = ds ? ds->numberOfRowsInExtScrollView(this) : 0;
    m_numberOfColumns = ds ? ds->numberOfColumnsInExtScrollView(this) : 0;
}

float UIExtScrollView::rowHeight(uint64_t row) {
    return static_cast<float>(m_viewDelegate->extScrollViewHeightForRowAtIndex(this, row));
}

float UIExtScrollView::columnWidth(uint64_t column) {
    return static_cast<float>(m_viewDelegate->extScrollViewWidthForColumnAtIndex(this, column));
}

float UIExtScrollView::contentSizeHeigt() {
    auto* ds = m_viewDataSource.get();
    m_numberOfRows = ds ? ds->numberOfRowsInExtScrollView(this) : 0;
    float h = static_cast<float>(m_distanceToBounds);
    for (uint64_t r = 0; r < m_numberOfRows; ++r) h += rowHeight(r) + m_rowspace;
    if (m_extViewType == 1 && m_extViewDelegate) {
        h += static_cast<float>(m_extViewDelegate->extScrollViewHeightForExtViewWithScrollType(
                 this, m_extViewType)) +
             m_rowspace;
    }
    return h;
}

float UIExtScrollView::contentSizeWidth() {
    auto* ds = m_viewDataSource.get();
    m_numberOfColumns = ds ? ds->numberOfColumnsInExtScrollView(this) : 0;
    float w = static_cast<float>(m_distanceToBounds);
    for (uint64_t c = 0; c < m_numberOfColumns; ++c) {
        w += columnWidth(c);
        if (c + 1 < m_numberOfColumns) w += m_separator;
    }
    if (m_extViewType == 2 && m_extViewDelegate) {
        w += m_separator +
             static_cast<float>(m_extViewDelegate->extScrollViewWidthForExtViewWithScrollType(
                 this, m_extViewType));
    }
    return w;
}

void UIExtScrollView::applyContentSize() {
    CGSize size;
    if (m_scrollType == 0) {
        size = {bounds().size.width, contentSizeHeigt()};
    } else if (m_scrollType == 1) {
        size = {contentSizeWidth(), bounds().size.height};
    } else {
        return;
    }
    // Setting the size asks for another layout pass; an unchanged size must not.
    if (size != contentSize()) setContentSize(size);
}

void UIExtScrollView::calculateAllItemsOrigin() {
    m_originPointList.clear();
    float at = static_cast<float>(m_distanceToBounds);
    if (m_scrollType == 0) {
        for (uint64_t r = 0; r < m_numberOfRows; ++r) {
            m_originPointList.push_back(at);
            at += rowHeight(r) + m_rowspace;
        }
        if (m_extViewType == 1) m_originPointList.push_back(at);
    } else if (m_scrollType == 1) {
        for (uint64_t c = 0; c < m_numberOfColumns; ++c) {
            m_originPointList.push_back(at);
            at += columnWidth(c) + m_separator;
        }
        if (m_extViewType == 2) m_originPointList.push_back(at);
    }
}

void UIExtScrollView::calculateItemIndexRange() {
    m_startIndex = 0;
    m_endIndex = 0;
    float nearEdge = 0, farEdge = 0;
    if (m_scrollType == 0) {
        nearEdge = std::max(static_cast<float>(contentOffset().y), 0.0f);
        farEdge = std::min(static_cast<float>(contentOffset().y + bounds().size.height),
                           static_cast<float>(contentSize().height));
    } else if (m_scrollType == 1) {
        nearEdge = std::max(static_cast<float>(contentOffset().x), 0.0f);
        farEdge = std::min(static_cast<float>(contentOffset().x + bounds().size.width),
                           static_cast<float>(contentSize().width));
    } else {
        return;
    }
    // The extension line, when there is one, is the last entry and carries the index of the
    // line count, which is also its position in the list.
    for (uint64_t i = 0; i < m_originPointList.size(); ++i) {
        if (m_originPointList[i] <= nearEdge) m_startIndex = i;
        if (m_originPointList[i] < farEdge) m_endIndex = i;
    }
}

void UIExtScrollView::recycle(uint64_t key) {
    auto it = m_onScreenViewDic.find(key);
    if (it == m_onScreenViewDic.end()) return;
    fnd::Ref<UIView> cell = it->second;
    m_onScreenViewDic.erase(it);
    m_offScreenViewDic[poolKeyOf(cell.get())].push_back(cell);
    cell->removeFromSuperview();
}

// Last cell first: the pools give cells back last in, first out, so each cell placed again goes
// to the place it had, and what points at a cell (a popover's anchor) stays with its item.
void UIExtScrollView::moveAllViewsOnScreen() {
    while (!m_onScreenViewDic.empty()) recycle(std::prev(m_onScreenViewDic.end())->first);
}

void UIExtScrollView::addSubviewsOnScreen() {
    calculateItemIndexRange();
    if (m_numberOfRows == 0) return;
    std::vector<uint64_t> leaving;
    for (const auto& [key, cell] : m_onScreenViewDic) {
        uint64_t line = 0;
        if (m_scrollType == 0 && m_numberOfColumns) line = key / m_numberOfColumns;
        if (m_scrollType == 1 && m_numberOfRows) line = key / m_numberOfRows;
        if (line < m_startIndex || line > m_endIndex) leaving.push_back(key);
    }
    for (uint64_t key : leaving) recycle(key);
    for (uint64_t i = m_startIndex; i <= m_endIndex; ++i) placeLine(i);
}

void UIExtScrollView::placeLine(uint64_t i) {
    const bool vertical = m_scrollType == 0;
    const uint64_t lines = vertical ? m_numberOfRows : m_numberOfColumns;
    const uint64_t across = vertical ? m_numberOfColumns : m_numberOfRows;
    if (i == lines) {
        if ((vertical && m_extViewType == 1) || (!vertical && m_extViewType == 2)) {
            placeExtensionView(i);
        }
        return;
    }
    if (i > lines || m_scrollType < 0 || m_scrollType > 1) return;
    for (uint64_t c = 0; c < across; ++c) {
        const uint64_t key = i * across + c;
        const uint64_t row = vertical ? i : c, column = vertical ? c : i;
        const float w = columnWidth(column), h = rowHeight(row);
        const float origin = i < m_originPointList.size() ? m_originPointList[i] : 0.0f;
        // The cross position multiplies by this very cell's size, as owners expect.
        const CGRect frame =
            vertical ? CGRectMake(m_distanceToBounds + c * (w + m_separator), origin, w, h)
                     : CGRectMake(origin, m_distanceToBounds + c * (h + m_rowspace), w, h);
        // A cell already shown takes its place under the sizes of this pass.
        if (const auto shown = m_onScreenViewDic.find(key); shown != m_onScreenViewDic.end()) {
            if (shown->second->frame() != frame) shown->second->setFrame(frame);
            continue;
        }
        fnd::Ref<UIExtView> cell =
            m_viewDataSource->extScrollViewViewAtRowColumn(this, row, column);
        if (!cell) continue;
        m_onScreenViewDic[key] = cell;
        cell->setFrame(frame);
        addSubview(cell.get());
    }
}

void UIExtScrollView::placeExtensionView(uint64_t i) {
    const uint64_t key = m_numberOfRows * m_numberOfColumns;
    if (i >= m_originPointList.size()) return;
    const auto shown = m_onScreenViewDic.find(key);
    fnd::Ref<UIView> ext =
        shown != m_onScreenViewDic.end()
            ? shown->second
            : m_extViewDataSource->extScrollViewExtViewWithScrollType(this, m_extViewType);
    if (!ext) return;
    const float w = static_cast<float>(
        m_extViewDelegate->extScrollViewWidthForExtViewWithScrollType(this, m_extViewType));
    const float h = static_cast<float>(
        m_extViewDelegate->extScrollViewHeightForExtViewWithScrollType(this, m_extViewType));
    const float origin = m_originPointList[i];
    const CGRect frame =
        m_scrollType == 0
            ? CGRectMake(static_cast<int64_t>(bounds().size.width - w) / 2, origin, w, h)
            : CGRectMake(origin, static_cast<int64_t>(bounds().size.height - h) / 2, w, h);
    if (ext->frame() != frame) ext->setFrame(frame);
    if (shown != m_onScreenViewDic.end()) return;
    m_onScreenViewDic[key] = ext;
    addSubview(ext.get());
}

void UIExtScrollView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    if (!prerequisitesMet()) return;
    askCounts();
    // A cell's key stands for another place once the counts change (a new width brings another
    // column count): every cell shown is asked for anew.
    if (m_numberOfRows != m_placedRows || m_numberOfColumns != m_placedColumns)
        moveAllViewsOnScreen();
    m_placedRows = m_numberOfRows;
    m_placedColumns = m_numberOfColumns;
    applyContentSize();
    calculateAllItemsOrigin();
    addSubviewsOnScreen();
}

void UIExtScrollView::loadView() {
    if (!prerequisitesMet()) return;
    askCounts();
    moveAllViewsOnScreen();
    applyContentSize();
    calculateAllItemsOrigin();
    setNeedsLayout();
}

void UIExtScrollView::reloadData() {
    if (m_scrollType != 0 && m_scrollType != 1) return;
    applyContentSize();
    calculateAllItemsOrigin();
}

fnd::Ref<UIExtView> UIExtScrollView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
    auto it = m_offScreenViewDic.find(identifier);
    if (it == m_offScreenViewDic.end()) return nullptr;
    auto& pool = it->second;
    while (!pool.empty()) {
        fnd::Ref<UIView> v = pool.back();
        pool.pop_back();
        if (auto* cell = dynamic_cast<UIExtView*>(v.get())) return fnd::Ref<UIExtView>(cell);
    }
    return nullptr;
}

UIExtView* UIExtScrollView::viewAtIndex(uint64_t key) const {
    auto it = m_onScreenViewDic.find(key);
    return it == m_onScreenViewDic.end() ? nullptr : dynamic_cast<UIExtView*>(it->second.get());
}

size_t UIExtScrollView::pooledCount(const std::string& identifier) const {
    auto it = m_offScreenViewDic.find(identifier);
    return it == m_offScreenViewDic.end() ? 0 : it->second.size();
}

void UIExtScrollView::gotoBottom() {
    const CGSize content = contentSize(), size = frame().size;
    if (content.height <= size.height && content.width <= size.width) return;
    setContentOffset({content.width - size.width, content.height - size.height});
}

std::optional<bool>
UIExtScrollView::gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
    UIGestureRecognizer* g, UIGestureRecognizer* other) {
    if (g == m_selectTap.get() || other == m_selectTap.get()) return true;
    return UIScrollView::gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(g,
                                                                                             other);
}

void UIExtScrollView::tapped(UIGestureRecognizer* g) {
    if (g->state() == UIGestureRecognizerStateEnded && prerequisitesMet())
        selectAt(g->locationInView(this));
}

void UIExtScrollView::selectAt(CGPoint p) {
    auto* delegate = m_viewDelegate.get();
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    if (m_scrollType == 0) {
        for (uint64_t i = 0; i < m_numberOfRows && i < m_originPointList.size(); ++i) {
            const float origin = m_originPointList[i];
            if (!(origin <= y && y <= origin + rowHeight(i))) continue;
            for (uint64_t c = 0; c < m_numberOfColumns; ++c) {
                const float step = columnWidth(c) + m_separator;
                if (c * step < x && x < (c + 1) * step - m_separator) {
                    delegate->extScrollViewDidSelectAtRowColumn(this, i, c);
                    break;
                }
            }
        }
    } else if (m_scrollType == 1) {
        for (uint64_t i = 0; i < m_numberOfColumns && i < m_originPointList.size(); ++i) {
            const float origin = m_originPointList[i];
            if (!(origin <= x && x <= origin + columnWidth(i))) continue;
            for (uint64_t r = 0; r < m_numberOfRows; ++r) {
                const float step = rowHeight(r) + m_rowspace;
                if (r * step <= y && y <= (r + 1) * step - m_rowspace) {
                    delegate->extScrollViewDidSelectAtRowColumn(this, r, i);
                    break;
                }
            }
        }
    }
}
