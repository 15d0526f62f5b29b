#include "Library/LibWhiteboard/TeacherGraphIds.h"

#include "Library/LibComm/Log.h"
#include "Library/LibWhiteboard/WhiteboardPacket.h"

namespace {
constexpr unsigned kLogModule = 12;  // whiteboard engine
}

bool CTeacherGraphIds::Assign(std::span<uint8_t> packet, uint32_t localAddress,
                              uint32_t whiteboardState) {
    if (packet.size() < wb::kHeaderSize) return false;
    if (wb::GetWord(packet, wb::kOffNumbered) != 0) return true;
    wb::PutWord(packet, wb::kOffIpAddress, localAddress);
    if (wb::GetWord(packet, wb::kOffKind) != wb::PT_GRAPH) return true;
    CWhiteboardCounters& counters = whiteboardState == kCommentState ? m_comment : m_class;
    if (wb::IsGraphStartType(wb::GetWord(packet, wb::kOffType)))
        m_currentGraphID = counters.NextGraphID();
    wb::PutWord(packet, wb::kOffGraphID, m_currentGraphID);
    if (wb::GetWord(packet, wb::kOffFinish) != 0) {
        const uint32_t finishNo = counters.NextFinishNo();
        wb::PutWord(packet, wb::kOffFinishNo, finishNo);
        ORV_LOG(2, kLogModule, "############ AddGraphIDToPacket g_nFinishNo=%d GraphNo=%d",
                static_cast<int>(finishNo), static_cast<int>(m_currentGraphID));
    }
    return true;
}
