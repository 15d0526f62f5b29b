// UICollectionView: a scroll view whose items a flow layout places; cells and section headers
// are made by registered class and reused from pools. Only visible items get cells. Single or
// multiple selection by touch. Main thread only.
#pragma once

#include "Platform/UIKit/Containers/UICollectionViewCell.h"
#include "Platform/UIKit/Containers/UICollectionViewFlowLayout.h"
#include "Platform/UIKit/Containers/UIScrollView.h"

#include <map>
#include <optional>
#include <set>

class UICollectionView;

inline const std::string UICollectionElementKindSectionHeader =
    "UICollectionElementKindSectionHeader";

enum UICollectionViewScrollPosition : unsigned {
    UICollectionViewScrollPositionNone = 0,
    UICollectionViewScrollPositionTop = 1,
    UICollectionViewScrollPositionCenteredVertically = 2,
    UICollectionViewScrollPositionBottom = 4,
};

class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;
    virtual std::optional<NSInteger> numberOfSectionsInCollectionView(UICollectionView*) {
        return std::nullopt;
    }
    virtual NSInteger collectionViewNumberOfItemsInSection(UICollectionView*, NSInteger) {
        return 0;
    }
    virtual fnd::Ref<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView*,
                                                                                NSIndexPath) = 0;
    virtual fnd::Ref<UICollectionReusableView>
    collectionViewViewForSupplementaryElementOfKindAtIndexPath(UICollectionView*,
                                                               const std::string&, NSIndexPath) {
        return nullptr;
    }
};

class UICollectionViewDelegateFlowLayout : public UIScrollViewDelegate {
public:
    virtual std::optional<bool> collectionViewShouldSelectItemAtIndexPath(UICollectionView*,
                                                                          NSIndexPath) {
        return std::nullopt;
    }
    virtual void collectionViewDidSelectItemAtIndexPath(UICollectionView*, NSIndexPath) {}
    virtual void collectionViewDidDeselectItemAtIndexPath(UICollectionView*, NSIndexPath) {}
    virtual std::optional<CGSize> collectionViewLayoutSizeForItemAtIndexPath(UICollectionView*,
                                                                             NSIndexPath) {
        return std::nullopt;
    }
    virtual std::optional<UIEdgeInsets> collectionViewLayoutInsetForSectionAtIndex(
        UICollectionView*, NSInteger) {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(
        UICollectionView*, NSInteger) {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(
        UICollectionView*, NSInteger) {
        return std::nullopt;
    }
    virtual std::optional<CGSize> collectionViewLayoutReferenceSizeForHeaderInSection(
        UICollectionView*, NSInteger) {
        return std::nullopt;
    }
};
using UICollectionViewDelegate = UICollectionViewDelegateFlowLayout;

class UICollectionView : public UIScrollView {
public:
    UICollectionView* initWithFrameCollectionViewLayout(CGRect frame,
                                                        UICollectionViewFlowLayout* layout);
    UICollectionViewFlowLayout* collectionViewLayout() const { return m_layout.get(); }

    template <class T>
    void setDataSource(T* d) {
        m_dataSource = fnd::WeakProtocol<UICollectionViewDataSource>(d);
        reloadData();
    }
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<UICollectionViewDelegateFlowLayout>(d);
        UIScrollView::setDelegate(d);
    }

    template <class T>
    void registerClassForCellWithReuseIdentifier(const std::string& id) {
        m_cellFactories[id] = [] { return fnd::Ref<UICollectionReusableView>(fnd::make<T>()); };
    }
    template <class T>
    void registerClassForSupplementaryViewOfKindWithReuseIdentifier(const std::string& kind,
                                                                    const std::string& id) {
        m_cellFactories[kind + "/" + id] = [] {
            return fnd::Ref<UICollectionReusableView>(fnd::make<T>());
        };
    }
    void registerClassForCellWithReuseIdentifier(const NSClass* cls, const std::string& id);
    // Never null: a pooled cell, else a new one of the registered class.
    fnd::Ref<UICollectionViewCell> dequeueReusableCellWithReuseIdentifierForIndexPath(
        const std::string& id, NSIndexPath ip);
    fnd::Ref<UICollectionReusableView>
    dequeueReusableSupplementaryViewOfKindWithReuseIdentifierForIndexPath(const std::string& kind,
                                                                          const std::string& id,
                                                                          NSIndexPath ip);

    void reloadData();
    void reloadItemsAtIndexPaths(const std::vector<NSIndexPath>&) { reloadData(); }
    UICollectionViewCell* cellForItemAtIndexPath(NSIndexPath ip) const;
    std::vector<UICollectionViewCell*> visibleCells() const;
    std::vector<NSIndexPath> indexPathsForVisibleItems() const;
    std::optional<NSIndexPath> indexPathForCell(const UICollectionViewCell* cell) const;
    std::optional<NSIndexPath> indexPathForItemAtPoint(CGPoint p) const;
    CGRect frameForItemAtIndexPath(NSIndexPath ip) const;

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool a) { m_allowsSelection = a; }
    bool allowsMultipleSelection() const { return m_allowsMultiple; }
    void setAllowsMultipleSelection(bool a) { m_allowsMultiple = a; }
    void selectItemAtIndexPathAnimatedScrollPosition(std::optional<NSIndexPath> ip, bool animated,
                                                     UICollectionViewScrollPosition pos);
    void deselectItemAtIndexPathAnimated(NSIndexPath ip, bool animated);
    std::vector<NSIndexPath> indexPathsForSelectedItems() const {
        return {m_selected.begin(), m_selected.end()};
    }
    void scrollToItemAtIndexPathAtScrollPositionAnimated(NSIndexPath ip,
                                                         UICollectionViewScrollPosition pos,
                                                         bool animated);

    void layoutSubviews() override;
    void setFrame(CGRect frame) override;

    enum class CellTouch { Down, Up, Cancel };
    void cellTouched(UICollectionViewCell* cell, CellTouch what);

private:
    void computeLayout();
    void tile();
    fnd::Ref<UICollectionReusableView> make(const std::string& key);
    void userSelect(NSIndexPath ip);

    fnd::Ref<UICollectionViewFlowLayout> m_layout;
    fnd::WeakProtocol<UICollectionViewDataSource> m_dataSource;
    fnd::WeakProtocol<UICollectionViewDelegateFlowLayout> m_delegate;
    std::map<std::string, std::function<fnd::Ref<UICollectionReusableView>()>> m_cellFactories;
    std::map<std::string, std::vector<fnd::Ref<UICollectionReusableView>>> m_pools;
    std::map<NSIndexPath, fnd::Ref<UICollectionViewCell>> m_visible;
    std::vector<fnd::Ref<UICollectionReusableView>> m_headers;
    UICollectionViewFlowLayout::Result m_frames;
    std::set<NSIndexPath> m_selected;
    bool m_allowsSelection = true, m_allowsMultiple = false;
    bool m_layoutValid = false;
};
