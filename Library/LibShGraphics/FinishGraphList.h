// CFinishGraphList: the items whose finish-flagged packet came up in the class-wide order,
// waiting to be drawn once into the persistent layers and freed. SetFinishNo keeps only the
// run of finish numbers that continues from the given number.
//
// Owned by the graph manager; main thread only.
#pragma once

#include <cstdint>

#include "Library/LibShGraphics/GraphItem.h"
#include "Library/LibWhiteboard/GraphList.h"

class CFinishGraphList : public CGraphList<GraphItem> {
public:
    void SetFinishNo(uint32_t finishNo) {
        m_nFinishNo = finishNo;
        for (size_t i = 0; i < GetGraphCount();) {
            GraphItem* item = GetGraphByIndex(i);
            if (item->GetFinishNo() == m_nFinishNo) {
                m_nFinishNo = item->GetFinishNo() + 1;
                ++i;
            } else {
                RemoveGraphItem(item);  // freed here
            }
        }
    }
    uint32_t GetFinishNo() const { return m_nFinishNo; }

private:
    uint32_t m_nFinishNo = 0;
};
