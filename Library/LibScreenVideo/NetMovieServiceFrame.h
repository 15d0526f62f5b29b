// One received movie frame kept with the position fields its sender gave. The fields beside
// the bytes are stored for the user and never interpreted. Nothing in the running console
// makes one. Plain value; one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

class NetMovieServiceFrame {
public:
    // Copies `size` bytes; a null buffer or a size below 1 keeps none.
    NetMovieServiceFrame* initWithBufferSize(const uint8_t* buffer, int32_t size);

    const uint8_t* pbFrame() const { return m_frame.empty() ? nullptr : m_frame.data(); }
    int32_t size() const { return static_cast<int32_t>(m_frame.size()); }
    int32_t cbFrame() const { return m_cbFrame; }
    void setCbFrame(int32_t cbFrame) { m_cbFrame = cbFrame; }
    int32_t x() const { return m_x; }
    void setX(int32_t x) { m_x = x; }
    int32_t y() const { return m_y; }
    void setY(int32_t y) { m_y = y; }

private:
    std::vector<uint8_t> m_frame;
    int32_t m_cbFrame = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
};
