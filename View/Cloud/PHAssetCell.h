// PHAssetCell: the photo tile of the upload chooser's grid and the base of the preview's
// thumbnail tile: the asset's display image filling the tile, a video mark at the top left
// for videos, the file's name on a dark strip at the foot and a selection mark above it at
// the right. Made by the grid (initWithFrame). Main thread only.
#pragma once

#include "Platform/UIKit/Containers/UICollectionView.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "View/Cloud/QZPHAsset.h"
#include "View/Cloud/QZPhotoKitImageView.h"

class PHAssetCell : public UICollectionViewCell {
public:
    static constexpr CGFloat kMarkInset = 10;
    static constexpr CGFloat kNameStripHeight = 24;
    static constexpr CGFloat kNameFontSize = 13;
    static constexpr CGFloat kNameStripAlpha = 0.45;

    UIView* initWithFrame(CGRect frame) override;
    void setSelected(bool selected) override;
    // Binds the picture to the asset (no placeholder) and shows the video mark for a video.
    void setPHAsset(QZPHAsset* asset);

    UIImageView* selectedIcon() const { return m_selectedIcon.get(); }
    QZPhotoKitImageView* bkImgView() const { return m_bkImgView.get(); }
    UIImageView* vidioIndicatorIcon() const { return m_vidioIndicatorIcon.get(); }
    UILabel* nameLbl() const { return m_nameLbl.get(); }

private:
    fnd::Ref<QZPhotoKitImageView> m_bkImgView;
    fnd::Ref<UIImageView> m_vidioIndicatorIcon;
    fnd::Ref<UIImageView> m_selectedIcon;
    fnd::Ref<UILabel> m_nameLbl;
};
