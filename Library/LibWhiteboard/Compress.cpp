#include "Library/LibWhiteboard/Compress.h"

#include <zlib.h>

namespace {
constexpr int kCompressionLevel = 3;  // the level every peer writes pictures with
}

bool CCompress::CompressMessage(const uint8_t* src, uint32_t srcLen, uint8_t* dest, uint32_t& len) {
    uLongf produced = len;
    if (compress2(dest, &produced, src, srcLen, kCompressionLevel) != Z_OK) return false;
    len = static_cast<uint32_t>(produced);
    return true;
}

bool CCompress::UnCompressMessage(const uint8_t* src, uint32_t srcLen, uint8_t* dest,
                                  uint32_t& len) {
    uLongf produced = len;
    if (uncompress(dest, &produced, src, srcLen) != Z_OK) return false;
    len = static_cast<uint32_t>(produced);
    return true;
}

namespace wb {

PictureCheck InflatePicture(const WbPicture& picture, std::vector<uint8_t>& png) {
    if (picture.uncompressedLength > kMaxPictureBytes) return PictureCheck::TooLarge;
    if (picture.data.size() != picture.storedLength) return PictureCheck::WrongLength;
    if (picture.storedLength == picture.uncompressedLength) {
        png.assign(picture.data.begin(), picture.data.end());
        return PictureCheck::Ok;
    }
    std::vector<uint8_t> out(picture.uncompressedLength);
    uint32_t produced = picture.uncompressedLength;
    CCompress inflater;
    if (!inflater.UnCompressMessage(picture.data.data(), picture.storedLength, out.data(),
                                    produced))
        return PictureCheck::BadStream;
    if (produced != picture.uncompressedLength) return PictureCheck::WrongLength;
    png = std::move(out);
    return PictureCheck::Ok;
}

WbPicture StorePicture(std::span<const uint8_t> png, std::vector<uint8_t>& stored) {
    const uint32_t size = static_cast<uint32_t>(png.size());
    stored.resize(compressBound(size));
    uint32_t produced = static_cast<uint32_t>(stored.size());
    CCompress deflater;
    // Equal lengths would read as raw, so a stream that is not shorter is not used.
    if (deflater.CompressMessage(png.data(), size, stored.data(), produced) && produced < size) {
        stored.resize(produced);
    } else {
        stored.assign(png.begin(), png.end());
    }
    return WbPicture{static_cast<uint32_t>(stored.size()), size, stored};
}

}  // namespace wb
