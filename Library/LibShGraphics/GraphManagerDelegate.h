// GraphManagerDelegate: what the graph manager asks of its canvas while committing shapes.
// Every operation is optional (does nothing unless overridden). Called on the main thread,
// from inside CGraphManager::DrawGraphics.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/Graphics/Graphics.h"

class GraphManagerDelegate {
public:
    virtual ~GraphManagerDelegate() = default;

    // A committed item was taken from the finished list.
    virtual void SetCanvasHasDraw() {}
    // An own extended flood fill was committed.
    virtual void StartNextFloodFill() {}
    // An own region selection with a formed bitmap was committed.
    virtual void InsertPicturePosition(UIImage* /*image*/, CGPoint /*position*/) {}
    // An own region selection without a bitmap was committed.
    virtual void ResetToRgnSelection() {}
    // A committed background colour or picture: the payload after the 52-byte header.
    virtual void SetBkColorByPacket(std::span<const uint8_t> /*payload*/) {}
    virtual void SetBkPicByPacket(std::span<const uint8_t> /*payload*/) {}
    // An own extended flood fill formed its bitmap (nil when it filled nothing): send it.
    virtual void sendFloodFillExBitmapGraphNo(UIImage* /*image*/, int /*graphNo*/) {}
};
