// The shared sending and reporting steps of every command-channel transaction.
// Any thread that may use the layer (in practice the creator's thread or the network thread).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibCommChannel/CommunicationLayer.h"

// Takes a send buffer, lets write fill one whole datagram into it, addresses it to
// destinationIp (network order; the layer's group address for group packets) at the channel
// port and queues it. False, sending nothing, when write fails.
bool SendTransactionPacket(ICommunicationLayer& layer, const _GUID& id, uint32_t destinationIp,
                           const std::function<bool(CByteWriter&)>& write);

// One event record with this code and payload; false when the event manager gave no item
// (the event is then not reported and the protocol goes on).
bool ReportTransactionEvent(ICommunicationLayer& layer, uint32_t code,
                            std::span<const uint8_t> payload);

// A payload of little-endian u32 values, the usual shape of the small events.
template <size_t N>
std::array<uint8_t, 4 * N> PackU32s(const std::array<uint32_t, N>& values) {
    std::array<uint8_t, 4 * N> out{};
    CByteWriter writer(out);
    for (uint32_t value : values) writer.WriteU32(value);
    return out;
}
