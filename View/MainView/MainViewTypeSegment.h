// MainViewTypeSegment: the row of icon buttons in the console's header that picks what the
// content area shows. Exactly one item is selected (a radio CButtonGroup); removing the selected
// item selects again the one selected before it. An item may carry a small counter badge.
// Main thread only.
#pragma once

#include <vector>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcCustom/CButtonGroup.h"
#include "View/MainView/MainViewTypeSegmentItem.h"

class MainViewTypeSegment;

class MainViewTypeSegmentDelegate {
public:
    virtual ~MainViewTypeSegmentDelegate() = default;
    virtual void mainViewTypeSegmentItemSelectedWithType(MainViewTypeSegment*, int64_t) {}
    // A tap chose the item (the code did not), before it is told as selected; true when that
    // is all there is to do.
    virtual bool mainViewTypeSegmentItemTapped(MainViewTypeSegment*, int64_t) { return false; }
};

class MainViewTypeSegment : public BaseView, public CButtonGroupDelegate {
public:
    static constexpr NSInteger kBadgeTag = 999;

    UIView* initWithFrame(CGRect frame) override;

    void setItems(const std::vector<fnd::Ref<MainViewTypeSegmentItem>>& items);
    void addItem(MainViewTypeSegmentItem* item);
    void insertItemAtIndex(MainViewTypeSegmentItem* item, size_t index);
    void deleteItemWithType(int64_t type);
    void setSelectedWithType(bool selected, int64_t type);
    // The selected item takes a touch (told to the delegate again) or, as it does otherwise,
    // none.
    void setChosenTappable(bool tappable);
    // Badge of the first item of `type`: none for 0, the digit for 1-9, "m" from 10; the flag
    // is not consulted.
    void showItemHintWithTypeWithHintNum(bool show, int64_t type, uint64_t number);

    // The view type of the selected item, or -1.
    int64_t selectedType() const;
    std::vector<fnd::Ref<UIButton>> buttons() const { return m_itemGroup->buttons(); }

    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<MainViewTypeSegmentDelegate>(d);
    }
    MainViewTypeSegmentDelegate* delegate() const { return m_delegate.get(); }

    void buttonGroupButtonSelectedAtIndex(CButtonGroup* group, uint64_t index) override;

private:
    fnd::Ref<BaseButton> makeButton(const MainViewTypeSegmentItem& item) const;
    void layoutItems();

    fnd::Ref<CButtonGroup> m_itemGroup;
    fnd::Weak<UIButton> m_lastButton;  // weak: a removed item must not come back
    std::vector<fnd::Ref<NSLayoutConstraint>> m_constraints;
    fnd::WeakProtocol<MainViewTypeSegmentDelegate> m_delegate;
    bool m_choosingInCode = false;  // a selection the code makes, not a tap
};
