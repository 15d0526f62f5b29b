// CWhiteboardStudent: what a student's whiteboard does as the teacher's announcements change,
// over a CWhiteboardClient. Each student has a board of its own with a zigzag drawn in its own
// colour. In individual drawing it sends a thumbnail of that board every few seconds (not
// while the teacher has its board open); when the teacher opens its board (while the class
// draws individually, or in the review afterwards) it sends the whole board as a canvas file,
// page and drawing; granted co-drawing on the shared board it adds one stroke to it.
//
// Made and driven on its owner's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/student-sim/WhiteboardClient.h"

class CWhiteboardStudent {
public:
    static constexpr int kPageWidth = 600;
    static constexpr int kPageHeight = 480;
    static constexpr int kThumbnailWidth = 80;
    static constexpr int kThumbnailHeight = 64;
    static constexpr double kThumbnailSeconds = 3;

    // `index` picks the colour and the zigzag.
    CWhiteboardStudent(CWhiteboardClient& client, uint32_t ownAddress, size_t index);

    // The teacher's latest announcement (state and the student it names) and this student's
    // co-draw grant, at the owner's `seconds`. Appends what it did to `journal`.
    void Follow(uint32_t state, uint32_t named, bool codraw, double seconds,
                std::vector<std::string>& journal);

    // The board as it is sent: one canvas file, white page, the drawing on a clear layer.
    std::vector<uint8_t> BoardPacket() const;
    std::vector<uint8_t> ThumbnailPng() const;
    uint32_t ColourWord() const { return m_colour; }  // 0x00BBGGRR

    size_t BoardsSent() const { return m_boardsSent; }
    size_t ThumbnailsSent() const { return m_thumbnailsSent; }

private:
    CWhiteboardClient& m_client;
    const uint32_t m_address;
    const size_t m_index;
    const uint32_t m_colour;
    uint32_t m_state = 0;
    uint32_t m_named = 0;
    bool m_codraw = false;
    bool m_codrawStrokeDrawn = false;
    double m_lastThumbnail = -1e9;
    uint32_t m_commandNo = 0;
    uint32_t m_strokes = 0;
    size_t m_boardsSent = 0;
    size_t m_thumbnailsSent = 0;
};
