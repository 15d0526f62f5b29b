// CPopupView: the console's floating dialog: a white panel with a title bar, the caller's
// content view and an optional bar of equal-width buttons, shown centred in its own TopView.
// Subclasses build their content in their initialiser and may take over clickedItem. Each
// layout step is virtual so a subclass can replace one. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcCustom/TopView.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

class CPopupView;

// Each report is sent only to a delegate that overrides it.
class CPopupViewDelegate {
public:
    virtual ~CPopupViewDelegate() = default;
    virtual void cPopupViewClickedItemAtIndex(CPopupView*, NSInteger) {}
    virtual void dismissByTouch(CPopupView*) {}
};

class CPopupView : public BaseView {
public:
    // The frame's size is the popup's; the layer centres it when shown.
    UIView* initWithFrame(CGRect frame) override;

    void setTitle(const std::string& title);
    void setItems(const std::vector<std::string>& titles);
    // Out-of-range indexes are ignored.
    void setItemForIndex(const std::string& title, size_t index);
    void setItemEnbaleForIndex(bool enabled, size_t index);
    // A bar of one Cancel button that closes the popup as a touch outside does (Escape presses
    // it too): the visible way out of a popup that has no button of its own.
    void setCancelItem();
    void setView(UIView* view);
    UIView* view() const { return m_view.get(); }

    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<CPopupViewDelegate>(d);
    }
    CPopupViewDelegate* delegate() const { return m_delegate.get(); }
    bool bDismissWhenTouch() const { return m_bDismissWhenTouch; }
    void setBDismissWhenTouch(bool on) { m_bDismissWhenTouch = on; }

    // Shows a hidden popup in a new layer; a shown one ignores the call.
    void show();
    // Takes the popup and its layer away; nothing when not shown.
    void dismiss();
    void moveView(CGPoint offset);
    // Where each later showing places the popup instead of the window's middle (none: there).
    void setPlacement(TopView::Placement place) { m_placement = std::move(place); }

    // Every button press; the base tells the delegate.
    virtual void clickedItem(NSInteger index);
    // Escape presses the Cancel button when the popup has one; else its layer decides.
    bool accessibilityPerformEscape() override;

    // Read by tests and subclasses.
    UILabel* titleLabel() const { return m_titleLabel.get(); }
    UIView* contentView() const { return m_contentView.get(); }
    UIView* itemsView() const { return m_itemsView.get(); }
    const std::vector<fnd::Ref<BaseButton>>& items() const { return m_arrItem; }
    int titleHeight() const { return m_nTitleHeight; }
    int itemHeight() const { return m_nItemHeight; }

protected:
    virtual fnd::Ref<BaseView> createTitleView();
    virtual fnd::Ref<BaseView> createContentView();
    virtual fnd::Ref<BaseView> createItemsView();
    virtual void initView();
    virtual void setItemsConstraints();
    virtual void setViewConstraints();

private:
    void itemClicked(NSObject* sender);
    // What a touch outside does: the popup goes and the delegate hears dismissByTouch.
    void dismissAsByTouch();
    void constrain(UIView* host, const std::string& format, const uik::ViewsDictionary& views);

    fnd::Ref<BaseLabel> m_titleLabel;
    fnd::Ref<BaseView> m_contentView;
    fnd::Ref<BaseView> m_itemsView;
    std::vector<fnd::Ref<BaseButton>> m_arrItem;
    fnd::Ref<UIView> m_view;
    int m_nTitleHeight = 40;
    int m_nItemHeight = 40;
    std::vector<fnd::Ref<NSLayoutConstraint>> m_arrConstraintsOfContentView;
    fnd::WeakProtocol<CPopupViewDelegate> m_delegate;
    bool m_bDismissWhenTouch = true;
    TopView::Placement m_placement;
    bool m_bCancelItem = false;  // the bar is setCancelItem's
};
