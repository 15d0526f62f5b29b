#include "Platform/UIKit/Services/AVAsset.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace {

// The movie containers the cloud disk holds; FFmpeg's other demuxers (playlists, concat,
// image pipes) are never tried.
constexpr const char* kFormats = "mov,mp4,m4a,matroska,webm,avi,mpegts,mpeg,flv,asf,ogg";
constexpr int kIoBufferBytes = 4096;
// Containers without a header announce their streams with their packets: this many are read
// at most before the asset is taken as it stands.
constexpr int kMaxProbePackets = 64;
constexpr const char* kFileScheme = "file://";

// Our reader over the open file: the demuxer sees bytes and nothing else.
struct FileReader {
    int fd = -1;

    static int read(void* opaque, uint8_t* buffer, int size) {
        const ssize_t n = ::read(static_cast<FileReader*>(opaque)->fd, buffer, size);
        return n > 0 ? static_cast<int>(n) : AVERROR_EOF;
    }
    static int64_t seek(void* opaque, int64_t offset, int whence) {
        const int fd = static_cast<FileReader*>(opaque)->fd;
        if (whence & AVSEEK_SIZE) {
            const off_t here = lseek(fd, 0, SEEK_CUR);
            const off_t end = lseek(fd, 0, SEEK_END);
            lseek(fd, here, SEEK_SET);
            return end;
        }
        return lseek(fd, offset, whence & ~AVSEEK_FORCE);
    }
};

struct FdCloser {
    void operator()(const int* fd) const {
        if (*fd >= 0) close(*fd);
    }
};

struct IoFree {
    void operator()(AVIOContext* io) const {
        if (!io) return;
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

struct FormatClose {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};

const char* mediaTypeOf(const AVStream* stream) {
    // A cover picture inside a sound file is not a video track.
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) return nullptr;
    switch (stream->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            return AVMediaTypeVideo;
        case AVMEDIA_TYPE_AUDIO:
            return AVMediaTypeAudio;
        default:
            return nullptr;
    }
}

}  // namespace

fnd::Ref<AVAsset> AVAsset::assetWithURL(const std::string& url) {
    auto asset = fnd::make<AVAsset>();
    if (url.rfind(kFileScheme, 0) == 0) {
        asset->probe(url.substr(std::char_traits<char>::length(kFileScheme)));
    } else if (url.find("://") == std::string::npos) {
        asset->probe(url);
    }
    return asset;
}

std::vector<fnd::Ref<AVAssetTrack>> AVAsset::tracksWithMediaType(
    const std::string& mediaType) const {
    std::vector<fnd::Ref<AVAssetTrack>> out;
    for (const auto& track : m_tracks) {
        if (track->mediaType() == mediaType) out.push_back(track);
    }
    return out;
}

void AVAsset::probe(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::unique_ptr<int, FdCloser> closer(&fd);
    if (fd < 0) return;
    FileReader reader{fd};
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
    if (!buffer) return;
    std::unique_ptr<AVIOContext, IoFree> io(avio_alloc_context(
        buffer, kIoBufferBytes, 0, &reader, &FileReader::read, nullptr, &FileReader::seek));
    if (!io) {
        av_free(buffer);
        return;
    }
    AVFormatContext* format = avformat_alloc_context();
    if (!format) return;
    format->pb = io.get();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->format_whitelist = av_strdup(kFormats);
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) return;  // freed on failure
    std::unique_ptr<AVFormatContext, FormatClose> opened(format);
    if (format->ctx_flags & AVFMTCTX_NOHEADER) {
        AVPacket* packet = av_packet_alloc();
        for (int i = 0; packet && i < kMaxProbePackets && av_read_frame(format, packet) >= 0; ++i) {
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const char* type = mediaTypeOf(format->streams[i]);
        if (!type) continue;
        auto track = fnd::make<AVAssetTrack>();
        track->m_mediaType = type;
        track->m_trackID = static_cast<int32_t>(i + 1);
        m_tracks.push_back(track);
    }
}
