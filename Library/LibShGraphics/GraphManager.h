// CGraphManager: the graph model of one canvas. Turns received graphics packets into shapes,
// shows shapes in progress live, and commits finished shapes into the persistent layers
// strictly in the class-wide finish order (nFinishNo), so every canvas stacks its shapes
// identically whatever order the packets arrive in. The canvas's own shapes are shown at once
// from a list of their own and committed when the echo of their finish packet comes up.
//
// Held by value by its canvas and used only by it, on the main thread. The finish-order list
// calls IsNextPacketTobe synchronously from inside PutFrame.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Library/LibShGraphics/FinishGraphList.h"
#include "Library/LibShGraphics/GraphItem.h"
#include "Library/LibShGraphics/GraphManagerDelegate.h"
#include "Library/LibShGraphics/ShGraphFactory.h"
#include "Library/LibWhiteboard/GraphList.h"
#include "Library/LibWhiteboard/ListFinishPackets.h"

class CGraphManager : public CListFinishPackets::ICallback {
public:
    // `shapes` makes the received shapes and must outlive the manager.
    explicit CGraphManager(const ShGraphFactory& shapes);
    ~CGraphManager() override;
    CGraphManager(const CGraphManager&) = delete;
    CGraphManager& operator=(const CGraphManager&) = delete;

    // The canvas; not owned, it outlives the manager. Null sends nothing.
    void SetDelegate(GraphManagerDelegate* delegate) { m_pCallBack = delegate; }
    void SetLocalInterFace(uint32_t address) { m_dwLocalInterface = address; }
    void SetDrawerName(const DrawerName& name) { m_szDrawerName = name; }
    const DrawerName& GetDrawerName() const { return m_szDrawerName; }
    void SetCanvasSize(CGSize size);

    // One received packet; `packet` must hold it whole (its nPacketSize counts). A packet that
    // fails the envelope check, or is not a graphics packet, is dropped and counted; so is one
    // that would open a shape beyond kMaxBufferedGraphs still waiting for their begin packets.
    static constexpr size_t kMaxBufferedGraphs = 1024;
    // Received shapes in progress; a begin beyond these builds no shape (the graph is still
    // committed in its turn, as nothing). Sprays hold a canvas-sized buffer each.
    static constexpr size_t kMaxGraphsInProgress = 256;
    static constexpr size_t kMaxCanvasSizedInProgress = 8;
    void PutFrame(std::span<const uint8_t> packet);
    CGRect GetUpdateRect() const { return m_rcUpdate; }
    void ResetUpdateRect() { m_rcUpdate = CGRectZero; }

    // Commits the finished items into the persistent layers (then frees them), and paints the
    // shapes in progress and the own shapes awaiting their echo into the current frame.
    void DrawGraphics(CGContext* fixedContext, CGContext* foreContext, CGContext* backContext,
                      CGContext* currentContext, CGLayer* fixedLayer, CGLayer* foreLayer,
                      CGLayer* backLayer, CGRect clip);
    // Commits the finished items now, as the next redraw would: a picture of the layers taken
    // after it shows every graph below GetFinishNo().
    void CommitFinished(CGContext* fixedContext, CGContext* foreContext, CGContext* backContext,
                        CGLayer* fixedLayer, CGLayer* foreLayer, CGLayer* backLayer, CGRect clip);
    // Graphs the class has numbered that this canvas cannot commit yet: its own awaiting the
    // echo of their finish, or finish packets held until an earlier number comes.
    bool HasFinishesInFlight() const {
        return m_GraphListSelfFinish.GetGraphCount() > 0 || m_ListFinshPacket.GetPendingCount() > 0;
    }

    // A shape the local user finished; `deleted` for one the canvas dropped, whose echo then
    // consumes its finish number without drawing.
    void InsertSelfGraph2GraphList(std::unique_ptr<ShGraph> shape, int type, uint32_t graphNo,
                                   bool deleted);
    void ShowDrawerName(bool show);
    void ShowDrawerIcon(bool show);

    void SetFinishNo(uint32_t finishNo);
    uint32_t GetFinishNo() const { return m_nFinishNo; }
    void DiscardFinishedItems();
    // Every kept packet of the finished, once, second and buffer items; the pointers
    // stay valid only until the items change.
    const std::vector<const Packet_Info*>& GetFeedBackPacketArray();
    bool IsAllItemsFinished() const;
    void ResetAllGraphItems();
    void ResetListFinsh() { m_ListFinshPacket.ResetAll(); }
    // The own shapes awaiting their echo are no longer shown; each echo still takes its
    // finish number, without drawing.
    void ResetSelfFinish();
    void Reset();

    bool IsNextPacketTobe(std::span<const uint8_t> packet) override;

    // For tests and diagnostics.
    size_t GetDroppedPacketCount() const { return m_nDroppedPackets; }
    size_t GetInProgressCount() const {
        return m_GraphListOnce.GetGraphCount() + m_GraphListSecond.GetGraphCount();
    }
    size_t GetBufferedCount() const { return m_GraphBuffer.GetGraphCount(); }
    size_t GetSelfFinishCount() const { return m_GraphListSelfFinish.GetGraphCount(); }
    size_t GetFinishedCount() const { return m_GraphListFinished.GetGraphCount(); }
    // The shapes of the received items held: finished, in progress, then buffered.
    std::vector<const ShGraph*> GetReceivedGraphs() const;

private:
    void ProcessReleasedPackets();
    void ProcessPacket(std::span<const uint8_t> packet);
    void ProcessOwnEcho(std::span<const uint8_t> packet, const wb::ORVSB_PACKET& h);
    void ProcessSpecialGraph(std::span<const uint8_t> packet, const wb::ORVSB_PACKET& h);
    void ProcessNormalGraph(std::span<const uint8_t> packet, const wb::ORVSB_PACKET& h);
    void InsertGraphItem2DrawList(std::unique_ptr<GraphItem> item);
    bool MayBuildShape(int type) const;
    void RemoveDisGrardGraphItems();
    std::unique_ptr<GraphItem> NewItem(uint32_t graphID, uint32_t drawerAddress) const;
    void TakeUpdateRect(GraphItem& item);

    struct Layers {  // the arguments of the shapes' layered draw
        CGContext *fixedContext, *foreContext, *backContext, *currentContext;
        CGLayer *fixedLayer, *foreLayer, *backLayer;
        CGRect clip;
        void Draw(ShGraph& shape) const;
    };
    void DrawFinishGraphlist(const Layers& layers);
    void Commit(const Layers& layers);
    void DrawGraphList(const CGraphList<GraphItem>& list, const Layers& layers);
    void DrawSelfFinishGraphlist(const Layers& layers);
    void SendFloodFillExBitmap(const GraphItem& item);
    void AppendPacketArray(const GraphItem& item);

    const ShGraphFactory& m_Shapes;
    bool m_bDisName = false;
    bool m_bDisIcon = false;
    bool m_bTeacher = false;  // handed to every received item; never changes here
    uint32_t m_nFinishNo = 0;
    CGRect m_rcUpdate = CGRectZero;
    uint32_t m_dwLocalInterface = 0;
    DrawerName m_szDrawerName{};
    CGSize m_csCanvas;
    CGraphList<GraphItem> m_GraphListOnce;    // fills and spray in progress (45, 49, 55)
    CGraphList<GraphItem> m_GraphListSecond;  // every other shape in progress
    CGraphList<GraphItem> m_GraphBuffer;      // no shape yet, by nGraphID
    CGraphList<GraphItem> m_GraphListSelfFinish;
    CFinishGraphList m_GraphListFinished;
    std::vector<const Packet_Info*> m_PacketArray;  // borrowed from the items
    CListFinishPackets m_ListFinshPacket;
    GraphManagerDelegate* m_pCallBack = nullptr;
    size_t m_nDroppedPackets = 0;
};
