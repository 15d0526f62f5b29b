// CTeacherGraphIds: gives the teacher's own packets their sender address, graph id and
// finish number before they are queued: from the class counters, or from a separate pair
// while the teacher comments on one student's board (whiteboard state 10), whose graphs are
// counted apart from the class board's. Packets already numbered pass untouched.
//
// Owned by the whiteboard server. Main thread only.
#pragma once

#include <cstdint>
#include <span>

#include "Library/LibWhiteboard/WhiteboardCounters.h"

class CTeacherGraphIds {
public:
    static constexpr uint32_t kCommentState = 10;

    // False, with nothing changed, for bytes shorter than a header.
    bool Assign(std::span<uint8_t> packet, uint32_t localAddress, uint32_t whiteboardState);

    // The class pair, also used by the student handlers that renumber co-drawn packets.
    CWhiteboardCounters& ClassCounters() { return m_class; }
    CWhiteboardCounters& CommentCounters() { return m_comment; }
    uint32_t CurrentGraphID() const { return m_currentGraphID; }
    void ResetCurrentGraphID() { m_currentGraphID = 0; }

private:
    CWhiteboardCounters m_class;
    CWhiteboardCounters m_comment;
    uint32_t m_currentGraphID = 0;
};
