#include "tools/student-sim/WhiteboardStudent.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "Library/LibCommChannel/CommunicationLayer.h"
#include "Library/LibWhiteboard/Compress.h"
#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"
#include "Library/LibWhiteboard/WhiteboardOptionPackets.h"

namespace {

enum State : uint32_t {
    kShared = 1,
    kFreeDraw = 2,
    kFreeDrawDetail = 3,
    kDemo = 4,
    kEndedDetail = 9,
};
constexpr int kPencil = 17;
constexpr int kStrokeWidth = 5;
constexpr uint32_t kTouch = 1, kLift = 2, kMove = 5;  // the points' actions

// 0x00BBGGRR; none near the teacher's red pen.
constexpr std::array<uint32_t, 6> kColours{0xC06000, 0x00A000, 0x8000A0,
                                           0x0080E0, 0x606000, 0x404040};

// RGBA pixels, rows top to bottom.
struct Raster {
    int width, height;
    std::vector<uint8_t> rgba;
    Raster(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
    void Dot(int cx, int cy, int radius, uint32_t colourWord) {
        for (int y = std::max(0, cy - radius); y <= std::min(height - 1, cy + radius); ++y)
            for (int x = std::max(0, cx - radius); x <= std::min(width - 1, cx + radius); ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
                uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
                p[0] = colourWord & 0xFF;
                p[1] = (colourWord >> 8) & 0xFF;
                p[2] = (colourWord >> 16) & 0xFF;
                p[3] = 0xFF;
            }
    }
    void Line(wb::WbPoint a, wb::WbPoint b, int radius, uint32_t colourWord, double scale) {
        const double length = std::hypot(b.x - a.x, b.y - a.y) * scale;
        const int steps = std::max(1, int(length));
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            Dot(int(std::lround((a.x + (b.x - a.x) * t) * scale)),
                int(std::lround((a.y + (b.y - a.y) * t) * scale)), radius, colourWord);
        }
    }
    void Fill(uint32_t colourWord) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
                p[0] = colourWord & 0xFF;
                p[1] = (colourWord >> 8) & 0xFF;
                p[2] = (colourWord >> 16) & 0xFF;
                p[3] = 0xFF;
            }
    }
};

void PutBig(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    PutBig(png, uint32_t(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBig(png, uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

// An 8-bit RGBA PNG, every row unfiltered.
std::vector<uint8_t> EncodePng(const Raster& r) {
    std::vector<uint8_t> rows;
    rows.reserve((size_t(r.width) * 4 + 1) * size_t(r.height));
    for (int y = 0; y < r.height; ++y) {
        rows.push_back(0);
        const auto from = r.rgba.begin() + std::ptrdiff_t(size_t(y) * size_t(r.width) * 4);
        rows.insert(rows.end(), from, from + r.width * 4);
    }
    uLongf packed = compressBound(uLong(rows.size()));
    std::vector<uint8_t> idat(packed);
    if (compress2(idat.data(), &packed, rows.data(), uLong(rows.size()), 6) != Z_OK) return {};
    idat.resize(packed);
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBig(header, uint32_t(r.width));
    PutBig(header, uint32_t(r.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", idat);
    Chunk(png, "IEND", {});
    return png;
}

// The student's zigzag, page points; each student's sits a little lower than the last.
std::vector<wb::WbPoint> Zigzag(size_t index) {
    const int top = 120 + int(index % 6) * 40;
    std::vector<wb::WbPoint> points;
    for (int i = 0; i < 6; ++i) points.push_back({100 + i * 80, top + (i % 2) * 100});
    return points;
}

Raster Drawing(size_t index, uint32_t colour, double scale) {
    Raster r(int(std::lround(CWhiteboardStudent::kPageWidth * scale)),
             int(std::lround(CWhiteboardStudent::kPageHeight * scale)));
    const auto points = Zigzag(index);
    const int radius = std::max(1, int(std::lround(kStrokeWidth * scale)));
    for (size_t i = 1; i < points.size(); ++i)
        r.Line(points[i - 1], points[i], radius, colour, scale);
    return r;
}

}  // namespace

CWhiteboardStudent::CWhiteboardStudent(CWhiteboardClient& client, uint32_t ownAddress, size_t index)
    : m_client(client),
      m_address(ownAddress),
      m_index(index),
      m_colour(kColours[index % kColours.size()]) {}

std::vector<uint8_t> CWhiteboardStudent::BoardPacket() const {
    Raster page(kPageWidth, kPageHeight);
    page.Fill(0xFFFFFF);
    const std::vector<uint8_t> back = EncodePng(page);
    const std::vector<uint8_t> fore = EncodePng(Drawing(m_index, m_colour, 1.0));
    std::vector<uint8_t> storedBack, storedFore;
    wb::WbCanvasFile file;
    file.commandNo = m_commandNo;
    file.background = wb::StorePicture(back, storedBack);
    file.foreground = wb::StorePicture(fore, storedFore);
    wb::ORVSB_PACKET h;
    h.dwKind = wb::PT_OPTION;
    h.dwCanvasId = wb::ORV_CANVAS_ID_CODRAW;
    h.dwIpAddress = m_address;
    return wb::MakeCanvasFile(h, file);
}

std::vector<uint8_t> CWhiteboardStudent::ThumbnailPng() const {
    const double scale = double(kThumbnailWidth) / kPageWidth;
    Raster thumbnail(kThumbnailWidth, kThumbnailHeight);
    thumbnail.Fill(0xFFFFFF);
    const Raster drawing = Drawing(m_index, m_colour, scale);
    for (size_t i = 0; i + 3 < drawing.rgba.size() && i + 3 < thumbnail.rgba.size(); i += 4)
        if (drawing.rgba[i + 3]) std::copy_n(&drawing.rgba[i], 4, &thumbnail.rgba[i]);
    return EncodePng(thumbnail);
}

void CWhiteboardStudent::Follow(uint32_t state, uint32_t named, bool codraw, double seconds,
                                std::vector<std::string>& journal) {
    const bool changed = state != m_state || named != m_named || codraw != m_codraw;
    if (changed) m_client.SetAnnouncedState(state, named, codraw);
    const bool opened = (state == kFreeDrawDetail || state == kEndedDetail) && named == m_address;
    const bool wasOpened =
        (m_state == kFreeDrawDetail || m_state == kEndedDetail) && m_named == m_address;
    m_state = state;
    m_named = named;
    m_codraw = codraw;

    // Opened by the teacher: the whole board, once per opening.
    if (opened && !wasOpened) {
        ++m_commandNo;
        if (m_client.Draw({BoardPacket()})) {
            ++m_boardsSent;
            journal.push_back("sent its whiteboard to the teacher");
        }
    }
    const bool drawingAlone = state == kFreeDraw || state == kFreeDrawDetail || state == kDemo;
    // While its own board is open the teacher follows the board itself; a thumbnail would only
    // take a number from the stream the teacher is reading.
    const bool shown = (state == kFreeDrawDetail || state == kDemo) && named == m_address;
    if (drawingAlone && !shown && seconds - m_lastThumbnail >= kThumbnailSeconds) {
        m_lastThumbnail = seconds;
        if (m_client.SendThumbnail(ThumbnailPng())) ++m_thumbnailsSent;
    }
    if (!drawingAlone) m_lastThumbnail = -1e9;  // the next individual drawing shows at once

    // Granted co-drawing on the shared board: one stroke of its own, once.
    if (state == kShared && codraw && !m_codrawStrokeDrawn) {
        std::vector<std::vector<uint8_t>> stroke;
        const auto points = Zigzag(m_index + 3);
        wb::ORVSB_PACKET h;
        h.dwKind = wb::PT_GRAPH;
        h.dwCanvasId = wb::ORV_CANVAS_ID_CODRAW;
        h.dwIpAddress = m_address;
        h.nGraphNo = ++m_strokes;
        wb::WbBegin begin;
        begin.graphType = kPencil;
        begin.action = kTouch;
        begin.width = kStrokeWidth;
        begin.color = m_colour;
        begin.point = points.front();
        stroke.push_back(wb::MakeBegin(h, begin));
        for (size_t i = 1; i < points.size(); ++i) {
            const bool last = i + 1 == points.size();
            h.nPacketOrder = uint32_t(i);
            h.bFinish = last ? 1 : 0;
            stroke.push_back(wb::MakeMiddle(h, {points[i], last ? kLift : kMove}));
        }
        if (m_client.Draw(std::move(stroke))) {
            m_codrawStrokeDrawn = true;
            journal.push_back("drew on the shared whiteboard");
        }
    }
    if (!codraw) m_codrawStrokeDrawn = false;
}
