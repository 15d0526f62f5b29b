// UITableViewCell: one row of a table view, reused through the table's pools. Parts: content
// view, text and detail labels, image view and accessory. The image sits 15 pt from the left,
// then the text; a Value1 detail is right-aligned; the accessory sits 15 pt from the right.
// A touch highlights the cell; the lift asks its table to select it. Main thread only.
#pragma once

#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Controls/UILabel.h"

class UITableView;

enum UITableViewCellStyle : int {
    UITableViewCellStyleDefault = 0,
    UITableViewCellStyleValue1 = 1,
    UITableViewCellStyleValue2 = 2,
    UITableViewCellStyleSubtitle = 3,
};

enum UITableViewCellAccessoryType : int {
    UITableViewCellAccessoryNone = 0,
    UITableViewCellAccessoryDisclosureIndicator = 1,
    UITableViewCellAccessoryDetailDisclosureButton = 2,
    UITableViewCellAccessoryCheckmark = 3,
    UITableViewCellAccessoryDetailButton = 4,
};

enum UITableViewCellSelectionStyle : int {
    UITableViewCellSelectionStyleNone = 0,
    UITableViewCellSelectionStyleBlue = 1,
    UITableViewCellSelectionStyleGray = 2,
    UITableViewCellSelectionStyleDefault = 3,
};

class UITableViewCell : public UIView {
public:
    static constexpr CGFloat kSideMargin = 15;

    UIView* initWithFrame(CGRect frame) override;
    virtual UITableViewCell* initWithStyleReuseIdentifier(UITableViewCellStyle style,
                                                          const std::string& reuseIdentifier);
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    UITableViewCellStyle style() const { return m_style; }

    UIView* contentView() const { return m_contentView.get(); }
    UILabel* textLabel() const { return m_textLabel.get(); }
    UILabel* detailTextLabel() const { return m_detailLabel.get(); }  // nullptr in Default
    UIImageView* imageView() const { return m_imageView.get(); }

    UITableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(UITableViewCellAccessoryType t);
    UIView* accessoryView() const { return m_accessoryView.get(); }
    void setAccessoryView(UIView* v);
    UITableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(UITableViewCellSelectionStyle s) { m_selectionStyle = s; }
    UIView* backgroundView() const { return m_backgroundView.get(); }
    void setBackgroundView(UIView* v);
    UIView* selectedBackgroundView() const { return m_selectedBackgroundView.get(); }
    void setSelectedBackgroundView(UIView* v);

    bool isSelected() const { return m_selected; }
    bool isHighlighted() const { return m_highlighted; }
    void setSelected(bool s) { setSelectedAnimated(s, false); }
    virtual void setSelectedAnimated(bool selected, bool animated);
    virtual void setHighlightedAnimated(bool highlighted, bool animated);
    virtual void prepareForReuse();

    void layoutSubviews() override;
    void drawRect(CGRect dirty) override;
    void touchesBeganWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesMovedWithEvent(const UITouchList&, UIEvent*) override {}
    void touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesCancelledWithEvent(const UITouchList& touches, UIEvent* event) override;

    // Set by the table that shows the cell.
    void setTable(UITableView* table) { m_table = table; }
    void setSeparator(bool shown, CGFloat leftInset, fnd::Ref<UIColor> colour);

private:
    void refreshSelectionLook();
    std::string m_reuseIdentifier;
    UITableViewCellStyle m_style = UITableViewCellStyleDefault;
    fnd::Ref<UIView> m_contentView;
    fnd::Ref<UILabel> m_textLabel, m_detailLabel, m_accessoryMark;
    fnd::Ref<UIImageView> m_imageView;
    fnd::Ref<UIView> m_accessoryView, m_backgroundView, m_selectedBackgroundView;
    UITableViewCellAccessoryType m_accessoryType = UITableViewCellAccessoryNone;
    UITableViewCellSelectionStyle m_selectionStyle = UITableViewCellSelectionStyleDefault;
    bool m_selected = false, m_highlighted = false;
    bool m_separator = false;
    CGFloat m_separatorInset = kSideMargin;
    fnd::Ref<UIColor> m_separatorColour;
    fnd::Weak<UITableView> m_table;
};
