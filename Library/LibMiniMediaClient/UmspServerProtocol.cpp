#include "Library/LibMiniMediaClient/UmspServerProtocol.h"

namespace umsp {

RoleDecision DecideRole(Role role, uint32_t code) {
    switch (role) {
        case Role::kNone:
            if (code == kOpenChannels) return RoleDecision::kBecomeChannel;
            if (code == kBrowse) return RoleDecision::kBecomeBrowser;
            return code == kKeep ? RoleDecision::kAccept : RoleDecision::kRefuse;
        case Role::kChannel:
            return code == kOpenChannels || code == kKeep || code == kZero ? RoleDecision::kAccept
                                                                           : RoleDecision::kRefuse;
        case Role::kBrowser:
            switch (code) {
                case kBrowse:
                case kNameConnection:
                case kDownloadFile:
                case kUploadFile:
                case kUploadBlock:
                case kCreateDir:
                case kDeleteFile:
                case kCancel:
                    return RoleDecision::kAccept;
                default:
                    return RoleDecision::kRefuse;
            }
    }
    return RoleDecision::kRefuse;
}

FrameStatus PeekMessage(CTCPStreamBuffer& buffer, int capacity, _UMS_PACKET& header,
                        std::span<const uint8_t>& message) {
    const int buffered = buffer.GetDataLength();
    if (buffered < int(kHeaderSize)) return FrameStatus::kNeedMore;
    const uint8_t* front = buffer.GetData(int(kHeaderSize));
    if (front == nullptr) return FrameStatus::kNeedMore;
    header = *ReadHeader(std::span<const uint8_t>(front, kHeaderSize));
    if (capacity < int(kHeaderSize) || header.length > uint32_t(capacity) - kHeaderSize) {
        return FrameStatus::kTooLarge;
    }
    const int total = int(kHeaderSize + header.length);
    if (buffered < total) return FrameStatus::kNeedMore;
    const uint8_t* whole = buffer.GetData(total);
    if (whole == nullptr) return FrameStatus::kNeedMore;
    message = std::span<const uint8_t>(whole, size_t(total));
    return FrameStatus::kMessage;
}

}  // namespace umsp
