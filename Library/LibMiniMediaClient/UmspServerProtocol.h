// The server side of UMSP framing and roles, without sockets: how complete requests are cut
// out of a connection's reassembly buffer, and which request a connection of each role
// accepts. The server stream and the request fuzzer both run through these functions.
// Any thread; the buffer belongs to the caller.
#pragma once

#include <cstdint>
#include <span>

#include "Library/LibMiniMediaClient/StreamBuffers.h"
#include "Library/LibMiniMediaClient/UmspMessages.h"

namespace umsp {

// A server connection's reassembly buffer: the largest request, header included.
constexpr int kServerRequestCapacity = 131072;

enum class Role { kNone, kChannel, kBrowser };

enum class RoleDecision {
    kAccept,         // handled by the connection's current role (or KEEP before any role)
    kBecomeChannel,  // OCHS on a connection without a role
    kBecomeBrowser,  // BROW on a connection without a role
    kRefuse,         // the connection ends
};
RoleDecision DecideRole(Role role, uint32_t code);

enum class FrameStatus {
    kNeedMore,  // no complete message buffered yet
    kMessage,   // header and message are set; consume header.length + 12 bytes after use
    kTooLarge,  // the announced message can never fit the buffer
};
// Looks at the front of buffer; message spans the whole message, header included.
FrameStatus PeekMessage(CTCPStreamBuffer& buffer, int capacity, _UMS_PACKET& header,
                        std::span<const uint8_t>& message);

}  // namespace umsp
