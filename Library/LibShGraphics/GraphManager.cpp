// CGraphManager: taking packets, the finish order, and the paths of items through the lists.
#include "Library/LibShGraphics/GraphManager.h"

#include "Library/LibComm/Log.h"

namespace {
constexpr unsigned kLogPackets = 12;    // packets, shapes
constexpr unsigned kLogOwnShapes = 13;  // own shapes and finish numbers

bool IsSpecialType(uint32_t type) {
    return type == wb::ORVSB_SETBKPIC_PACKET || type == wb::ORVSB_SETBKCLR_PACKET;
}

// Flood fills and spray are drawn in a list of their own, beneath the other shapes.
bool IsDrawnBeneath(int type) { return type == 45 || type == 49 || type == 55; }

// A spray in progress keeps a pixel buffer the size of the canvas.
bool IsCanvasSized(int type) { return type == 49; }

wb::ORVSB_PACKET HeaderOf(std::span<const uint8_t> packet) {
    wb::ORVSB_PACKET h;
    wb::ReadHeader(packet, h);
    return h;
}
}  // namespace

CGraphManager::CGraphManager(const ShGraphFactory& shapes) : m_Shapes(shapes) {
    m_PacketArray.reserve(10);
    m_ListFinshPacket.SetCallBack(this);
}

CGraphManager::~CGraphManager() = default;

void CGraphManager::SetCanvasSize(CGSize size) {
    m_csCanvas = size;
    for (CGraphList<GraphItem>* list :
         {&m_GraphListOnce, &m_GraphListSecond, &m_GraphBuffer, &m_GraphListSelfFinish,
          static_cast<CGraphList<GraphItem>*>(&m_GraphListFinished)})
        list->SetGraphItemsCanvasSize(size);
}

void CGraphManager::PutFrame(std::span<const uint8_t> packet) {
    wb::ORVSB_PACKET h;
    if (!wb::ReadHeader(packet, h) || h.nPacketSize > packet.size()) {
        ++m_nDroppedPackets;
        return;
    }
    packet = packet.first(h.nPacketSize);
    // Background packets always carry the finish flag: one without it would be committed
    // outside the finish order.
    if (wb::CheckPacket(packet) != wb::PacketCheck::Ok || h.dwKind != wb::PT_GRAPH ||
        (IsSpecialType(h.dwType) && h.bFinish != 1)) {
        ++m_nDroppedPackets;
        return;
    }
    if (h.bFinish != 1) {
        ProcessPacket(packet);
        // The packet may have completed what a refused finish packet was waiting for.
        m_ListFinshPacket.ReleaseReadyPackets();
    } else {
        ORV_LOG(2, kLogPackets, "Graphics pData->dwType=%d", h.dwType);
        m_ListFinshPacket.AddPacket(packet);
    }
    ProcessReleasedPackets();
    // A late finish packet is a repeat of a committed graph (a re-sent one): free what its
    // repeated packets rebuilt, and keep no copy.
    if (m_ListFinshPacket.GetDisCardFinishPacketCount() > 0) RemoveDisGrardGraphItems();
}

void CGraphManager::ProcessReleasedPackets() {
    while (m_ListFinshPacket.GetNeedDealPacketCount() > 0) {
        ORV_LOG(2, kLogPackets, "GetNeedDealPacketCount() > 0\n");
        std::vector<Packet_Info> released = std::move(m_ListFinshPacket.GetNeedDealPacketArray());
        m_ListFinshPacket.ResetNeedDealPacketArray();
        for (const Packet_Info& p : released) ProcessPacket(p.Bytes());
        m_ListFinshPacket.ReleaseReadyPackets();
    }
}

void CGraphManager::ProcessPacket(std::span<const uint8_t> packet) {
    const wb::ORVSB_PACKET h = HeaderOf(packet);
    if (m_dwLocalInterface != 0 && h.dwIpAddress == m_dwLocalInterface)
        ProcessOwnEcho(packet, h);
    else if (IsSpecialType(h.dwType))
        ProcessSpecialGraph(packet, h);
    else
        ProcessNormalGraph(packet, h);
}

void CGraphManager::ProcessOwnEcho(std::span<const uint8_t> packet, const wb::ORVSB_PACKET& h) {
    if (h.bFinish != 1) return;  // drawn locally already
    std::unique_ptr<GraphItem> item;
    if (GraphItem* found = m_GraphListSelfFinish.GetGraphItemByGraphNo(h.nGraphNo)) {
        ORV_LOG(2, kLogOwnShapes,
                "CGraphManager::ProcessPacket Find nPacketNo=%d, nFinishNo=%d,nPacketSize=%d,"
                "nGraphNo=%d\n",
                h.nPacketNo, h.nFinishNo, h.nPacketSize, h.nGraphNo);
        if (!found->GetGraph()) return;
        ORV_LOG(2, kLogOwnShapes,
                "CGraphManager::ProcessPacket m_GraphListSelfFinish.RemoveGraphItem nPacketNo=%d, "
                "nFinishNo=%d,nPacketSize=%d,nGraphNo=%d\n",
                h.nPacketNo, h.nFinishNo, h.nPacketSize, h.nGraphNo);
        item = m_GraphListSelfFinish.RemoveGraphItem(found);
    } else {
        ORV_LOG(2, kLogOwnShapes,
                "CGraphManager::ProcessPacket Can not find nPacketNo=%d, nFinishNo=%d,"
                "nPacketSize=%d,nGraphNo=%d\n",
                h.nPacketNo, h.nFinishNo, h.nPacketSize, h.nGraphNo);
        item = NewItem(h.nGraphID, h.dwIpAddress);
    }
    item->AddPacket(packet);
    TakeUpdateRect(*item);
    m_GraphListFinished.AddGraphItem(std::move(item));
}

void CGraphManager::ProcessSpecialGraph(std::span<const uint8_t> packet,
                                        const wb::ORVSB_PACKET& h) {
    std::unique_ptr<GraphItem> item = NewItem(h.nGraphID, h.dwIpAddress);
    item->AddPacket(packet);
    TakeUpdateRect(*item);
    m_GraphListFinished.AddGraphItem(std::move(item));
}

void CGraphManager::ProcessNormalGraph(std::span<const uint8_t> packet, const wb::ORVSB_PACKET& h) {
    CGraphList<GraphItem>* owner = &m_GraphListOnce;
    GraphItem* item = m_GraphListOnce.GetGraphItem(h.nGraphID);
    if (!item) {
        owner = &m_GraphListSecond;
        item = m_GraphListSecond.GetGraphItem(h.nGraphID);
    }
    if (item) {
        item->AddPacket(packet);
    } else {
        owner = &m_GraphBuffer;
        item = m_GraphBuffer.GetGraphItem(h.nGraphID);
        if (!item) {
            // Packets of shapes whose begin never comes would otherwise pile up without end.
            if (m_GraphBuffer.GetGraphCount() >= kMaxBufferedGraphs) {
                ++m_nDroppedPackets;
                return;
            }
            std::unique_ptr<GraphItem> made = NewItem(h.nGraphID, h.dwIpAddress);
            made->SetTeacherRole(m_bTeacher ? 1 : 0);
            made->SetShapeGate([this](int type) { return MayBuildShape(type); });
            item = made.get();
            m_GraphBuffer.InsertGraphItem(std::move(made));  // the id is not listed
        }
        item->AddPacket(packet);
        if (item->GetGraph()) {
            owner = IsDrawnBeneath(item->GetType()) ? &m_GraphListOnce : &m_GraphListSecond;
            InsertGraphItem2DrawList(m_GraphBuffer.RemoveGraphItem(item));
        }
    }
    TakeUpdateRect(*item);
    // Wherever the item stands, its finish takes it to the finished list, so each finish
    // number committed is one item and the finish count stays in step with the class.
    if (h.bFinish != 1) return;
    if (std::unique_ptr<GraphItem> finished = owner->RemoveGraphItem(item))
        m_GraphListFinished.AddGraphItem(std::move(finished));
}

// Beyond the caps a begin builds no shape: the graph still takes its finish number, but a
// peer cannot make every canvas hold shapes without end.
bool CGraphManager::MayBuildShape(int type) const {
    if (GetInProgressCount() >= kMaxGraphsInProgress) return false;
    if (!IsCanvasSized(type)) return true;
    size_t canvasSized = 0;
    for (size_t i = 0; i < m_GraphListOnce.GetGraphCount(); ++i)
        if (IsCanvasSized(m_GraphListOnce.GetGraphByIndex(i)->GetType())) ++canvasSized;
    return canvasSized < kMaxCanvasSizedInProgress;
}

void CGraphManager::InsertGraphItem2DrawList(std::unique_ptr<GraphItem> item) {
    item->ShowDrawerName(m_bDisName);
    item->ShowDrawerIcon(m_bDisIcon);
    // Every type with a shape class is in one of the two sets; the second takes any other.
    if (IsDrawnBeneath(item->GetType()))
        m_GraphListOnce.InsertGraphItem(std::move(item));
    else
        m_GraphListSecond.InsertGraphItem(std::move(item));
}

std::vector<const ShGraph*> CGraphManager::GetReceivedGraphs() const {
    std::vector<const ShGraph*> graphs;
    const CGraphList<GraphItem>* lists[] = {&m_GraphListFinished, &m_GraphListOnce,
                                            &m_GraphListSecond, &m_GraphBuffer};
    for (const CGraphList<GraphItem>* list : lists)
        for (size_t i = 0; i < list->GetGraphCount(); ++i)
            if (const ShGraph* graph = list->GetGraphByIndex(i)->GetGraph())
                graphs.push_back(graph);
    return graphs;
}

bool CGraphManager::IsNextPacketTobe(std::span<const uint8_t> packet) {
    ORV_LOG(2, kLogPackets, "IsNextPacketTobe1  \n");
    const wb::ORVSB_PACKET h = HeaderOf(packet);
    bool ready =
        (m_dwLocalInterface != 0 && h.dwIpAddress == m_dwLocalInterface) || h.nPacketOrder == 0;
    if (!ready) {
        const GraphItem* item = m_GraphListOnce.GetGraphItem(h.nGraphID);
        if (!item) item = m_GraphListSecond.GetGraphItem(h.nGraphID);
        // A graph whose begin built no shape stays buffered; its finish must still be taken
        // once its earlier packets are in, or it would hold back every later commit.
        if (!item) item = m_GraphBuffer.GetGraphItem(h.nGraphID);
        if (item) {
            ORV_LOG(2, kLogPackets,
                    "IsNextPacketTobe 2 pPacket->nPacketOrder=%d,pItem->GetPacketOrder()=%d\n",
                    h.nPacketOrder, item->GetPacketOrder());
            ready = h.nPacketOrder == item->GetPacketOrder();
        }
    }
    ORV_LOG(2, kLogPackets, "IsNextPacketTobe 3 %d\n", ready);
    ORV_LOG(2, kLogOwnShapes, "IsNextPacketTobe bRet:%d, pPacket->nGraphID:%d\n", ready,
            h.nGraphID);
    return ready;
}

void CGraphManager::SetFinishNo(uint32_t finishNo) {
    m_nFinishNo = finishNo;
    m_ListFinshPacket.SetFinishNo(finishNo);
    if (m_ListFinshPacket.GetDisCardFinishPacketCount() > 0) RemoveDisGrardGraphItems();
    m_GraphListFinished.SetFinishNo(finishNo);
    // The packets that now continue the sequence are taken at once: waiting for the next
    // packet could leave them, and every later commit, hanging.
    ProcessReleasedPackets();
}

void CGraphManager::RemoveDisGrardGraphItems() {
    ORV_LOG(2, kLogPackets, "CGraphManager::RemoveDisGrardGraphItems(");
    std::vector<Packet_Info>& discarded = m_ListFinshPacket.GetDisCardPacketArray();
    m_GraphListOnce.RemoveDiscardGraphItems(discarded);
    m_GraphListSecond.RemoveDiscardGraphItems(discarded);
    m_GraphBuffer.RemoveDiscardGraphItems(discarded);
    m_ListFinshPacket.ResetDisCardPacketArray();
}

std::unique_ptr<GraphItem> CGraphManager::NewItem(uint32_t graphID, uint32_t drawerAddress) const {
    auto item = std::make_unique<GraphItem>(m_Shapes, m_szDrawerName, graphID, m_dwLocalInterface,
                                            drawerAddress);
    item->SetCanvasSize(m_csCanvas);
    return item;
}

void CGraphManager::TakeUpdateRect(GraphItem& item) {
    m_rcUpdate = gfx::unionIgnoringZero(m_rcUpdate, item.GetUpdateRect());
    item.ResetUpdateRect();
}

void CGraphManager::ShowDrawerName(bool show) {
    m_bDisName = show;
    for (CGraphList<GraphItem>* list : {&m_GraphListOnce, &m_GraphListSecond})
        for (size_t i = 0; i < list->GetGraphCount(); ++i)
            list->GetGraphByIndex(i)->ShowDrawerName(show);
}

void CGraphManager::ShowDrawerIcon(bool show) {
    m_bDisIcon = show;
    for (CGraphList<GraphItem>* list : {&m_GraphListOnce, &m_GraphListSecond})
        for (size_t i = 0; i < list->GetGraphCount(); ++i)
            list->GetGraphByIndex(i)->ShowDrawerIcon(show);
}

bool CGraphManager::IsAllItemsFinished() const {
    return m_GraphListOnce.GetGraphCount() == 0 && m_GraphListSecond.GetGraphCount() == 0 &&
           m_GraphListSelfFinish.GetGraphCount() == 0;
}

void CGraphManager::ResetAllGraphItems() {
    ORV_LOG(2, kLogPackets, "CGraphManager::ResetAllGraphItems()");
    m_GraphBuffer.FreeAllGraphItems();
    m_GraphListOnce.FreeAllGraphItems();
    m_GraphListSecond.FreeAllGraphItems();
    m_GraphListSelfFinish.FreeAllGraphItems();
    m_GraphListFinished.FreeAllGraphItems();
    m_PacketArray.clear();
}

void CGraphManager::Reset() {
    ResetAllGraphItems();
    m_bDisName = false;
    m_bDisIcon = false;
    m_nFinishNo = 0;
    m_rcUpdate = CGRectZero;
    m_dwLocalInterface = 0;
    m_szDrawerName = {};
    m_csCanvas = {};
}
