// CGraphManager: drawing into the canvas layers, own shapes, and the feedback array.
#include "Library/LibComm/Log.h"
#include "Library/LibShGraphics/GraphManager.h"
#include "Library/LibShGraphics/ShFloodFill.h"

namespace {
constexpr unsigned kLogPackets = 12;
constexpr unsigned kLogOwnShapes = 13;
constexpr int kRegionSelectType = 44;
constexpr int kFloodFillExType = 55;
}  // namespace

void CGraphManager::Layers::Draw(ShGraph& shape) const {
    shape.drawForeGndBkGndCurrentFixelayerForlayerBklayerClipRect(
        fixedContext, foreContext, backContext, currentContext, fixedLayer, foreLayer, backLayer,
        clip);
}

void CGraphManager::DrawGraphics(CGContext* fixedContext, CGContext* foreContext,
                                 CGContext* backContext, CGContext* currentContext,
                                 CGLayer* fixedLayer, CGLayer* foreLayer, CGLayer* backLayer,
                                 CGRect clip) {
    Commit({fixedContext, foreContext, backContext, currentContext, fixedLayer, foreLayer,
            backLayer, clip});
    // Shapes not yet committed paint the current frame only: written into the persistent
    // layers at every redraw, a fill or an eraser would leave a picture that depends on how
    // many redraws came before its commit, and a fill would read a picture not yet complete.
    // The layers stay readable.
    const Layers preview{nullptr,    nullptr,   nullptr,   currentContext,
                         fixedLayer, foreLayer, backLayer, clip};
    if (m_GraphListOnce.GetGraphCount()) {
        ORV_LOG(2, kLogPackets, "DrawGraphics() m_GraphListOnce");
        DrawGraphList(m_GraphListOnce, preview);
    }
    if (m_GraphListSecond.GetGraphCount()) {
        ORV_LOG(2, kLogPackets, "DrawGraphics() m_GraphListSecond");
        DrawGraphList(m_GraphListSecond, preview);
    }
    if (m_GraphListSelfFinish.GetGraphCount()) {
        ORV_LOG(2, kLogPackets, "DrawGraphics() m_GraphListSelfFinish");
        DrawSelfFinishGraphlist(preview);
    }
}

void CGraphManager::CommitFinished(CGContext* fixedContext, CGContext* foreContext,
                                   CGContext* backContext, CGLayer* fixedLayer, CGLayer* foreLayer,
                                   CGLayer* backLayer, CGRect clip) {
    Commit(
        {fixedContext, foreContext, backContext, nullptr, fixedLayer, foreLayer, backLayer, clip});
}

void CGraphManager::Commit(const Layers& layers) {
    const size_t committed = m_GraphListFinished.GetGraphCount();
    if (committed == 0) return;
    DrawFinishGraphlist(layers);
    m_nFinishNo += static_cast<uint32_t>(committed);
    ORV_LOG(2, kLogOwnShapes, "DrawGraphics() m_GraphListFinished m_nFinishNo=%d\n", m_nFinishNo);
}

// Each committed item is drawn into the persistent layers exactly once, then freed.
void CGraphManager::DrawFinishGraphlist(const Layers& layers) {
    for (size_t i = 0; i < m_GraphListFinished.GetGraphCount(); ++i) {
        GraphItem& item = *m_GraphListFinished.GetGraphByIndex(i);
        if (m_pCallBack) m_pCallBack->SetCanvasHasDraw();
        if (item.IsDeleted()) continue;
        if (ShGraph* shape = item.GetGraph()) {
            layers.Draw(*shape);
            if (item.GetDrawerAddress() != m_dwLocalInterface || !m_pCallBack) continue;
            if (item.GetType() == kFloodFillExType) {
                ORV_LOG(2, kLogPackets, "CGraphManager::DrawFinishGraphlist() StartNextFloodFill");
                m_pCallBack->StartNextFloodFill();
            } else if (item.GetType() == kRegionSelectType) {
                if (shape->isDataFormed())
                    m_pCallBack->InsertPicturePosition(shape->getBitmap(),
                                                       shape->getHotRect().origin);
                else
                    m_pCallBack->ResetToRgnSelection();
            }
        } else if (const Packet_Info* background = item.GetBackgroundPacket();
                   background && m_pCallBack) {
            const std::span<const uint8_t> payload = background->Bytes().subspan(wb::kHeaderSize);
            if (background->Word(wb::kOffType) == wb::ORVSB_SETBKCLR_PACKET)
                m_pCallBack->SetBkColorByPacket(payload);
            else
                m_pCallBack->SetBkPicByPacket(payload);
        }
    }
    m_GraphListFinished.FreeAllGraphItems();
}

void CGraphManager::DrawGraphList(const CGraphList<GraphItem>& list, const Layers& layers) {
    for (size_t i = 0; i < list.GetGraphCount(); ++i) {
        const GraphItem& item = *list.GetGraphByIndex(i);
        if (!item.IsDeleted() && item.GetGraph()) layers.Draw(*item.GetGraph());
    }
}

// Region selections show through the canvas's own tool until committed.
void CGraphManager::DrawSelfFinishGraphlist(const Layers& layers) {
    const size_t count = m_GraphListSelfFinish.GetGraphCount();
    for (size_t i = 0; i < count; ++i) {
        const GraphItem& item = *m_GraphListSelfFinish.GetGraphByIndex(i);
        if (item.IsDeleted() || !item.GetGraph() || item.GetType() == kRegionSelectType) continue;
        layers.Draw(*item.GetGraph());
        if (item.GetType() == kFloodFillExType) SendFloodFillExBitmap(item);
        ORV_LOG(2, kLogPackets,
                "CGraphManager::DrawSelfFinishGraphlist() pItem->m_nType:%d, nGraphNo:%d, "
                "m_GraphListSelfFinish.GetGraphCount:%d",
                item.GetType(), item.GetGraphNo(), static_cast<int>(count));
    }
}

// The tapping canvas sends its extended fill's bitmap once, as soon as it is computed.
void CGraphManager::SendFloodFillExBitmap(const GraphItem& item) {
    auto* fill = dynamic_cast<ShFloodFillEx*>(item.GetGraph());
    if (!fill || fill->isBitmapGetted() || !fill->isFloodBmpFormed()) return;
    UIImage* image = fill->getBitmap();
    if (!image) {
        ORV_LOG(2, kLogPackets,
                "CGraphManager::DrawSelfFinishGraphlist() sendFloodFillExBitmap "
                "[(ShFloodFillEx*)pGraph getBitmap] is nil");
    } else {
        ORV_LOG(2, kLogPackets,
                "CGraphManager::DrawSelfFinishGraphlist() sendFloodFillExBitmap nGraphNo:%d, "
                "pImage width:%f, pImage height:%f",
                item.GetGraphNo(), image->size().width, image->size().height);
    }
    if (m_pCallBack)
        m_pCallBack->sendFloodFillExBitmapGraphNo(image, static_cast<int>(item.GetGraphNo()));
}

void CGraphManager::InsertSelfGraph2GraphList(std::unique_ptr<ShGraph> shape, int type,
                                              uint32_t graphNo, bool deleted) {
    if (!shape) return;
    auto item = std::make_unique<GraphItem>(m_Shapes, m_szDrawerName, 0, m_dwLocalInterface,
                                            m_dwLocalInterface);
    item->SetCanvasSize(m_csCanvas);
    shape->setFinish(false);  // the current frame only, until committed
    item->TakeOwnShape(std::move(shape), type, graphNo, deleted);
    m_GraphListSelfFinish.AddGraphItem(std::move(item));
    ORV_LOG(2, kLogOwnShapes,
            "CGraphManager::InsertSelfGraph2GraphList() pItem->m_nType:%d, nGraphNo:%d, "
            "m_GraphListSelfFinish.GetGraphCount:%d",
            type, graphNo, static_cast<int>(m_GraphListSelfFinish.GetGraphCount()));
}

void CGraphManager::ResetSelfFinish() {
    for (size_t i = 0; i < m_GraphListSelfFinish.GetGraphCount(); ++i)
        m_GraphListSelfFinish.GetGraphByIndex(i)->SetDeleted();
}

void CGraphManager::DiscardFinishedItems() {
    if (const size_t count = m_GraphListFinished.GetGraphCount()) {
        m_nFinishNo += static_cast<uint32_t>(count);
        m_GraphListFinished.FreeAllGraphItems();
    }
}

const std::vector<const Packet_Info*>& CGraphManager::GetFeedBackPacketArray() {
    m_PacketArray.clear();
    using List = const CGraphList<GraphItem>*;
    for (List list : {static_cast<List>(&m_GraphListFinished), static_cast<List>(&m_GraphListOnce),
                      static_cast<List>(&m_GraphListSecond), static_cast<List>(&m_GraphBuffer)})
        for (size_t i = 0; i < list->GetGraphCount(); ++i)
            AppendPacketArray(*list->GetGraphByIndex(i));
    return m_PacketArray;
}

void CGraphManager::AppendPacketArray(const GraphItem& item) {
    for (const Packet_Info& p : item.GetHandledPackets()) m_PacketArray.push_back(&p);
    for (const Packet_Info& p : item.GetPendingPackets()) m_PacketArray.push_back(&p);
}
