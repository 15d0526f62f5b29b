// QZPHAssetCollection: the photo library as albums for the upload chooser, each album's photos
// and videos wrapped in QZPHAsset, newest first, hidden ones left out. The library's one
// user-library album is the whole library. No album picture is made: nothing shows one, and
// making it would read the newest asset at full size at every listing. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Platform/UIKit/Services/Photos.h"
#include "View/Cloud/QZPHAsset.h"

class QZPHAssetCollection : public NSObject {
public:
    using Albums = std::vector<fnd::Ref<QZPHAssetCollection>>;

    // The albums, or nullopt while the library may not be read; an undecided status asks the
    // user first.
    static std::optional<Albums> collections();
    // The user-library albums that hold at least one asset.
    static Albums getUserLibraryPHAsset();

    // Stores the album and fills the title and the assets.
    void setAssetCollection(PHAssetCollection* collection);
    PHAssetCollection* assetCollection() const { return m_assetCollection.get(); }
    const std::vector<fnd::Ref<QZPHAsset>>& assetArray() const { return m_assetArray; }
    const std::string& title() const { return m_title; }

private:
    fnd::Ref<PHAssetCollection> m_assetCollection;
    std::vector<fnd::Ref<QZPHAsset>> m_assetArray;
    std::string m_title;
};
