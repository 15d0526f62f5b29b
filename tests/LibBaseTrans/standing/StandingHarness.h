// Test kit of the standing transactions on a virtual network: a teacher peer that runs the
// transaction under test, a tap that keeps every datagram sent, and helpers that build a
// student's datagram with the format writers and put it on the wire.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Library/LibBaseTrans/PacketHeader.h"
#include "Library/LibComm/ByteCursor.h"
#include "tests/LibCommChannel/VirtualChannel.h"

// One whole datagram made by a format writer.
inline std::vector<uint8_t> Build(const std::function<bool(CByteWriter&)>& write) {
    std::vector<uint8_t> bytes(1440);
    CByteWriter out(bytes);
    EXPECT_TRUE(write(out));
    bytes.resize(out.Written());
    return bytes;
}

// The payload of a datagram (after the 28-byte header).
inline std::vector<uint8_t> PayloadOf(const WireDatagram& datagram) {
    if (datagram.bytes.size() < tagPACKET_HEADER::kSize) return {};
    return {datagram.bytes.begin() + tagPACKET_HEADER::kSize, datagram.bytes.end()};
}

inline uint32_t LE32(const std::vector<uint8_t>& bytes, size_t offset) {
    return bytes.at(offset) | bytes.at(offset + 1) << 8 | bytes.at(offset + 2) << 16 |
           static_cast<uint32_t>(bytes.at(offset + 3)) << 24;
}

class StandingTest : public ::testing::Test {
protected:
    StandingTest() {
        net.SetTap([this](const WireDatagram& d) { sent.push_back(d); });
    }

    // Datagrams sent so far with this type; clears the record when asked.
    std::vector<WireDatagram> SentOfType(uint32_t type) {
        std::vector<WireDatagram> out;
        for (const auto& d : sent) {
            if (d.Type() == type) out.push_back(d);
        }
        return out;
    }
    void FromStudent(const std::vector<uint8_t>& datagram, uint32_t to = 0) {
        net.Inject(student.address,
                   CIpAddress::FromHostPort(to ? to : teacher.address, VirtualNetwork::kPort),
                   datagram);
        net.RunFor(0);
    }
    std::vector<EventRecord> Events() { return DrainEvents(*teacher.events); }

    VirtualNetwork net;
    VirtualNetwork::Peer& teacher = net.AddPeer("10.0.0.1");
    VirtualNetwork::Peer& student = net.AddPeer("10.0.0.2");
    std::vector<WireDatagram> sent;
};
