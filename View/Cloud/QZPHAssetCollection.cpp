#include "View/Cloud/QZPHAssetCollection.h"

#include <optional>

std::optional<QZPHAssetCollection::Albums> QZPHAssetCollection::collections() {
    switch (PHPhotoLibrary::authorizationStatus()) {
        case PHAuthorizationStatusNotDetermined:
            // The answer comes back as a library change; nothing to do with it here.
            PHPhotoLibrary::requestAuthorization([](PHAuthorizationStatus) {});
            return std::nullopt;
        case PHAuthorizationStatusAuthorized:
            return getUserLibraryPHAsset();
        default:
            return std::nullopt;
    }
}

QZPHAssetCollection::Albums QZPHAssetCollection::getUserLibraryPHAsset() {
    Albums albums;
    for (const auto& collection : PHAssetCollection::fetchAssetCollectionsWithTypeSubtypeOptions(
             PHAssetCollectionTypeSmartAlbum, PHAssetCollectionSubtypeSmartAlbumUserLibrary)) {
        auto album = fnd::make<QZPHAssetCollection>();
        album->setAssetCollection(collection.get());
        if (!album->assetArray().empty()) albums.push_back(album);
    }
    return albums;
}

void QZPHAssetCollection::setAssetCollection(PHAssetCollection* collection) {
    m_assetCollection = collection;
    m_title = collection ? collection->localizedTitle() : std::string();
    m_assetArray.clear();
    PHFetchOptions options;
    options.ascendingByCreationDate = false;
    options.includeHiddenAssets = false;
    for (const auto& asset : PHAsset::fetchAssetsInAssetCollectionOptions(collection, options)) {
        auto wrapper = fnd::make<QZPHAsset>();
        wrapper->initWithPHAsset(asset.get());
        m_assetArray.push_back(wrapper);
    }
}
