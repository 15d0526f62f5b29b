// Fuzzes the server's request path without sockets: the input is cut into receive-sized
// pieces, framed through the reassembly ring as the server stream does, each message checked
// against the connection's role and parsed by the parser of its code.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Library/LibMiniMediaClient/UmspMessages.h"
#include "Library/LibMiniMediaClient/UmspServerProtocol.h"

namespace {

void Parse(uint32_t code, std::span<const uint8_t> payload) {
    switch (code) {
        case umsp::kOpenChannels:
            (void)umsp::ParseOpenChannels(payload);
            break;
        case umsp::kNameConnection:
            (void)umsp::ParseNameConnection(payload);
            break;
        case umsp::kDownloadFile:
            (void)umsp::ParseDownloadFile(payload);
            break;
        case umsp::kUploadFile:
            (void)umsp::ParseUploadFile(payload);
            break;
        case umsp::kUploadBlock:
            (void)umsp::ParseUploadBlock(payload);
            break;
        case umsp::kCreateDir:
        case umsp::kDeleteFile:
            (void)umsp::ParsePathRequest(payload);
            break;
        case umsp::kCancel:
            (void)umsp::ParseRequestId(payload);
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the size of the receive pieces, so splits vary too.
    const size_t piece = 1 + data[0] % 64 * 37;
    std::span<const uint8_t> input(data + 1, size - 1);
    // A small ring keeps wraps frequent; the framing rules do not depend on its size.
    constexpr int kCapacity = 4096;
    CRingTCPStreamBuffer ring(kCapacity);
    umsp::Role role = umsp::Role::kNone;
    while (!input.empty()) {
        const size_t n = std::min({piece, input.size(), size_t(ring.GetFreeSpace())});
        if (n == 0) return 0;  // the ring is full: the server would stop receiving
        uint8_t* at = ring.GetWritePointer(int(n));
        std::copy_n(input.data(), n, at);
        ring.Commit(int(n));
        input = input.subspan(n);
        for (;;) {
            _UMS_PACKET header;
            std::span<const uint8_t> message;
            const auto status = umsp::PeekMessage(ring, kCapacity, header, message);
            if (status == umsp::FrameStatus::kTooLarge) return 0;
            if (status == umsp::FrameStatus::kNeedMore) break;
            switch (umsp::DecideRole(role, header.code)) {
                case umsp::RoleDecision::kRefuse:
                    return 0;
                case umsp::RoleDecision::kBecomeChannel:
                    role = umsp::Role::kChannel;
                    break;
                case umsp::RoleDecision::kBecomeBrowser:
                    role = umsp::Role::kBrowser;
                    break;
                case umsp::RoleDecision::kAccept:
                    break;
            }
            Parse(header.code, message.subspan(umsp::kHeaderSize));
            ring.Consume(int(message.size()));
        }
    }
    return 0;
}
