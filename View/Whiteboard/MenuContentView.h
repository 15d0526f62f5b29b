// menuContentView: a popup's usual content, a grid of image buttons built once from menuItem
// records (optional titles and split lines between rows). It reports the tag of a released
// item to its delegate and marks nothing itself: the owner sets the marks. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Platform/UIKit/UIKit.h"

class menuItem : public NSObject {
public:
    int menuTag = 0;
    fnd::Ref<UIImage> menuIcon;
    std::string menuText;  // empty: no title
    CGSize menuSize{};     // set when the item's button is built
};

class menuContentView;

class menuContentViewDelegate {
public:
    virtual ~menuContentViewDelegate() = default;
    virtual void menuContentViewItemSelectedWidthTag(menuContentView* view, int tag) = 0;
};

class menuContentView : public UIView {
public:
    UIView* initWithFrame(CGRect frame) override;

    void setItems(std::vector<fnd::Ref<menuItem>> items) { arrayMenuItems = std::move(items); }
    void setRowColoumnNum(int rows, int columns) {
        mnRow = rows;
        mnColoumn = columns;
    }
    void setShowHorizontalSplitLine(bool show) { mbshowHSplitLine = show; }
    void setShowItemTitle(bool show) { mbshowItemTitle = show; }
    // Builds the buttons once the setters are done; a second call adds a second set.
    void layoutMenuItems();

    int getViewWidth() const { return mnViewWidth; }
    int getViewHeight() const { return mnViewHeight; }
    const std::vector<fnd::Ref<UIButton>>& itemButtons() const { return arrayItemButtons; }
    const std::vector<fnd::Ref<UIImageView>>& splitLines() const { return m_splitLines; }

    void resetItemSelected();
    void setItemSelectedByTag(bool selected, int tag);
    void setItemIconByTag(fnd::Ref<UIImage> icon, int tag);
    UIButton* findItemByTag(int tag) const;

    void set_delegate(menuContentViewDelegate* delegate) { _delegate = delegate; }
    menuContentViewDelegate* delegate() const { return _delegate; }

private:
    fnd::Ref<UIButton> getCustomButtonByItem(menuItem* item);
    void itemClicked(NSObject* sender);

    std::vector<fnd::Ref<menuItem>> arrayMenuItems;
    std::vector<fnd::Ref<UIButton>> arrayItemButtons;
    std::vector<fnd::Ref<UIImageView>> m_splitLines;
    int mnContentMargin = 4;
    int mnItemInsetMargin = 4;
    int mnViewWidth = 0, mnViewHeight = 0;
    int mnRow = 1, mnColoumn = 0;
    bool mbshowHSplitLine = false;
    bool mbshowItemTitle = false;
    menuContentViewDelegate* _delegate = nullptr;
};
