// DeviceInfoCollectionCell: the device manager's card: a card picture that turns to the
// selected one while the card is selected, the device's name in bold, and under it a small
// status icon beside the MAC address. Names are shown as the box sends them, as plain text.
// Made by the grid (initWithFrame). Main thread only.
#pragma once

#include <string>

#include "Platform/UIKit/Containers/UICollectionView.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Controls/UILabel.h"

class DeviceInfoCollectionCell : public UICollectionViewCell {
public:
    static constexpr CGFloat kInset = 10;
    static constexpr CGFloat kNameSize = 22;
    static constexpr CGFloat kStatusSide = 11;
    static constexpr CGFloat kMacSize = 16;

    UIView* initWithFrame(CGRect frame) override;
    void setSelected(bool selected) override;
    void setDeviceNameStatusImgMacAddr(const std::string& name, fnd::Ref<UIImage> status,
                                       const std::string& mac);

    UILabel* nameLbl() const { return m_nameLbl.get(); }
    UILabel* macLbl() const { return m_macLbl.get(); }
    UIImageView* statusImgView() const { return m_statusImgView.get(); }

private:
    fnd::Ref<UIImageView> m_bkImgView;
    fnd::Ref<UILabel> m_nameLbl;
    fnd::Ref<UIImageView> m_statusImgView;
    fnd::Ref<UILabel> m_macLbl;
};
