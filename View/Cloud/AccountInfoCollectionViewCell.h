// AccountInfoCollectionViewCell: one tile of the samba account manager's grid: the portrait
// over the account's display name, and a bottom strip with a folder icon, the used space and
// a "check" button that asks to open the account's folder. The background turns to the
// pressed picture while the tile is selected; a long press asks to edit the account. The
// texts are plain label text; a password never reaches a tile. Made by the grid
// (initWithFrame). Main thread only.
#pragma once

#include <string>

#include "Platform/UIKit/Containers/UICollectionView.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Input/UIGestureRecognizer.h"

class AccountInfoCollectionViewCell;

// Both required; the cell sends each only while a delegate is set.
class AccountInfoCollectionViewCellProtocol {
public:
    virtual void accessAccountCloudDisk(AccountInfoCollectionViewCell* cell) = 0;
    virtual void longPressed(AccountInfoCollectionViewCell* cell) = 0;

protected:
    ~AccountInfoCollectionViewCellProtocol() = default;
};

class AccountInfoCollectionViewCell : public UICollectionViewCell {
public:
    static constexpr CGFloat kInset = 10;
    static constexpr CGFloat kPortraitShare = 0.4;
    static constexpr CGFloat kNameShare = 0.2;
    static constexpr CGFloat kStripShare = 0.3;
    static constexpr CGFloat kNameSize = 20;
    static constexpr CGFloat kNameMinimumScale = 0.5;
    static constexpr CGFloat kCheckSize = 14;
    static constexpr CGFloat kUsedSizeSize = 15;
    static constexpr CGFloat kFolderIconWidth = 30;
    static constexpr CGFloat kStripGap = 4;
    static constexpr uint32_t kLineRGB = 0xDDDDDD;
    static constexpr uint32_t kCheckRGB = 0x3288E8;
    static constexpr double kLongPressSeconds = 1.0;

    UIView* initWithFrame(CGRect frame) override;
    void setSelected(bool selected) override;
    void setAccountPortraitNameUsedSize(fnd::Ref<UIImage> portrait, const std::string& name,
                                        const std::string& usedSize);
    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<AccountInfoCollectionViewCellProtocol>(delegate);
    }

    void checkAction(NSObject* sender);
    void longPressed(UIGestureRecognizer* gesture);

    UIImageView* bkImgView() const { return m_bkImgView.get(); }
    UIImageView* portraitImgView() const { return m_portraitImgView.get(); }
    UILabel* nameLbl() const { return m_nameLbl.get(); }
    UIImageView* folderIcon() const { return m_folderIcon.get(); }
    UILabel* usedSizeLbl() const { return m_usedSizeLbl.get(); }
    UIButton* checkBtn() const { return m_checkBtn.get(); }

private:
    fnd::Ref<UIImageView> m_bkImgView;
    fnd::Ref<UIImageView> m_portraitImgView;
    fnd::Ref<UILabel> m_nameLbl;
    fnd::Ref<UIImageView> m_folderIcon;
    fnd::Ref<UILabel> m_usedSizeLbl;
    fnd::Ref<UIButton> m_checkBtn;
    fnd::WeakProtocol<AccountInfoCollectionViewCellProtocol> m_delegate;
};
