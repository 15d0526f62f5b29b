#include "Library/LibScreenVideo/NetMovieServiceFrame.h"

NetMovieServiceFrame* NetMovieServiceFrame::initWithBufferSize(const uint8_t* buffer,
                                                               int32_t size) {
    if (buffer != nullptr && size > 0) {
        m_frame.assign(buffer, buffer + size);
    } else {
        m_frame.clear();
    }
    return this;
}
