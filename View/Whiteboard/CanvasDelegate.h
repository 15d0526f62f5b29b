// CanvasDelegate: the owner of a drawing canvas, which sends its packets and stores its pages.
// Held weakly by the canvas; every call comes on the main thread. All but the two senders are
// optional: the defaults do nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Foundation/Image.h"

class CanvasDelegate {
public:
    virtual ~CanvasDelegate() = default;
    // Copies the bytes before returning.
    virtual void SendDataSize(const uint8_t* data, size_t size) = 0;
    virtual void SendCommandSize(const uint8_t* data, size_t size) = 0;
    virtual void canvasHasReady(int /*canvasId*/) {}
    // Stores the page as the record with that index (-1: a new one); returns the record's index.
    virtual int saveCanvasWithRcordForeImageBkImage(int record, UIImage* /*fore*/,
                                                    UIImage* /*back*/) {
        return record;
    }
    virtual void resetGlobalPacketNo() {}
    virtual void restore2NormalPen() {}
};
