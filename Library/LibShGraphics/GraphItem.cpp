#include "Library/LibShGraphics/GraphItem.h"

#include <algorithm>
#include <vector>

#include "Library/LibComm/Log.h"
#include "Library/LibComm/TextMarks.h"
#include "Library/LibWhiteboard/Compress.h"
#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"

namespace {
constexpr unsigned kLogModule = 12;  // whiteboard packets and shapes

uint32_t OrderOf(const Packet_Info& p) { return p.Word(wb::kOffPacketOrder); }

bool IsBackgroundType(uint32_t type) {
    return type == wb::ORVSB_SETBKPIC_PACKET || type == wb::ORVSB_SETBKCLR_PACKET;
}

fnd::Ref<UIColor> ColorOf(uint32_t word) {
    return UIColor::colorWithRedGreenBlueAlpha((word & 0xFF) / 255.0, ((word >> 8) & 0xFF) / 255.0,
                                               ((word >> 16) & 0xFF) / 255.0, 1.0);
}

// A name a peer's packet carries, as every peer text shows (an odd last byte is no unit).
std::string NameOf(std::span<const uint8_t> utf16le) {
    std::vector<unsigned short> units(utf16le.size() / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<unsigned short>(utf16le[2 * i] | utf16le[2 * i + 1] << 8);
    return textmarks::ShownText(units);
}

CGPoint PointOf(wb::WbPoint p) { return {static_cast<CGFloat>(p.x), static_cast<CGFloat>(p.y)}; }

// The PNG of a received picture as an image; nil when it does not inflate or decode.
fnd::Ref<UIImage> ImageOf(const wb::WbPicture& picture) {
    std::vector<uint8_t> png;
    if (wb::InflatePicture(picture, png) != wb::PictureCheck::Ok) return nullptr;
    return UIImage::imageWithData(fnd::Data(std::move(png)));
}
}  // namespace

GraphItem::GraphItem(const ShGraphFactory& shapes, const DrawerName& drawerName, uint32_t graphID,
                     uint32_t localAddress, uint32_t drawerAddress)
    : m_Shapes(shapes),
      m_dwLocalAddress(localAddress),
      m_dwDrawerAddress(drawerAddress),
      m_szDrawerName(drawerName),
      m_nGraphID(graphID) {}

GraphItem::~GraphItem() = default;

void GraphItem::AddPacket(std::span<const uint8_t> packet) {
    wb::ORVSB_PACKET h;
    if (wb::CheckPacket(packet, &h) != wb::PacketCheck::Ok || h.dwKind != wb::PT_GRAPH) return;
    m_nGraphID = h.nGraphID;
    m_nGraphNo = h.nGraphNo;
    if (h.bFinish == 1) m_nFinishNo = h.nFinishNo;

    if (m_dwLocalAddress != 0 && h.dwIpAddress == m_dwLocalAddress) {
        AddOwnPacket(h, packet);
        return;
    }
    if (IsBackgroundType(h.dwType)) {
        m_BackgroundPacket = Packet_Info(packet);
    } else {
        SortIn(Packet_Info(packet));
        DealPendingPackets();
    }
    if (!m_pGraph && h.bFinish == 1) CoverWholeCanvas();
}

void GraphItem::AddOwnPacket(const wb::ORVSB_PACKET& h, std::span<const uint8_t> packet) {
    if (m_pGraph) {
        m_pGraph->setFinish(true);
        AddShapeUpdateRect();
        if (h.dwType == wb::DATA_DELETE) m_bDeleted = true;
    } else {
        if (IsBackgroundType(h.dwType)) m_BackgroundPacket = Packet_Info(packet);
        CoverWholeCanvas();
    }
    m_HandledPackets.emplace_back(packet);
}

void GraphItem::TakeOwnShape(std::unique_ptr<ShGraph> shape, int type, uint32_t graphNo,
                             bool deleted) {
    m_pGraph = std::move(shape);
    m_nType = type;
    m_nGraphNo = graphNo;
    m_bDeleted = deleted;
}

// A packet whose order has passed is a repeat and is dropped even while later packets wait:
// kept at the front it would never come up and would stall the graph for good.
void GraphItem::SortIn(Packet_Info info) {
    const uint32_t o = OrderOf(info);
    if (o < m_nNextPacketOrder || m_PendingPackets.size() >= kMaxPendingPackets) return;
    auto at = std::lower_bound(m_PendingPackets.begin(), m_PendingPackets.end(), o,
                               [](const Packet_Info& p, uint32_t n) { return OrderOf(p) < n; });
    if (at != m_PendingPackets.end() && OrderOf(*at) == o) return;  // duplicate
    m_PendingPackets.insert(at, std::move(info));
}

void GraphItem::DealPendingPackets() {
    size_t dealt = 0;
    while (dealt < m_PendingPackets.size() &&
           OrderOf(m_PendingPackets[dealt]) == m_nNextPacketOrder) {
        Packet_Info& next = m_PendingPackets[dealt];
        wb::ORVSB_PACKET h;
        wb::ReadHeader(next.Bytes(), h);
        ApplyPacket(next.Bytes(), h);
        ++m_nNextPacketOrder;
        m_HandledPackets.push_back(std::move(next));
        ++dealt;
    }
    m_PendingPackets.erase(m_PendingPackets.begin(),
                           m_PendingPackets.begin() + static_cast<long>(dealt));
}

void GraphItem::ApplyPacket(std::span<const uint8_t> packet, const wb::ORVSB_PACKET& h) {
    switch (h.dwType) {
        case wb::DATA_BEGIN:
            ORV_LOG(2, kLogModule,
                    "**** DATA_BEGIN pPacket->nPacketNo=%d,pPacket->nPacketOrder=%d,"
                    "pPacket->nGraphID=%d\n",
                    h.nPacketNo, h.nPacketOrder, h.nGraphID);
            ApplyBegin(packet);
            return;
        case wb::DATA_MIDDLE: {
            ORV_LOG(2, kLogModule,
                    "**** DATA_MIDDLE pPacket->nPacketNo=%d,pPacket->nPacketOrder=%d,"
                    "pPacket->nGraphID=%d\n",
                    h.nPacketNo, h.nPacketOrder, h.nGraphID);
            wb::WbMiddle middle;
            if (!wb::ReadMiddle(packet, middle)) return;
            if (!m_pGraph) {
                ORV_LOG(2, kLogModule, "Error: AddMiddlePacket() m_pGraph is empty\n");
                return;
            }
            ApplyPoint(middle.action, PointOf(middle.point));
            return;
        }
        case wb::ORVSB_COMPRESS_MIDDLE_PACKET: {
            wb::WbPointBurst burst;
            if (!wb::ReadPointBurst(packet, burst)) return;
            if (!m_pGraph) {
                ORV_LOG(2, kLogModule, "Error: AddCompressMiddlePacket() m_pGraph is empty\n");
                return;
            }
            for (const wb::WbPoint& p : burst.points) ApplyPoint(burst.action, PointOf(p));
            return;
        }
        case wb::ORVSB_SETCLR_PACKET:
        case wb::ORVSB_SETWIDTH_PACKET:
        case wb::ORVSB_FINISH_PACKET:
        case wb::ORVSB_FILLTEXT_PACKET:
        case wb::ORVSB_EXPAND_EDIT_RECT:
        case wb::DATA_DELETE:
            ApplyAttribute(packet, h.dwType);
            return;
        case wb::ORVSB_INSERTPIC_PACKET_OLD:
        case wb::ORVSB_INSERTPIC_PACKET:
            ApplyPicture(packet);
            return;
        case wb::ORVSB_FLOODFILL_BMP_PACKET:
            ApplyFloodFillBitmap(packet);
            return;
        default:
            return;
    }
}

void GraphItem::ApplyBegin(std::span<const uint8_t> packet) {
    wb::WbBegin begin;
    if (m_pGraph || !wb::ReadBegin(packet, begin)) return;
    m_nType = static_cast<int>(begin.graphType);
    if (m_shapeGate && !m_shapeGate(m_nType)) {
        ORV_LOG(2, kLogModule, "GraphItem: graph %u of type %d over the cap, no shape\n",
                m_nGraphID, m_nType);
        return;
    }
    m_pGraph = m_Shapes.makeForBeginPacket(m_nType, begin.width, shg::toInt(m_csCanvas.width),
                                           shg::toInt(m_csCanvas.height));
    if (!m_pGraph) return;
    m_pGraph->setWidth(begin.width);
    m_pGraph->setColor(ColorOf(begin.color));
    SetNames(begin.ownerName);
    ApplyPoint(begin.action, PointOf(begin.point));
}

void GraphItem::ApplyPoint(uint32_t action, CGPoint point) {
    CGRect clip = CGRectZero;
    m_pGraph->addPointPointClipRectFrom(static_cast<int>(action), point, &clip, kShFromPacket);
    AddUpdateRect(clip);
}

void GraphItem::ApplyAttribute(std::span<const uint8_t> packet, uint32_t type) {
    static constexpr struct {
        uint32_t type;
        const char* missing;
    } kMissingShape[] = {
        {wb::ORVSB_SETCLR_PACKET, "Error: SetGraphColor() m_pGraph is empty\n"},
        {wb::ORVSB_SETWIDTH_PACKET, "Error: SetGraphWidth() m_pGraph is empty\n"},
        {wb::ORVSB_FINISH_PACKET, "Error: FinishGraph() m_pGraph is empty\n"},
        {wb::ORVSB_FILLTEXT_PACKET, "Error: FillTextInfo() m_pGraph is empty\n"},
        {wb::ORVSB_EXPAND_EDIT_RECT, "Error: ExpandTextRect m_pGraph is empty\n"},
        {wb::DATA_DELETE, "Error: DATA_DELETE m_pGraph is empty\n"},
    };
    if (!m_pGraph) {
        for (const auto& row : kMissingShape)
            if (row.type == type) ORV_LOG(2, kLogModule, "%s", row.missing);
        return;
    }
    switch (type) {
        case wb::ORVSB_SETCLR_PACKET: {
            uint32_t color = 0;
            if (wb::ReadSetColor(packet, color)) m_pGraph->setColor(ColorOf(color));
            break;
        }
        case wb::ORVSB_SETWIDTH_PACKET: {
            int32_t width = 0;
            if (wb::ReadSetWidth(packet, width)) m_pGraph->setWidth(width);
            break;
        }
        case wb::ORVSB_FINISH_PACKET:
            m_pGraph->finishGraph();
            break;
        case wb::ORVSB_FILLTEXT_PACKET: {
            std::span<const uint8_t> png;
            if (wb::ReadFillText(packet, png))
                m_pGraph->setTextImage(UIImage::imageWithData(fnd::Data(png.begin(), png.end())));
            break;
        }
        case wb::ORVSB_EXPAND_EDIT_RECT: {
            wb::WbRect r;
            if (wb::ReadExpandRect(packet, r))  // widened: right - left may not fit 32 bits
                m_pGraph->resetHotData(r.left, r.top,
                                       shg::toInt(static_cast<double>(r.right) - r.left),
                                       shg::toInt(static_cast<double>(r.bottom) - r.top));
            break;
        }
        case wb::DATA_DELETE:
            m_bDeleted = true;
            m_pGraph->setFinish(true);
            break;
        default:
            return;
    }
    AddShapeUpdateRect();
}

void GraphItem::ApplyPicture(std::span<const uint8_t> packet) {
    wb::WbInsertPicture picture;
    if (!wb::ReadInsertPicture(packet, picture)) return;
    if (!m_pGraph && m_shapeGate && !m_shapeGate(kPictureType)) {
        ORV_LOG(2, kLogModule, "GraphItem: picture of graph %u over the cap\n", m_nGraphID);
        return;
    }
    fnd::Ref<UIImage> image = ImageOf(picture.picture);
    if (!image) {
        ORV_LOG(2, kLogModule, "GraphItem: picture of graph %u dropped\n", m_nGraphID);
        return;
    }
    auto shape = m_Shapes.makePicture(shg::toInt(m_csCanvas.width), shg::toInt(m_csCanvas.height),
                                      std::move(image), PointOf(picture.origin));
    if (!shape) return;
    m_pGraph = std::move(shape);
    m_nType = kPictureType;
    SetNames(picture.ownerName);
    AddShapeUpdateRect();
}

void GraphItem::ApplyFloodFillBitmap(std::span<const uint8_t> packet) {
    wb::WbPicture picture;
    if (!wb::ReadFloodFillBitmap(packet, picture)) return;
    fnd::Ref<UIImage> image;
    if (picture.uncompressedLength != 0) {
        image = ImageOf(picture);
        if (!image) {
            ORV_LOG(2, kLogModule, "GraphItem: fill bitmap of graph %u dropped\n", m_nGraphID);
            return;
        }
    }
    if (!m_pGraph) {
        ORV_LOG(2, kLogModule, "Error: SetFloodFillBmpPacket() m_pGraph is empty\n");
        return;
    }
    m_pGraph->setFloodFillBitmap(std::move(image));
    AddShapeUpdateRect();
}

void GraphItem::SetNames(const wb::OwnerName& ownerName) {
    m_pGraph->setOwnerIP(m_dwDrawerAddress);
    m_pGraph->setDrawerIP(m_dwLocalAddress);
    m_pGraph->setDrawerName(textmarks::ShownText(m_szDrawerName));
    m_pGraph->setOwnerName(NameOf(ownerName));
}

void GraphItem::AddShapeUpdateRect() { AddUpdateRect(m_pGraph->getUpdateRect()); }

void GraphItem::AddUpdateRect(CGRect rect) {
    m_rcUpdate = gfx::unionIgnoringZero(m_rcUpdate, rect);
}

void GraphItem::ShowDrawerName(bool show) {
    if (m_pGraph) m_pGraph->showDrawerName(show);
}

void GraphItem::ShowDrawerIcon(bool show) {
    if (m_pGraph) m_pGraph->showDrawerIcon(show);
}

void GraphItem::SetCanvasSize(CGSize size) {
    m_csCanvas = size;
    if (m_pGraph) m_pGraph->setCanvasSize(size);
}
