#include "Platform/UIKit/Containers/UICollectionView.h"

#include <algorithm>

#include "Platform/Foundation/Error.h"

UICollectionView* UICollectionView::initWithFrameCollectionViewLayout(
    CGRect frame, UICollectionViewFlowLayout* layout) {
    UIScrollView::initWithFrame(frame);
    m_layout = layout ? fnd::Ref<UICollectionViewFlowLayout>(layout)
                      : fnd::make<UICollectionViewFlowLayout>();
    setBackgroundColor(UIColor::blackColor());
    return this;
}

void UICollectionView::registerClassForCellWithReuseIdentifier(const NSClass* cls,
                                                               const std::string& id) {
    m_cellFactories[id] = [cls] {
        return fnd::cast<UICollectionReusableView>(cls ? cls->alloc() : nullptr);
    };
}

fnd::Ref<UICollectionReusableView> UICollectionView::make(const std::string& key) {
    auto& pool = m_pools[key];
    if (!pool.empty()) {
        fnd::Ref<UICollectionReusableView> v = std::move(pool.back());
        pool.pop_back();
        v->prepareForReuse();
        return v;
    }
    auto f = m_cellFactories.find(key);
    fnd::Ref<UICollectionReusableView> v = f != m_cellFactories.end() ? f->second() : nullptr;
    if (!v) {
        fnd::diag(fnd::DiagLevel::Error, "uikit", "no class registered for %s", key.c_str());
        return nullptr;
    }
    v->initWithFrame(CGRectZero);
    v->setReuseIdentifier(key);
    return v;
}

fnd::Ref<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifierForIndexPath(
    const std::string& id, NSIndexPath) {
    auto cell = fnd::cast<UICollectionViewCell>(make(id));
    if (!cell) {
        cell = fnd::make<UICollectionViewCell>();
        cell->initWithFrame(CGRectZero);
        cell->setReuseIdentifier(id);
    }
    return cell;
}

fnd::Ref<UICollectionReusableView>
UICollectionView::dequeueReusableSupplementaryViewOfKindWithReuseIdentifierForIndexPath(
    const std::string& kind, const std::string& id, NSIndexPath) {
    auto v = make(kind + "/" + id);
    if (!v) {
        v = fnd::make<UICollectionReusableView>();
        v->initWithFrame(CGRectZero);
        v->setReuseIdentifier(kind + "/" + id);
    }
    return v;
}

void UICollectionView::setFrame(CGRect frame) {
    const bool resized = frame.size != this->frame().size;
    UIScrollView::setFrame(frame);
    if (resized) m_layoutValid = false;
}

void UICollectionView::computeLayout() {
    if (m_layoutValid) return;
    m_layoutValid = true;
    UICollectionViewDataSource* ds = m_dataSource.get();
    UICollectionViewDelegateFlowLayout* dl = m_delegate.get();
    std::vector<UICollectionViewFlowLayout::SectionMetrics> sections;
    const NSInteger count =
        ds ? std::max<NSInteger>(0, ds->numberOfSectionsInCollectionView(this).value_or(1)) : 0;
    for (NSInteger s = 0; s < count; ++s) {
        UICollectionViewFlowLayout::SectionMetrics m;
        m.inset = m_layout->sectionInset();
        m.lineSpacing = m_layout->minimumLineSpacing();
        m.interitemSpacing = m_layout->minimumInteritemSpacing();
        m.header = m_layout->headerReferenceSize();
        if (dl) {
            m.inset = dl->collectionViewLayoutInsetForSectionAtIndex(this, s).value_or(m.inset);
            m.lineSpacing =
                dl->collectionViewLayoutMinimumLineSpacingForSectionAtIndex(this, s).value_or(
                    m.lineSpacing);
            m.interitemSpacing =
                dl->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(this, s).value_or(
                    m.interitemSpacing);
            m.header =
                dl->collectionViewLayoutReferenceSizeForHeaderInSection(this, s).value_or(m.header);
        }
        const NSInteger items =
            std::max<NSInteger>(0, ds->collectionViewNumberOfItemsInSection(this, s));
        for (NSInteger i = 0; i < items; ++i) {
            CGSize size = m_layout->itemSize();
            if (dl)
                size = dl->collectionViewLayoutSizeForItemAtIndexPath(this, {s, i}).value_or(size);
            m.items.push_back(size);
        }
        sections.push_back(std::move(m));
    }
    m_frames = m_layout->layout(sections, bounds().size);
    setContentSize(m_frames.contentSize);
}

void UICollectionView::reloadData() {
    for (auto& [ip, cell] : m_visible) {
        cell->removeFromSuperview();
        m_pools[cell->reuseIdentifier()].push_back(cell);
    }
    m_visible.clear();
    for (auto& h : m_headers) {
        h->removeFromSuperview();
        m_pools[h->reuseIdentifier()].push_back(h);
    }
    m_headers.clear();
    m_layoutValid = false;
    setNeedsLayout();
}

void UICollectionView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    computeLayout();
    tile();
}

void UICollectionView::tile() {
    UICollectionViewDataSource* ds = m_dataSource.get();
    if (!ds) return;
    const CGRect visible = bounds();
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!CGRectIntersectsRect(frameForItemAtIndexPath(it->first), visible)) {
            it->second->removeFromSuperview();
            m_pools[it->second->reuseIdentifier()].push_back(it->second);
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    if (m_headers.empty()) {
        for (size_t s = 0; s < m_frames.headers.size(); ++s) {
            const CGRect r = m_frames.headers[s];
            if (CGRectIsEmpty(r)) continue;
            auto h = ds->collectionViewViewForSupplementaryElementOfKindAtIndexPath(
                this, UICollectionElementKindSectionHeader, {static_cast<NSInteger>(s), 0});
            if (!h) continue;
            h->setFrame(r);
            addSubview(h.get());
            m_headers.push_back(h);
        }
    }
    for (size_t s = 0; s < m_frames.items.size(); ++s) {
        for (size_t i = 0; i < m_frames.items[s].size(); ++i) {
            const CGRect r = m_frames.items[s][i];
            const NSIndexPath ip{static_cast<NSInteger>(s), static_cast<NSInteger>(i)};
            if (!CGRectIntersectsRect(r, visible)) continue;
            // A cell on screen takes its place of the new layout (after a resize).
            if (auto shown = m_visible.find(ip); shown != m_visible.end()) {
                shown->second->setFrame(r);
                continue;
            }
            auto cell = ds->collectionViewCellForItemAtIndexPath(this, ip);
            if (!cell) continue;
            cell->setCollectionView(this);
            cell->setFrame(r);
            cell->setSelected(m_selected.count(ip) != 0);
            addSubview(cell.get());
            m_visible[ip] = cell;
        }
    }
}

UICollectionViewCell* UICollectionView::cellForItemAtIndexPath(NSIndexPath ip) const {
    auto it = m_visible.find(ip);
    return it == m_visible.end() ? nullptr : it->second.get();
}

std::vector<UICollectionViewCell*> UICollectionView::visibleCells() const {
    std::vector<UICollectionViewCell*> out;
    for (const auto& [ip, c] : m_visible) out.push_back(c.get());
    return out;
}

std::vector<NSIndexPath> UICollectionView::indexPathsForVisibleItems() const {
    std::vector<NSIndexPath> out;
    for (const auto& [ip, c] : m_visible) out.push_back(ip);
    return out;
}

std::optional<NSIndexPath> UICollectionView::indexPathForCell(
    const UICollectionViewCell* cell) const {
    for (const auto& [ip, c] : m_visible) {
        if (c.get() == cell) return ip;
    }
    return std::nullopt;
}

CGRect UICollectionView::frameForItemAtIndexPath(NSIndexPath ip) const {
    if (ip.section() < 0 || ip.section() >= static_cast<NSInteger>(m_frames.items.size()))
        return CGRectZero;
    const auto& sec = m_frames.items[static_cast<size_t>(ip.section())];
    if (ip.item() < 0 || ip.item() >= static_cast<NSInteger>(sec.size())) return CGRectZero;
    return sec[static_cast<size_t>(ip.item())];
}

std::optional<NSIndexPath> UICollectionView::indexPathForItemAtPoint(CGPoint p) const {
    for (size_t s = 0; s < m_frames.items.size(); ++s) {
        for (size_t i = 0; i < m_frames.items[s].size(); ++i) {
            if (CGRectContainsPoint(m_frames.items[s][i], p))
                return NSIndexPath{static_cast<NSInteger>(s), static_cast<NSInteger>(i)};
        }
    }
    return std::nullopt;
}

void UICollectionView::selectItemAtIndexPathAnimatedScrollPosition(
    std::optional<NSIndexPath> ip, bool animated, UICollectionViewScrollPosition pos) {
    if (!m_allowsMultiple) {
        for (const auto& s : std::set<NSIndexPath>(m_selected))
            deselectItemAtIndexPathAnimated(s, false);
    }
    if (!ip) return;
    m_selected.insert(*ip);
    if (auto* c = cellForItemAtIndexPath(*ip)) c->setSelected(true);
    if (pos != UICollectionViewScrollPositionNone)
        scrollToItemAtIndexPathAtScrollPositionAnimated(*ip, pos, animated);
}

void UICollectionView::deselectItemAtIndexPathAnimated(NSIndexPath ip, bool) {
    m_selected.erase(ip);
    if (auto* c = cellForItemAtIndexPath(ip)) c->setSelected(false);
}

void UICollectionView::scrollToItemAtIndexPathAtScrollPositionAnimated(
    NSIndexPath ip, UICollectionViewScrollPosition pos, bool animated) {
    computeLayout();
    const CGRect r = frameForItemAtIndexPath(ip);
    const CGFloat h = bounds().size.height;
    CGFloat y = pos == UICollectionViewScrollPositionBottom               ? CGRectGetMaxY(r) - h
                : pos == UICollectionViewScrollPositionCenteredVertically ? CGRectGetMidY(r) - h / 2
                                                                          : r.origin.y;
    y = std::clamp<CGFloat>(y, 0, std::max<CGFloat>(0, contentSize().height - h));
    setContentOffsetAnimated({contentOffset().x, y}, animated);
}

void UICollectionView::cellTouched(UICollectionViewCell* cell, CellTouch what) {
    auto ip = indexPathForCell(cell);
    if (!ip || !m_allowsSelection) return;
    switch (what) {
        case CellTouch::Down:
            cell->setHighlighted(true);
            break;
        case CellTouch::Cancel:
            cell->setHighlighted(false);
            break;
        case CellTouch::Up:
            cell->setHighlighted(false);
            userSelect(*ip);
            break;
    }
}

void UICollectionView::userSelect(NSIndexPath ip) {
    fnd::Ref<UICollectionView> keep(this);
    if (m_allowsMultiple && m_selected.count(ip)) {
        deselectItemAtIndexPathAnimated(ip, false);
        if (auto* d = m_delegate.get()) d->collectionViewDidDeselectItemAtIndexPath(this, ip);
        return;
    }
    if (auto* d = m_delegate.get()) {
        if (d->collectionViewShouldSelectItemAtIndexPath(this, ip) == false) return;
    }
    if (!m_allowsMultiple) {
        for (const auto& s : std::set<NSIndexPath>(m_selected)) {
            if (s == ip) continue;
            deselectItemAtIndexPathAnimated(s, false);
            if (auto* d = m_delegate.get()) d->collectionViewDidDeselectItemAtIndexPath(this, s);
        }
    }
    m_selected.insert(ip);
    if (auto* c = cellForItemAtIndexPath(ip)) c->setSelected(true);
    if (auto* d = m_delegate.get()) d->collectionViewDidSelectItemAtIndexPath(this, ip);
}
