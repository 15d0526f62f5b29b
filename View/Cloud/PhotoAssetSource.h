// PhotoAssetSource: hands the uploader the bytes of one photo-library asset through the
// library's resource manager, so the SMB layer needs no photo library of its own. A request
// for any other identifier completes with an error. Any thread.
#pragma once

#include <cstdint>
#include <string>

#include "Library/LibSmb/SmbAssetSource.h"
#include "Platform/UIKit/Services/Photos.h"

class PhotoAssetSource : public SmbAssetSource {
public:
    explicit PhotoAssetSource(fnd::Ref<PHAsset> asset);

    int32_t requestDataForAsset(const std::string& assetIdentifier, DataHandler onData,
                                CompletionHandler onCompletion) override;
    void cancelDataRequest(int32_t requestID) override;

private:
    fnd::Ref<PHAsset> m_asset;
};
