// Event codes the command-channel transactions report to their owner through the event
// manager (record: u32 code, u32 payload length, payload).
#pragma once

#include <cstdint>

namespace event_code {
constexpr uint32_t kSubmitRequest = 1;
constexpr uint32_t kSubmitCancel = 2;
constexpr uint32_t kSubmitComplete = 3;
constexpr uint32_t kThumbnail = 4;
constexpr uint32_t kConnectCanceled = 6;
constexpr uint32_t kNameChanged = 7;
constexpr uint32_t kProcessStarted = 20;
constexpr uint32_t kProcessesEnded = 21;
constexpr uint32_t kWebSiteOpened = 22;
constexpr uint32_t kWebSitesClosed = 23;
constexpr uint32_t kCommandAcknowledged = 0x80002001;     // u32 member
constexpr uint32_t kCommandNotAcknowledged = 0x80002002;  // u32 member
constexpr uint32_t kCommandArrived = 0x80002003;          // u32 length, bytes, spare byte
constexpr uint32_t kBlockDelivered = 0x80002004;          // u32 destination, u32 tag
constexpr uint32_t kBlockArrived =
    0x80002005;  // u32 source, tag, total, u64 heap pointer, u32 sender
// A block sender heard nothing from its receiver for too long and gave up:
// u32 destination, u32 tag.
constexpr uint32_t kBlockSendFailed = 0x80002006;
constexpr uint32_t kAnswerSheetSubmitted = 0x80000020;
// The teacher finder's claim of a class channel: it claimed one (u32 channel), or a rival has
// kept it from claiming one for long (u32 the rival's address, network order).
constexpr uint32_t kChannelClaimed = 0x80003001;
constexpr uint32_t kChannelContested = 0x80003002;
}  // namespace event_code
