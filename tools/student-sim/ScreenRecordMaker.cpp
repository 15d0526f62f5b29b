#include "tools/student-sim/ScreenRecordMaker.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/student-sim/JpegMaker.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace simscreen {
namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// The NAL units of an Annex-B stream (3- or 4-byte start codes), without their start codes.
std::vector<std::span<const uint8_t>> SplitNalUnits(std::span<const uint8_t> stream) {
    std::vector<std::span<const uint8_t>> units;
    size_t start = SIZE_MAX;
    for (size_t i = 0; i + 3 <= stream.size();) {
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1) {
            if (start != SIZE_MAX) {
                size_t end = i;
                if (end > start && stream[end - 1] == 0) --end;
                units.push_back(stream.subspan(start, end - start));
            }
            start = i + 3;
            i += 3;
        } else {
            ++i;
        }
    }
    if (start != SIZE_MAX && start < stream.size()) units.push_back(stream.subspan(start));
    return units;
}

void AppendUnit(std::vector<uint8_t>& out, std::span<const uint8_t> unit) {
    const uint8_t startCode[4] = {0, 0, 0, 1};
    out.insert(out.end(), startCode, startCode + 4);
    out.insert(out.end(), unit.begin(), unit.end());
}

}  // namespace

std::vector<uint8_t> TestPicture(int width, int height, int bytesPerPixel, uint32_t seed) {
    std::vector<uint8_t> picture(static_cast<size_t>(width) * height * bytesPerPixel);
    uint32_t state = seed * 2654435761u + 7;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            uint8_t* pixel = &picture[(static_cast<size_t>(y) * width + x) * bytesPerPixel];
            for (int c = 0; c < bytesPerPixel; ++c) {
                const int gradient = c % 3 == 0   ? x * 255 / width
                                     : c % 3 == 1 ? y * 255 / height
                                                  : (x + y) * 127 / (width + height) + 64;
                // Gradients with a little noise, kept clear of 255 so nothing wraps.
                pixel[c] = static_cast<uint8_t>(gradient * 3 / 4 + (state >> (28 - c)) % 8 +
                                                seed * 29 % 48);
            }
        }
    }
    return picture;
}

std::vector<uint8_t> BitmapInfo(uint16_t bitCount, uint32_t compression, uint32_t redMask,
                                uint32_t greenMask, uint32_t blueMask) {
    std::vector<uint8_t> info;
    PutU32(info, 40);
    PutU32(info, 0);  // biWidth and biHeight are not read
    PutU32(info, 0);
    PutU16(info, 1);
    PutU16(info, bitCount);
    PutU32(info, compression);
    info.resize(40, 0);
    if (compression == kBiBitFields) {
        PutU32(info, redMask);
        PutU32(info, greenMask);
        PutU32(info, blueMask);
    } else if (bitCount < 9) {
        info.resize(40 + (size_t{4} << bitCount), 0);
    }
    return info;
}

std::vector<uint8_t> Deflate(std::span<const uint8_t> bytes) {
    uLongf size = compressBound(bytes.size());
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, bytes.data(), bytes.size(), 6) != Z_OK) return {};
    out.resize(size);
    return out;
}

std::vector<uint8_t> BitmapRecord(uint32_t screenWidth, uint32_t screenHeight,
                                  const screen::Rect& update, std::span<const uint8_t> info,
                                  std::span<const uint8_t> rows) {
    std::vector<uint8_t> body(info.begin(), info.end());
    body.insert(body.end(), rows.begin(), rows.end());
    return screen::BuildBitmapRecord(screen::kTagBitmap, 1, screenWidth, screenHeight, update,
                                     Deflate(body));
}

std::vector<uint8_t> JpegRecord(uint32_t screenWidth, uint32_t screenHeight,
                                const screen::Rect& update, std::span<const uint8_t> bgrRows,
                                int quality) {
    std::vector<uint8_t> body = BitmapInfo(24);
    const auto jpeg =
        EncodeJpeg(bgrRows, update.right - update.left, update.bottom - update.top, 3, quality);
    const auto packed = Deflate(jpeg);
    body.insert(body.end(), packed.begin(), packed.end());
    return screen::BuildBitmapRecord(screen::kTagJpeg, 1, screenWidth, screenHeight, update, body);
}

std::vector<uint8_t> CursorBody(uint32_t flags, int32_t x, int32_t y, const CursorImage* shape) {
    std::vector<uint8_t> body;
    PutU32(body, flags);
    PutU32(body, shape ? 1 : 0);
    PutU32(body, static_cast<uint32_t>(x));
    PutU32(body, static_cast<uint32_t>(y));
    if (shape) {
        PutU16(body, shape->hotspotX);
        PutU16(body, shape->hotspotY);
        PutU16(body, shape->width);
        PutU16(body, shape->height);
        body.insert(body.end(), {0, 0, 0, shape->bitsPerPixel});
        body.insert(body.end(), shape->andMask.begin(), shape->andMask.end());
        body.insert(body.end(), shape->colour.begin(), shape->colour.end());
    }
    return body;
}

std::vector<uint8_t> CursorRecord(uint32_t flags, int32_t x, int32_t y, const CursorImage* shape) {
    return screen::BuildCursorRecord(1, Deflate(CursorBody(flags, x, y, shape)));
}

CH264RecordMaker::~CH264RecordMaker() { Close(); }

void CH264RecordMaker::Close() {
    sws_freeContext(m_scale);
    m_scale = nullptr;
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_context);
}

bool CH264RecordMaker::Open(int width, int height, int keyInterval) {
    Close();
    av_log_set_level(AV_LOG_ERROR);  // the encoder's banner is no use to a test
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr) return false;
    m_context = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_context || !m_frame || !m_packet) return false;
    m_width = width;
    m_height = height;
    m_context->width = width;
    m_context->height = height;
    m_context->pix_fmt = AV_PIX_FMT_YUV420P;
    m_context->time_base = {1, 25};
    m_context->gop_size = keyInterval;
    m_context->max_b_frames = 0;
    m_context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;  // the parameter sets go to extradata
    av_opt_set(m_context->priv_data, "preset", "ultrafast", 0);
    av_opt_set(m_context->priv_data, "tune", "zerolatency", 0);
    av_opt_set(m_context->priv_data, "crf", "16", 0);
    if (avcodec_open2(m_context, codec, nullptr) < 0) return false;
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = width;
    m_frame->height = height;
    if (av_frame_get_buffer(m_frame, 0) < 0) return false;
    // RGBA bytes read as BGRA: red and blue change places before encoding.
    m_scale = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P,
                             SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    m_pts = 0;
    return m_scale != nullptr;
}

std::vector<uint8_t> CH264RecordMaker::ParameterRecord() const {
    std::vector<uint8_t> sets;
    if (m_context == nullptr) return sets;
    for (auto unit :
         SplitNalUnits({m_context->extradata, static_cast<size_t>(m_context->extradata_size)})) {
        const int type = unit.empty() ? 0 : unit[0] & 0x1F;
        if (type == 7 || type == 8) AppendUnit(sets, unit);
    }
    return screen::BuildH264Record(static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height),
                                   screen::FrameKind::Parameters, 0, sets);
}

std::vector<uint8_t> CH264RecordMaker::Encode(std::span<const uint8_t> rgba) {
    if (m_scale == nullptr || rgba.size() < static_cast<size_t>(m_width) * m_height * 4) return {};
    if (av_frame_make_writable(m_frame) < 0) return {};
    const uint8_t* source[1] = {rgba.data()};
    const int sourceStride[1] = {m_width * 4};
    sws_scale(m_scale, source, sourceStride, 0, m_height, m_frame->data, m_frame->linesize);
    m_frame->pts = m_pts++;
    if (avcodec_send_frame(m_context, m_frame) < 0) return {};
    if (avcodec_receive_packet(m_context, m_packet) < 0) return {};
    std::vector<uint8_t> units;
    for (auto unit : SplitNalUnits({m_packet->data, static_cast<size_t>(m_packet->size)})) {
        AppendUnit(units, unit);
    }
    const bool key = (m_packet->flags & AV_PKT_FLAG_KEY) != 0;
    av_packet_unref(m_packet);
    return screen::BuildH264Record(static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height),
                                   key ? screen::FrameKind::Key : screen::FrameKind::Other,
                                   static_cast<uint32_t>(m_pts), units);
}

}  // namespace simscreen
