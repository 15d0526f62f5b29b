#include "Platform/UIKit/Services/AssetsLibrary.h"

#include <algorithm>
#include <filesystem>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/Services/Photos.h"

namespace {

constexpr const char* kSavedPhotosName = "Saved Photos";
constexpr CGSize kFullScreen{1024, 768};  // the console's screen in points

}  // namespace

fnd::Ref<CGImage> ALAssetRepresentation::fullScreenImage() const {
    auto image = m_picture ? UIImage::imageWithContentsOfFile(m_path) : nullptr;
    if (!image) return nullptr;
    const CGSize size = image->size();
    if (size.width > kFullScreen.width || size.height > kFullScreen.height) {
        image = gfx::scaledImage(image.get(), kFullScreen, gfx::ScaleMode::AspectFit);
    }
    return image ? fnd::Ref<CGImage>(image->CGImage()) : nullptr;
}

std::string ALAssetRepresentation::filename() const {
    return std::filesystem::path(m_path).filename().string();
}

fnd::Ref<CGImage> ALAsset::thumbnail() const {
    auto image = m_picture ? UIImage::imageWithContentsOfFile(m_path) : nullptr;
    if (!image) return nullptr;
    image =
        gfx::scaledImage(image.get(), {kThumbnailSide, kThumbnailSide}, gfx::ScaleMode::AspectFill);
    return image ? fnd::Ref<CGImage>(image->CGImage()) : nullptr;
}

std::string ALAssetsGroup::valueForProperty(const std::string& property) const {
    return property == ALAssetsGroupPropertyName ? kSavedPhotosName : std::string();
}

void ALAssetsGroup::setAssetsFilter(ALAssetsFilter* filter) {
    m_filter = filter ? filter->kind() : ALAssetsFilter::Kind::All;
}

std::vector<fnd::Ref<ALAsset>> ALAssetsGroup::assets() const {
    std::vector<fnd::Ref<ALAsset>> out;
    auto album = fnd::make<PHAssetCollection>();
    for (const auto& asset : PHAsset::fetchAssetsInAssetCollectionOptions(album.get())) {
        const bool photo = asset->mediaType() == PHAssetMediaTypeImage;
        if ((m_filter == ALAssetsFilter::Kind::Photos && !photo) ||
            (m_filter == ALAssetsFilter::Kind::Videos && photo)) {
            continue;
        }
        out.push_back(fnd::make<ALAsset>(asset->path(), photo));
    }
    return out;
}

size_t ALAssetsGroup::numberOfAssets() const { return assets().size(); }

void ALAssetsGroup::enumerateAssetsUsingBlock(const AssetBlock& block) const {
    if (!block) return;
    const auto all = assets();
    bool stop = false;
    for (size_t i = 0; i < all.size() && !stop; ++i) block(all[i].get(), i, &stop);
    block(nullptr, NSNotFoundIndex, &stop);
}

void ALAssetsLibrary::enumerateGroupsWithTypesUsingBlockFailureBlock(uint32_t types,
                                                                     GroupBlock block,
                                                                     FailureBlock failure) {
    DispatchQueue::global().async([types, block = std::move(block), failure = std::move(failure)] {
        if (PHPhotoLibrary::authorizationStatus() != PHAuthorizationStatusAuthorized) {
            if (failure) {
                auto error = NSError::errorWithDomainCodeUserInfo(
                    ALAssetsLibraryErrorDomain, ALAssetsLibraryAccessUserDeniedError,
                    fnd::Dictionary{{"NSLocalizedDescription",
                                     fnd::Value("Access to the photo library was denied.")}});
                failure(error.get());
            }
            return;
        }
        if (!block) return;
        bool stop = false;
        if (types & ALAssetsGroupSavedPhotos) {
            auto group = fnd::make<ALAssetsGroup>();
            block(group.get(), &stop);
        }
        if (!stop) block(nullptr, &stop);
    });
}
