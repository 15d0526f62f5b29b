// Test helpers: headers and packets that read like rows, shared by the whiteboard suites.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"
#include "Library/LibWhiteboard/WhiteboardPacket.h"

namespace wbtest {

enum Finish : int32_t { kNotFinish = 0, kFinish = 1 };

inline constexpr uint32_t kStudentA = 0x0200C80A;  // 10.200.0.2 in network byte order

inline wb::ORVSB_PACKET Header(uint32_t packetNo, Finish finish = kNotFinish, uint32_t finishNo = 0,
                               uint32_t canvas = wb::ORV_CANVAS_ID_CODRAW) {
    wb::ORVSB_PACKET h;
    h.dwKind = wb::PT_GRAPH;
    h.dwCanvasId = canvas;
    h.dwIpAddress = kStudentA;
    h.nPacketNo = packetNo;
    h.bFinish = finish;
    h.nFinishNo = finishNo;
    h.bNumbered = 1;
    return h;
}

// A point packet numbered `packetNo`.
inline std::vector<uint8_t> Point(uint32_t packetNo, Finish finish = kNotFinish,
                                  uint32_t finishNo = 0) {
    return wb::MakeMiddle(Header(packetNo, finish, finishNo), wb::WbMiddle{{10, 20}, 5});
}

// A graph-starting begin packet numbered `packetNo`.
inline std::vector<uint8_t> Begin(uint32_t packetNo) {
    wb::WbBegin b;
    b.graphType = 1;
    b.action = 1;
    b.width = 3;
    return wb::MakeBegin(Header(packetNo), b);
}

inline wb::ORVSB_PACKET HeaderOf(const std::vector<uint8_t>& packet) {
    wb::ORVSB_PACKET h;
    wb::ReadHeader(packet, h);
    return h;
}

}  // namespace wbtest

namespace wb {
inline void PrintTo(const ORVSB_PACKET& h, std::ostream* os) {
    *os << "{kind " << h.dwKind << " canvas " << h.dwCanvasId << " size " << h.nPacketSize
        << " graph " << h.nGraphID << " no " << h.nPacketNo << " order " << h.nPacketOrder
        << " finish " << h.bFinish << "/" << h.nFinishNo << " type " << h.dwType << "}";
}
}  // namespace wb
