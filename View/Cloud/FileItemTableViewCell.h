// FileItemTableViewCell: the row of every cloud file list: a 72-point type icon, the name,
// the size and date texts, and a 60-point check button. The owner fills it each time it hands
// it out (texts, row number, check state from its own selection list); a tap on the check
// button changes the row's look first and then tells the delegate. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/UIKit/Containers/UITableViewCell.h"
#include "Platform/UIKit/Controls/UIButton.h"

class FileItemTableViewCellProtocol {
public:
    virtual void itemIndexDidSelected(int64_t index, bool selected) = 0;

protected:
    ~FileItemTableViewCellProtocol() = default;
};

class FileItemTableViewCell : public UITableViewCell {
public:
    static constexpr CGFloat kIconSide = 72;
    static constexpr CGFloat kNameGap = 20;
    static constexpr CGFloat kSizeWidth = 100;
    static constexpr CGFloat kSizeGap = 10;
    static constexpr CGFloat kDateWidth = 130;
    static constexpr CGFloat kDateGap = 40;
    static constexpr CGFloat kCheckSide = 60;
    static constexpr CGFloat kLineInset = 3;
    static constexpr CGFloat kDetailFontSize = 14;
    static constexpr CGFloat kDetailSmallestScale = 0.75;
    static constexpr CGFloat kPlateCap = 16;  // the selection plate's corners stay unstretched
    static constexpr uint32_t kLineRGB = 0xDDDDDD;

    UITableViewCell* initWithStyleReuseIdentifier(UITableViewCellStyle style,
                                                  const std::string& reuseIdentifier) override;

    void setFileTypeIconItemNameItemSizeItemModifyTime(fnd::Ref<UIImage> icon,
                                                       const std::string& name,
                                                       const std::string& size,
                                                       const std::string& modifyTime);
    // Shows the check state without telling the delegate.
    void setItemSelected(bool selected);
    // The check button's action: flips the state, shows it, tells the delegate.
    void itemSelected(NSObject* sender);

    int64_t index() const { return m_index; }
    void setIndex(int64_t index) { m_index = index; }
    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<FileItemTableViewCellProtocol>(delegate);
    }

    UIImageView* itemSelectedBkImg() const { return m_itemSelectedBkImg.get(); }
    UIImageView* itemTypeIcon() const { return m_itemTypeIcon.get(); }
    UILabel* itemName() const { return m_itemName.get(); }
    UILabel* itemSize() const { return m_itemSize.get(); }
    UILabel* itemModifyTime() const { return m_itemModifyTime.get(); }
    UIButton* itemSelectBtn() const { return m_itemSelectBtn.get(); }
    UIView* underLine() const { return m_underLine.get(); }

private:
    void buildRow();
    void buildTexts();

    fnd::Ref<UIImageView> m_itemSelectedBkImg;
    fnd::Ref<UIImageView> m_itemTypeIcon;
    fnd::Ref<UILabel> m_itemName;
    fnd::Ref<UILabel> m_itemSize;
    fnd::Ref<UILabel> m_itemModifyTime;
    fnd::Ref<UIButton> m_itemSelectBtn;
    fnd::Ref<UIView> m_underLine;
    int64_t m_index = 0;
    fnd::WeakProtocol<FileItemTableViewCellProtocol> m_delegate;
};
