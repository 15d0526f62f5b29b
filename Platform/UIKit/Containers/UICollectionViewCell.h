// UICollectionReusableView and UICollectionViewCell: the views a collection view pools and
// places. A cell has a content view and background views; a touch on it asks its collection
// view to select it. Main thread only.
#pragma once

#include "Platform/UIKit/Core/UIView.h"

class UICollectionView;

class UICollectionReusableView : public UIView {
public:
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string id) { m_reuseIdentifier = std::move(id); }
    virtual void prepareForReuse() {}

private:
    std::string m_reuseIdentifier;
};

class UICollectionViewCell : public UICollectionReusableView {
public:
    UIView* initWithFrame(CGRect frame) override;
    UIView* contentView() const { return m_contentView.get(); }
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool s);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool h);
    UIView* backgroundView() const { return m_backgroundView.get(); }
    void setBackgroundView(UIView* v);
    UIView* selectedBackgroundView() const { return m_selectedBackgroundView.get(); }
    void setSelectedBackgroundView(UIView* v);
    void prepareForReuse() override;
    void layoutSubviews() override;

    void touchesBeganWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesMovedWithEvent(const UITouchList&, UIEvent*) override {}
    void touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesCancelledWithEvent(const UITouchList& touches, UIEvent* event) override;
    void setCollectionView(UICollectionView* cv) { m_collection = cv; }

private:
    void refreshBackground();
    fnd::Ref<UIView> m_contentView, m_backgroundView, m_selectedBackgroundView;
    bool m_selected = false, m_highlighted = false;
    fnd::Weak<UICollectionView> m_collection;
};
