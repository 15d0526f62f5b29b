#include "View/Cloud/PhotoAssetSource.h"

#include <utility>
#include <vector>

PhotoAssetSource::PhotoAssetSource(fnd::Ref<PHAsset> asset) : m_asset(std::move(asset)) {}

int32_t PhotoAssetSource::requestDataForAsset(const std::string& assetIdentifier,
                                              DataHandler onData, CompletionHandler onCompletion) {
    fnd::Ref<PHAssetResource> resource;
    if (m_asset && m_asset->localIdentifier() == assetIdentifier) {
        const std::vector<fnd::Ref<PHAssetResource>> resources =
            PHAssetResource::assetResourcesForAsset(m_asset.get());
        if (!resources.empty()) resource = resources.front();
    }
    return PHAssetResourceManager::defaultManager()
        ->requestDataForAssetResourceOptionsDataReceivedHandlerCompletionHandler(
            resource.get(), {}, std::move(onData),
            [onCompletion = std::move(onCompletion)](NSError* error) {
                if (onCompletion) onCompletion(fnd::Ref<NSError>(error));
            });
}

void PhotoAssetSource::cancelDataRequest(int32_t requestID) {
    PHAssetResourceManager::defaultManager()->cancelDataRequest(requestID);
}
