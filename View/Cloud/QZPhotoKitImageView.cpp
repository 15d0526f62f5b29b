#include "View/Cloud/QZPhotoKitImageView.h"

void QZPhotoKitImageView::setAssetPlaceholder(QZPHAsset* asset, UIImage* placeholder) {
    fnd::Ref<QZPHAsset> previous = m_asset;
    m_asset = asset;
    m_placeholder = placeholder;
    const uint64_t binding = ++m_binding;
    if (!asset) {
        setImage(nullptr);
        return;
    }
    if (UIImage* held = asset->getAssetImage()) {
        setImage(fnd::Ref<UIImage>(held));
        if (previous && previous != asset) previous->setFetchImageBlock(nullptr);
        return;
    }
    fnd::Weak<QZPhotoKitImageView> weak(this);
    asset->setFetchImageBlock([weak, binding](UIImage* delivered) {
        fnd::Ref<QZPhotoKitImageView> view = weak.lock();
        if (view && view->m_binding == binding) view->setImage(fnd::Ref<UIImage>(delivered));
    });
    setImage(fnd::Ref<UIImage>(asset->image()));
}
