// Fuzz target: the receiver's frame queue as the multicast thread drives it, with the worker
// taking every block at once. The input is a series of pieces {u8 kind, u16 length, bytes}:
// kind bit 0 first of frame, bit 1 last of frame, bit 2 a lost payload instead, bit 3 a new
// session instead. Frames are capped small so the oversize path is reached.
#include <cstdint>
#include <span>

#include "Library/LibFileCollect/CastFrameQueue.h"

namespace {

struct NullOwner : CCastFrameQueue::IOwner {
    void OnFrameQueued() override {}
    void OnNewSession() override {}
};

constexpr uint32_t kMaxFrame = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NullOwner owner;
    CCastFrameQueue queue(owner, 8, kMaxFrame);
    std::span<const uint8_t> rest(data, size);
    while (rest.size() >= 3) {
        const uint8_t kind = rest[0];
        const size_t length = std::min<size_t>(rest[1] | rest[2] << 8, rest.size() - 3);
        const auto piece = rest.subspan(3, length);
        rest = rest.subspan(3 + length);
        if (kind & 8) {
            queue.OnNewSession(1, 0);
        } else if (kind & 4) {
            queue.OnPayloadLost(0, 0, 0);
        } else {
            queue.OnPayload(piece.data(), static_cast<uint16_t>(piece.size()), 0, kind & 1,
                            kind & 2);
        }
        // The worker keeps up, so the receive thread is never held back here.
        CCastFrameQueue::Entry entry;
        while (queue.Take(entry)) {
            if (entry.length > kMaxFrame) __builtin_trap();
            queue.GiveBack(std::move(entry.buffer));
        }
    }
    return 0;
}
