// CListFinishPackets: releases finished graphics packets strictly in class-wide finish-number
// order. Packets wait sorted by nFinishNo; the one carrying the next number is released when
// the graph manager's IsNextPacketTobe agrees; packets whose number has passed are set
// aside as discarded for the manager to remove their graphs. Owns copies of all packets.
//
// Owned by the canvas's graph manager; main thread only. The callback is called inside
// AddPacket.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Library/LibWhiteboard/PacketInfo.h"

class CListFinishPackets {
public:
    class ICallback {
    public:
        virtual ~ICallback() = default;
        // Whether the packet's graph can be completed now.
        virtual bool IsNextPacketTobe(std::span<const uint8_t> packet) = 0;
    };

    CListFinishPackets();

    void SetCallBack(ICallback* callback) { m_pCallback = callback; }
    // Takes a copy of a graphics packet with bFinish 1 (its nPacketSize bytes); anything else,
    // or bytes too short for their nPacketSize, is ignored.
    void AddPacket(std::span<const uint8_t> packet);
    // Runs the release of the head again: a packet refused because its graph was not ready
    // must be taken once the graph's missing packets have come, without waiting for the next
    // finished packet (which, at the end of a session, may never come).
    void ReleaseReadyPackets();
    // Restarts the release sequence at finishNo without asking the callback.
    void SetFinishNo(uint32_t finishNo);
    uint32_t GetFinishNo() const { return m_nFinishNo; }

    std::vector<Packet_Info>& GetNeedDealPacketArray() { return m_NeedDealPacketArray; }
    size_t GetNeedDealPacketCount() const { return m_NeedDealPacketArray.size(); }
    void ResetNeedDealPacketArray() { m_NeedDealPacketArray.clear(); }
    std::vector<Packet_Info>& GetDisCardPacketArray() { return m_DiscardPacketArray; }
    size_t GetDisCardFinishPacketCount() const { return m_DiscardPacketArray.size(); }
    void ResetDisCardPacketArray() { m_DiscardPacketArray.clear(); }
    size_t GetPendingCount() const { return m_PacketArray.size(); }
    void ResetAll();

private:
    void SortPackets(Packet_Info info);
    void DealPackets();

    ICallback* m_pCallback = nullptr;
    uint32_t m_nFinishNo = 0;
    std::vector<Packet_Info> m_PacketArray;          // by nFinishNo ascending, no two alike
    std::vector<Packet_Info> m_NeedDealPacketArray;  // released, in release order
    std::vector<Packet_Info> m_DiscardPacketArray;   // finish number had passed
};
