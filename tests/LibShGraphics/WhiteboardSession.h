// Test helpers: whiteboard sessions built with the packet codec. A Drawer numbers its own
// packets as a sender does; strokes and background colours get their graph ids and finish
// numbers from the caller, as the server hands them out.
#pragma once

#include <cstdint>
#include <vector>

#include "Library/LibShGraphics/GraphItem.h"
#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"
#include "Library/LibWhiteboard/WhiteboardPacket.h"

namespace wbsession {

using Packet = std::vector<uint8_t>;

inline constexpr uint32_t kTeacher = 0x0100C80A;   // 10.200.0.1
inline constexpr uint32_t kStudentA = 0x0200C80A;  // 10.200.0.2
inline constexpr uint32_t kStudentB = 0x0300C80A;  // 10.200.0.3
inline constexpr int kPencil = 17;
inline constexpr int kLine = 2;
inline constexpr int kFloodFill = 45;

inline constexpr uint32_t kRedWord = 0x0000FF;
inline constexpr uint32_t kGreenWord = 0x00FF00;
inline constexpr uint32_t kBlueWord = 0xFF0000;

struct Ids {
    uint32_t graphID;
    uint32_t finishNo;
};

class Drawer {
public:
    explicit Drawer(uint32_t address) : m_address(address) {}

    // Begin at the first point, moves, then the lift at the last point carrying the finish.
    std::vector<Packet> Stroke(Ids ids, int type, uint32_t color, int width,
                               const std::vector<wb::WbPoint>& points) {
        std::vector<Packet> out;
        const uint32_t graphNo = ++m_graphNo;
        out.push_back(Begin(ids, graphNo, type, color, width, points.front()));
        for (size_t i = 1; i < points.size(); ++i) {
            const bool last = i + 1 == points.size();
            out.push_back(wb::MakeMiddle(Header(ids, graphNo, static_cast<uint32_t>(i), last),
                                         wb::WbMiddle{points[i], last ? kLift : kMove}));
        }
        return out;
    }

    // A picture is one finish-flagged packet.
    Packet Picture(Ids ids, wb::WbPoint origin, const wb::WbPicture& picture) {
        return wb::MakeInsertPicture(Header(ids, ++m_graphNo, 0, true), {origin, picture, {}});
    }

    // An extended fill: the tap's begin (type 45, width -1), then the bitmap the tapping canvas
    // computed, which carries the finish.
    std::vector<Packet> ExtendedFill(Ids ids, uint32_t color, wb::WbPoint tap,
                                     const wb::WbPicture& bitmap) {
        const uint32_t graphNo = ++m_graphNo;
        return {Begin(ids, graphNo, kFloodFill, color, -1, tap),
                wb::MakeFloodFillBitmap(Header(ids, graphNo, 1, true), bitmap)};
    }

    Packet BackgroundColor(Ids ids, uint32_t color) {
        return wb::MakeBackgroundColor(Header(ids, ++m_graphNo, 0, true),
                                       wb::WbBackgroundColor{color, 255});
    }

    uint32_t LastGraphNo() const { return m_graphNo; }
    // The name the next begins carry as their owner's.
    void SetOwnerName(const wb::OwnerName& name) { m_ownerName = name; }

private:
    static constexpr uint32_t kTouch = 1, kLift = 2, kMove = 5;  // the points' actions

    Packet Begin(Ids ids, uint32_t graphNo, int type, uint32_t color, int width, wb::WbPoint at) {
        wb::WbBegin begin;
        begin.graphType = static_cast<uint32_t>(type);
        begin.action = kTouch;
        begin.width = width;
        begin.color = color;
        begin.point = at;
        begin.ownerName = m_ownerName;
        return wb::MakeBegin(Header(ids, graphNo, 0, false), begin);
    }

    wb::ORVSB_PACKET Header(Ids ids, uint32_t graphNo, uint32_t order, bool finish) {
        wb::ORVSB_PACKET h;
        h.dwKind = wb::PT_GRAPH;
        h.dwCanvasId = wb::ORV_CANVAS_ID_CODRAW;
        h.dwIpAddress = m_address;
        h.nGraphID = ids.graphID;
        h.nPacketNo = m_packetNo++;
        h.nPacketOrder = order;
        h.nGraphNo = graphNo;
        h.bFinish = finish ? 1 : 0;
        h.nFinishNo = finish ? ids.finishNo : 0;
        h.bNumbered = 1;
        return h;
    }

    uint32_t m_address;
    uint32_t m_packetNo = 0;
    uint32_t m_graphNo = 0;
    wb::OwnerName m_ownerName{};
};

inline wb::ORVSB_PACKET HeaderOf(const Packet& p) {
    wb::ORVSB_PACKET h;
    wb::ReadHeader(p, h);
    return h;
}

}  // namespace wbsession
