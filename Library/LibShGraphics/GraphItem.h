// GraphItem: one graph (one shape) of a canvas rebuilt from its whiteboard packets. Packets
// wait sorted by nPacketOrder and are applied to the shape as their turn comes; the item keeps
// copies of every packet and gathers the area to redraw. For the canvas's own graphs (their
// echo from the server) the shape was drawn locally already, so the item only marks it
// finished.
//
// Owned by the graph manager's lists; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "Library/LibShGraphics/ShGraph.h"
#include "Library/LibShGraphics/ShGraphFactory.h"
#include "Library/LibWhiteboard/PacketInfo.h"
#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"

// A user's name as the whiteboard keeps it: 32 UTF-16 units, zero-padded.
using DrawerName = std::array<uint16_t, 32>;

class GraphItem {
public:
    // Graph type before a begin or picture packet has named one.
    static constexpr int kInitialType = 1;
    static constexpr int kPictureType = 12;
    // A graph whose packets pile up far ahead of a missing one is refused beyond this many
    // waiting packets: a drawing stroke sends a few hundred, and a sender re-sends on request.
    static constexpr size_t kMaxPendingPackets = 4096;

    GraphItem(const ShGraphFactory& shapes, const DrawerName& drawerName, uint32_t graphID,
              uint32_t localAddress, uint32_t drawerAddress);
    ~GraphItem();
    GraphItem(const GraphItem&) = delete;
    GraphItem& operator=(const GraphItem&) = delete;

    // One whole packet; anything that fails the envelope check is dropped.
    void AddPacket(std::span<const uint8_t> packet);
    // A shape the local user finished, awaiting the echo of its finish packet.
    void TakeOwnShape(std::unique_ptr<ShGraph> shape, int type, uint32_t graphNo, bool deleted);

    CGRect GetUpdateRect() const { return m_rcUpdate; }
    void ResetUpdateRect() { m_rcUpdate = CGRectZero; }
    void ShowDrawerName(bool show);
    void ShowDrawerIcon(bool show);
    // Asked at the begin packet whether a shape of that type may be built; none when unset.
    void SetShapeGate(std::function<bool(int type)> gate) { m_shapeGate = std::move(gate); }
    void SetTeacherRole(uint32_t role) { m_nTeacherRole = role; }
    uint32_t GetTeacherRole() const { return m_nTeacherRole; }
    void SetCanvasSize(CGSize size);
    uint32_t GetPacketOrder() const { return m_nNextPacketOrder; }

    int GetType() const { return m_nType; }
    bool IsDeleted() const { return m_bDeleted; }
    void SetDeleted() { m_bDeleted = true; }
    uint32_t GetFinishNo() const { return m_nFinishNo; }
    uint32_t GetDrawerAddress() const { return m_dwDrawerAddress; }
    uint32_t GetGraphID() const { return m_nGraphID; }
    uint32_t GetGraphNo() const { return m_nGraphNo; }
    ShGraph* GetGraph() const { return m_pGraph.get(); }
    // The kept background colour or picture packet; null when none.
    const Packet_Info* GetBackgroundPacket() const {
        return m_BackgroundPacket.length ? &m_BackgroundPacket : nullptr;
    }
    const std::vector<Packet_Info>& GetHandledPackets() const { return m_HandledPackets; }
    const std::vector<Packet_Info>& GetPendingPackets() const { return m_PendingPackets; }

private:
    void AddOwnPacket(const wb::ORVSB_PACKET& h, std::span<const uint8_t> packet);
    void SortIn(Packet_Info info);
    void DealPendingPackets();
    void ApplyPacket(std::span<const uint8_t> packet, const wb::ORVSB_PACKET& h);
    void ApplyBegin(std::span<const uint8_t> packet);
    void ApplyPoint(uint32_t action, CGPoint point);
    void ApplyAttribute(std::span<const uint8_t> packet, uint32_t type);
    void ApplyPicture(std::span<const uint8_t> packet);
    void ApplyFloodFillBitmap(std::span<const uint8_t> packet);
    void SetNames(const wb::OwnerName& ownerName);
    void AddShapeUpdateRect();
    void AddUpdateRect(CGRect rect);
    void CoverWholeCanvas() { m_rcUpdate = {{0, 0}, m_csCanvas}; }

    const ShGraphFactory& m_Shapes;
    std::function<bool(int type)> m_shapeGate;
    int m_nType = kInitialType;
    bool m_bDeleted = false;
    uint32_t m_nFinishNo = 0;
    uint32_t m_dwLocalAddress;
    uint32_t m_dwDrawerAddress;
    std::unique_ptr<ShGraph> m_pGraph;
    std::vector<Packet_Info> m_PendingPackets;  // by nPacketOrder, no two alike
    std::vector<Packet_Info> m_HandledPackets;  // applied (or, for own graphs, received)
    Packet_Info m_BackgroundPacket;             // a type 11 or 13 packet; empty when none
    uint32_t m_nTeacherRole = 1;
    CGRect m_rcUpdate = CGRectZero;
    CGSize m_csCanvas;
    DrawerName m_szDrawerName;
    uint32_t m_nGraphID;
    uint32_t m_nGraphNo = 0;
    uint32_t m_nNextPacketOrder = 0;
};
