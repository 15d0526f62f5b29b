#include "Platform/Media/SoundDecoder.h"

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace media {

namespace {

// The containers and codecs our sounds come in; FFmpeg's many others are never probed.
constexpr const char* kFormats = "mp3,mov,mp4,m4a,aac";
constexpr const char* kCodecs = "mp3,mp3float,aac,aac_fixed";
constexpr int kIoBufferBytes = 4096;
// A decoded sound may end this many output frames before the declared duration (codec
// priming and rounding); more means the file was cut short.
constexpr int64_t kDurationSlackFrames = 2048;

// Reads from the caller's span; never past its end.
struct MemoryReader {
    std::span<const uint8_t> bytes;
    size_t pos = 0;

    static int read(void* opaque, uint8_t* buffer, int size) {
        auto* self = static_cast<MemoryReader*>(opaque);
        const size_t left = self->bytes.size() - self->pos;
        const size_t n = std::min(left, static_cast<size_t>(std::max(size, 0)));
        if (n == 0) return AVERROR_EOF;
        std::memcpy(buffer, self->bytes.data() + self->pos, n);
        self->pos += n;
        return static_cast<int>(n);
    }
    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<MemoryReader*>(opaque);
        const auto size = static_cast<int64_t>(self->bytes.size());
        if (whence & AVSEEK_SIZE) return size;
        int64_t base = 0;
        switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET:
                base = 0;
                break;
            case SEEK_CUR:
                base = static_cast<int64_t>(self->pos);
                break;
            case SEEK_END:
                base = size;
                break;
            default:
                return AVERROR(EINVAL);
        }
        if (offset < -base || offset > size - base) return AVERROR(EINVAL);
        self->pos = static_cast<size_t>(base + offset);
        return base + offset;
    }
};

// Owners of FFmpeg's objects, so every exit frees them.
struct IoFree {
    void operator()(AVIOContext* io) const {
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct FormatFree {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

class Decoder {
public:
    explicit Decoder(std::span<const uint8_t> bytes) : m_reader{bytes} {}

    SoundError run(DecodedSound& out) {
        if (SoundError e = open(); e != SoundError::None) return e;
        std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
        std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
        if (!packet || !frame) return SoundError::Undecodable;
        while (av_read_frame(m_format.get(), packet.get()) >= 0) {
            const bool ours = packet->stream_index == m_stream;
            const int sent = ours ? avcodec_send_packet(m_codec.get(), packet.get()) : 0;
            av_packet_unref(packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN)) continue;  // a damaged frame is skipped
            if (SoundError e = drain(frame.get()); e != SoundError::None) return e;
        }
        avcodec_send_packet(m_codec.get(), nullptr);
        if (SoundError e = drain(frame.get()); e != SoundError::None) return e;
        if (SoundError e = convert(nullptr); e != SoundError::None) return e;
        if (m_samples.empty()) return SoundError::Undecodable;
        if (cutShort()) return SoundError::Truncated;
        out.samples = std::move(m_samples);
        return SoundError::None;
    }

private:
    SoundError open() {
        AVFormatContext* format = avformat_alloc_context();
        if (!format) return SoundError::Undecodable;
        auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
        m_io.reset(avio_alloc_context(buffer, kIoBufferBytes, 0, &m_reader, &MemoryReader::read,
                                      nullptr, &MemoryReader::seek));
        if (!buffer || !m_io) {
            if (!m_io) av_free(buffer);
            avformat_free_context(format);
            return SoundError::Undecodable;
        }
        format->pb = m_io.get();
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        format->format_whitelist = av_strdup(kFormats);
        format->codec_whitelist = av_strdup(kCodecs);
        if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0)
            return SoundError::NotSound;  // the context is freed on failure
        m_format.reset(format);
        if (avformat_find_stream_info(format, nullptr) < 0) return SoundError::NotSound;
        const AVCodec* codec = nullptr;
        m_stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec) return SoundError::NotSound;
        m_codec.reset(avcodec_alloc_context3(codec));
        if (!m_codec) return SoundError::Undecodable;
        if (avcodec_parameters_to_context(m_codec.get(), format->streams[m_stream]->codecpar) < 0)
            return SoundError::Undecodable;
        m_codec->codec_whitelist = av_strdup(kCodecs);
        if (avcodec_open2(m_codec.get(), codec, nullptr) < 0) return SoundError::Undecodable;
        return SoundError::None;
    }

    SoundError drain(AVFrame* frame) {
        while (avcodec_receive_frame(m_codec.get(), frame) >= 0) {
            const SoundError e = convert(frame);
            av_frame_unref(frame);
            if (e != SoundError::None) return e;
        }
        return SoundError::None;
    }

    // Resamples one decoded frame (or, with none, what the resampler still holds).
    SoundError convert(const AVFrame* frame) {
        if (frame && !m_swr && !makeResampler(frame)) return SoundError::Undecodable;
        if (!m_swr) return SoundError::None;
        const int inSamples = frame ? frame->nb_samples : 0;
        const int room = swr_get_out_samples(m_swr.get(), inSamples);
        if (room < 0) return SoundError::Undecodable;
        if (m_samples.size() + static_cast<size_t>(room) * DecodedSound::kChannels >
            kMaxDecodedSamples)
            return SoundError::TooLong;
        const size_t at = m_samples.size();
        m_samples.resize(at + static_cast<size_t>(room) * DecodedSound::kChannels);
        uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(m_samples.data() + at)};
        const int made = swr_convert(
            m_swr.get(), outPlanes, room,
            frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inSamples);
        if (made < 0) return SoundError::Undecodable;
        m_samples.resize(at + static_cast<size_t>(made) * DecodedSound::kChannels);
        return SoundError::None;
    }

    bool makeResampler(const AVFrame* frame) {
        AVChannelLayout in{};
        if (av_channel_layout_copy(&in, &frame->ch_layout) < 0 || in.nb_channels <= 0) return false;
        if (in.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&in, in.nb_channels);
        AVChannelLayout stereo{};
        av_channel_layout_default(&stereo, DecodedSound::kChannels);
        SwrContext* swr = nullptr;
        const int made = swr_alloc_set_opts2(
            &swr, &stereo, AV_SAMPLE_FMT_S16, DecodedSound::kSampleRate, &in,
            static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&stereo);
        if (made < 0 || !swr || frame->sample_rate <= 0 || swr_init(swr) < 0) {
            swr_free(&swr);
            return false;
        }
        m_swr.reset(swr);
        return true;
    }

    // The container's declared length, in output frames, against what was decoded.
    bool cutShort() const {
        // A length guessed from the bit rate is no promise.
        if (m_format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) return false;
        const AVStream* stream = m_format->streams[m_stream];
        if (stream->duration <= 0 || stream->time_base.den <= 0) return false;
        const int64_t declared = av_rescale_q(stream->duration, stream->time_base,
                                              AVRational{1, DecodedSound::kSampleRate});
        const auto decoded = static_cast<int64_t>(m_samples.size() / DecodedSound::kChannels);
        return decoded + kDurationSlackFrames < declared;
    }

    MemoryReader m_reader;
    std::unique_ptr<AVIOContext, IoFree> m_io;
    std::unique_ptr<AVFormatContext, FormatFree> m_format;
    std::unique_ptr<AVCodecContext, CodecFree> m_codec;
    std::unique_ptr<SwrContext, SwrFree> m_swr;
    int m_stream = -1;
    std::vector<int16_t> m_samples;
};

}  // namespace

const char* soundErrorName(SoundError e) {
    switch (e) {
        case SoundError::None:
            return "none";
        case SoundError::Empty:
            return "empty file";
        case SoundError::TooLarge:
            return "file too large";
        case SoundError::NotSound:
            return "not a sound file";
        case SoundError::Undecodable:
            return "cannot be decoded";
        case SoundError::Truncated:
            return "cut short";
        case SoundError::TooLong:
            return "too long";
    }
    return "unknown";
}

SoundError decodeSound(std::span<const uint8_t> bytes, DecodedSound& out) {
    if (bytes.empty()) return SoundError::Empty;
    if (bytes.size() > kMaxSoundFileBytes) return SoundError::TooLarge;
    av_log_set_level(AV_LOG_QUIET);  // refusals are reported by our callers, once
    Decoder decoder(bytes);
    return decoder.run(out);
}

}  // namespace media
