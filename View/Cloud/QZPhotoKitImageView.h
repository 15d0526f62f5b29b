// QZPhotoKitImageView: an image view bound to one QZPHAsset at a time, showing the asset's
// display image when it arrives (the photo tiles' picture). Each binding has its own token, so
// a late image meant for an asset the view showed before is dropped instead of replacing the
// current one (reused grid tiles). The placeholder is only kept with the view. Made with
// fnd::make, then initWithFrame. Main thread only.
#pragma once

#include <cstdint>

#include "Platform/UIKit/Controls/UIImageView.h"
#include "View/Cloud/QZPHAsset.h"

class QZPhotoKitImageView : public UIImageView {
public:
    void setAssetPlaceholder(QZPHAsset* asset, UIImage* placeholder);
    QZPHAsset* asset() const { return m_asset.get(); }
    UIImage* placeholder() const { return m_placeholder.get(); }

private:
    fnd::Ref<QZPHAsset> m_asset;
    fnd::Ref<UIImage> m_placeholder;
    uint64_t m_binding = 0;  // the token of the current binding
};
