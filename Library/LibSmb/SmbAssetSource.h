// The photo-library side the uploader needs: an item's bytes delivered in pieces, one
// completion with an error or none, and cancellation by request id. The platform's photo
// library serves it; tests use a fake.
// Pieces and the completion arrive on the source's own callback thread, in order, and the
// completion comes exactly once per request (with an error after a cancel).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "Platform/Foundation/Error.h"

class SmbAssetSource {
public:
    using DataHandler = std::function<void(std::span<const uint8_t> piece)>;
    using CompletionHandler = std::function<void(fnd::Ref<NSError> error)>;

    virtual ~SmbAssetSource() = default;
    // Starts delivering the first resource of `assetIdentifier`; returns the request id at once.
    virtual int32_t requestDataForAsset(const std::string& assetIdentifier, DataHandler onData,
                                        CompletionHandler onCompletion) = 0;
    // Any thread; ends the request, whose completion then gets an error.
    virtual void cancelDataRequest(int32_t requestID) = 0;
};
