#include "Platform/UIKit/Containers/UICollectionViewCell.h"

#include "Platform/UIKit/Containers/UICollectionView.h"

UIView* UICollectionViewCell::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_contentView = fnd::make<UIView>();
    m_contentView->initWithFrame(bounds());
    m_contentView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                       UIViewAutoresizingFlexibleHeight);
    m_contentView->setOpaque(false);
    addSubview(m_contentView.get());
    return this;
}

void UICollectionViewCell::setSelected(bool s) {
    m_selected = s;
    refreshBackground();
}

void UICollectionViewCell::setHighlighted(bool h) {
    m_highlighted = h;
    refreshBackground();
}

void UICollectionViewCell::setBackgroundView(UIView* v) {
    if (m_backgroundView) m_backgroundView->removeFromSuperview();
    m_backgroundView = v;
    if (v) insertSubviewAtIndex(v, 0);
    setNeedsLayout();
}

void UICollectionViewCell::setSelectedBackgroundView(UIView* v) {
    if (m_selectedBackgroundView) m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = v;
    if (v) insertSubviewAtIndex(v, m_backgroundView ? 1 : 0);
    refreshBackground();
    setNeedsLayout();
}

void UICollectionViewCell::refreshBackground() {
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setHidden(!(m_selected || m_highlighted));
}

void UICollectionViewCell::prepareForReuse() {
    m_selected = m_highlighted = false;
    refreshBackground();
}

void UICollectionViewCell::layoutSubviews() {
    UIView::layoutSubviews();
    for (UIView* v :
         {m_backgroundView.get(), m_selectedBackgroundView.get(), m_contentView.get()}) {
        if (v) v->setFrame(bounds());
    }
}

void UICollectionViewCell::touchesBeganWithEvent(const UITouchList&, UIEvent*) {
    if (auto cv = m_collection.lock()) cv->cellTouched(this, UICollectionView::CellTouch::Down);
}

void UICollectionViewCell::touchesEndedWithEvent(const UITouchList&, UIEvent*) {
    if (auto cv = m_collection.lock()) cv->cellTouched(this, UICollectionView::CellTouch::Up);
}

void UICollectionViewCell::touchesCancelledWithEvent(const UITouchList&, UIEvent*) {
    if (auto cv = m_collection.lock()) cv->cellTouched(this, UICollectionView::CellTouch::Cancel);
}
