#include "Library/LibOcNetworkDataModel/MemberInfo.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "Library/LibImageCodec/JpegCodec.h"
#include "Library/LibOcNetworkDataModel/ParamFields.h"
#include "Platform/Foundation/Dispatch.h"

EventDataClass* MemberInfo::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    using L = MemberRecordLayout;
    const ParamFields record(bytes, size);
    if (record.has(0, L::kSize)) {
        m_memberBuffer.assign(record.bytes().begin(), record.bytes().end());
        loginName_.setWithoutNotify(record.name16(L::kLoginName));
        computerName_.setWithoutNotify(record.name16(L::kComputerName));
        userName_.setWithoutNotify(record.name16(L::kUserName));
        defaultName_.setWithoutNotify(record.name16(L::kDefaultName));
        groupName_.setWithoutNotify(record.name16(L::kGroupName));
        m_mac = record.mac(L::kMac);
        ipAddress_.setWithoutNotify(record.u32(L::kIpAddress));
        battery_.setWithoutNotify(record.u32(L::kBattery));
        platForm_.setWithoutNotify(record.u8(L::kPlatform));
        bSignIn_.setWithoutNotify(record.flag(L::kSignIn));
        bLoggedIn_.setWithoutNotify(record.flag(L::kLoggedIn));
        nState_.setWithoutNotify(record.u64(L::kState));
    }
    if (bLoggedIn()) loginTime_.setWithoutNotify(fnd::Value(NSDate::date()));
    return this;
}

std::string MemberInfo::loginTimeString() const {
    if (!loginTime().isDate()) return {};
    return MediumDateTimeString(loginTime().toDate());
}

namespace {

// The thumbnail's pixels read as 32-bit little-endian words whose top byte is ignored, shown
// mirrored top to bottom: red and blue change places and the rows come in reverse order.
fnd::Ref<UIImage> RewrapThumbnail(const fnd::Ref<CGImage>& decoded) {
    if (bytesPerPixel(decoded->pixelFormat()) != 4) return UIImage::imageWithCGImage(decoded);
    const size_t width = decoded->width(), height = decoded->height();
    const size_t rowBytes = decoded->bytesPerRow();
    std::vector<uint8_t> pixels(decoded->bytes(), decoded->bytes() + rowBytes * height);
    for (size_t y = 0; y < height; ++y) {
        uint8_t* row = pixels.data() + y * rowBytes;
        for (size_t x = 0; x < width; ++x) std::swap(row[4 * x], row[4 * x + 2]);
    }
    const RowOrder mirrored =
        decoded->rowOrder() == RowOrder::TopDown ? RowOrder::BottomUp : RowOrder::TopDown;
    fnd::Ref<CGImage> image = CGImage::createWithBytes(pixels.data(), width, height, rowBytes,
                                                       PixelFormat::RGBX8888, mirrored);
    return image ? UIImage::imageWithCGImage(image) : nullptr;
}

// The same picture in one pass: a JPEG decoded straight into blue-first bytes is what the
// re-wrap makes of it, and the buffer becomes the image without a copy.
fnd::Ref<UIImage> DecodeJpegThumbnail(const uint8_t* jpeg, size_t length, CGSize shownSize) {
    constexpr unsigned kMaxSide = 8192;
    const auto side = [](CGFloat points) {
        return points >= 1 && points < kMaxSide ? static_cast<unsigned>(std::ceil(points)) : 0u;
    };
    BgrxPicture picture =
        DecodeJpegToBgrx(jpeg, length, side(shownSize.width), side(shownSize.height), kMaxSide);
    if (!picture.pixels) return nullptr;
    unsigned char* pixels = picture.pixels.release();
    fnd::Ref<CGImage> image = CGImage::createWithBuffer(
        pixels, picture.width, picture.height, picture.rowBytes, PixelFormat::RGBX8888,
        RowOrder::BottomUp, [](void* p) { delete[] static_cast<unsigned char*>(p); });
    if (!image) {
        delete[] pixels;
        return nullptr;
    }
    return UIImage::imageWithCGImage(image);
}

bool IsJpeg(const uint8_t* bytes, size_t length) {
    return length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

}  // namespace

DispatchQueue& MemberInfo::thumbnailDecoding() {
    static DispatchQueue* const queue = [] {
        fnd::Ref<DispatchQueue> made = DispatchQueue::create("member thumbnails");
        made->retain();  // lives until exit
        return made.get();
    }();
    return *queue;
}

void MemberInfo::updateMemberThumbnail(MemberInfo* member, MemberThumbnail* thumbnail,
                                       CGSize shownSize) {
    if (member == nullptr || thumbnail == nullptr || thumbnail->thumbBuffer() == nullptr) return;
    fnd::Ref<MemberInfo> keepMember(member);
    fnd::Ref<MemberThumbnail> keepThumbnail(thumbnail);
    thumbnailDecoding().async([keepMember, keepThumbnail, shownSize] {
        const uint8_t* bytes = keepThumbnail->thumbBuffer();
        const size_t length = keepThumbnail->bufferSize();
        fnd::Ref<UIImage> image;
        if (IsJpeg(bytes, length)) image = DecodeJpegThumbnail(bytes, length, shownSize);
        if (!image) {
            // Not a JPEG the direct path takes: the installed decoder and the re-wrap.
            fnd::Ref<CGImage> decoded = fnd::decodeImage(fnd::Data(bytes, bytes + length));
            if (!decoded) return;
            image = RewrapThumbnail(decoded);
        }
        if (!image) return;
        DispatchQueue::main().async([keepMember, image] {
            updateThumbnail(
                {{"MemberInfo", fnd::Value(keepMember)}, {"UIImage", fnd::Value(image)}});
        });
    });
}

void MemberInfo::updateThumbnail(const fnd::Dictionary& memberAndImage) {
    auto* member = memberAndImage.count("MemberInfo")
                       ? memberAndImage.at("MemberInfo").object<MemberInfo>()
                       : nullptr;
    auto* image =
        memberAndImage.count("UIImage") ? memberAndImage.at("UIImage").object<UIImage>() : nullptr;
    if (member != nullptr && image != nullptr) member->setThumbImage(fnd::Ref<UIImage>(image));
}
