// CGraphList: an ordered list of graph items that owns them. Items are kept in graph-id
// order by InsertGraphItem or appended as they come; a list of discarded finish packets
// removes the items whose graphs they finished. The item type gives GetGraphID(),
// GetGraphNo() and SetCanvasSize(CGSize).
//
// Owned by a canvas's graph manager; main thread only.
#pragma once

#include "Library/LibWhiteboard/PacketInfo.h"
#include "Platform/Foundation/Geometry.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

template <typename GraphItem>
class CGraphList {
public:
    CGraphList() { m_GraphArray.reserve(10); }

    GraphItem* GetGraphItem(uint32_t graphID) const {
        for (const auto& item : m_GraphArray)
            if (item->GetGraphID() == graphID) return item.get();
        return nullptr;
    }
    GraphItem* GetGraphItemByGraphNo(uint32_t graphNo) const {
        for (const auto& item : m_GraphArray)
            if (item->GetGraphNo() == graphNo) return item.get();
        return nullptr;
    }
    size_t GetGraphCount() const { return m_GraphArray.size(); }
    GraphItem* GetGraphByIndex(size_t index) const {
        return index < m_GraphArray.size() ? m_GraphArray[index].get() : nullptr;
    }

    // In graph-id order; false (the item is destroyed) when its id is already listed.
    // Linear, as appended items need not be in order.
    bool InsertGraphItem(std::unique_ptr<GraphItem> item) {
        const uint32_t id = item->GetGraphID();
        if (GetGraphItem(id)) return false;
        auto at = m_GraphArray.end();
        if (!m_GraphArray.empty() && id < m_GraphArray.front()->GetGraphID()) {
            at = m_GraphArray.begin();
        } else if (!m_GraphArray.empty() && id < m_GraphArray.back()->GetGraphID()) {
            for (auto it = m_GraphArray.begin() + 1; it != m_GraphArray.end(); ++it)
                if ((*(it - 1))->GetGraphID() < id && id < (*it)->GetGraphID()) {
                    at = it;
                    break;
                }
        }
        m_GraphArray.insert(at, std::move(item));
        return true;
    }
    void AddGraphItem(std::unique_ptr<GraphItem> item) { m_GraphArray.push_back(std::move(item)); }
    void InsertGraphItemWithNoOrder(std::unique_ptr<GraphItem> item) {
        AddGraphItem(std::move(item));
    }

    // Takes the item out without destroying it; null when it is not in the list.
    std::unique_ptr<GraphItem> RemoveGraphItem(const GraphItem* item) {
        auto at = std::find_if(m_GraphArray.begin(), m_GraphArray.end(),
                               [item](const auto& p) { return p.get() == item; });
        if (at == m_GraphArray.end()) return nullptr;
        std::unique_ptr<GraphItem> out = std::move(*at);
        m_GraphArray.erase(at);
        return out;
    }

    // Destroys each item whose graph id a discarded packet carries; that packet leaves the
    // discard list. Other items keep their order.
    void RemoveDiscardGraphItems(std::vector<Packet_Info>& discarded) {
        std::vector<std::unique_ptr<GraphItem>> kept;
        kept.reserve(m_GraphArray.size());
        for (auto& item : m_GraphArray) {
            auto match =
                std::find_if(discarded.begin(), discarded.end(), [&](const Packet_Info& p) {
                    return p.Word(wb::kOffGraphID) == item->GetGraphID();
                });
            if (match != discarded.end())
                discarded.erase(match);
            else
                kept.push_back(std::move(item));
        }
        m_GraphArray = std::move(kept);
    }

    void SetGraphItemsCanvasSize(CGSize size) {
        for (auto& item : m_GraphArray) item->SetCanvasSize(size);
    }
    void FreeAllGraphItems() { m_GraphArray.clear(); }

private:
    std::vector<std::unique_ptr<GraphItem>> m_GraphArray;
};
