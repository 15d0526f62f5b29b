#include <fcntl.h>
#include <unistd.h>

#include "Platform/UIKit/Services/MovieFile_p.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace uik::detail {

namespace {

// The movie containers the cloud disk and the photo folder hold; FFmpeg's other demuxers
// (playlists, concat, image pipes) are never tried.
constexpr const char* kFormats = "mov,mp4,m4a,matroska,webm,avi,mpegts,mpeg,flv,asf,ogg";
constexpr int kIoBufferBytes = 4096;

int readFile(void* opaque, uint8_t* buffer, int size) {
    const ssize_t n = ::read(*static_cast<int*>(opaque), buffer, size);
    return n > 0 ? static_cast<int>(n) : AVERROR_EOF;
}

int64_t seekFile(void* opaque, int64_t offset, int whence) {
    const int fd = *static_cast<int*>(opaque);
    if (whence & AVSEEK_SIZE) {
        const off_t here = lseek(fd, 0, SEEK_CUR);
        const off_t end = lseek(fd, 0, SEEK_END);
        lseek(fd, here, SEEK_SET);
        return end;
    }
    return lseek(fd, offset, whence & ~AVSEEK_FORCE);
}

}  // namespace

MovieFile::MovieFile(const std::string& path) {
    m_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) return;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
    if (!buffer) return;
    m_io = avio_alloc_context(buffer, kIoBufferBytes, 0, &m_fd, &readFile, nullptr, &seekFile);
    if (!m_io) {
        av_free(buffer);
        return;
    }
    AVFormatContext* format = avformat_alloc_context();
    if (!format) return;
    format->pb = m_io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->format_whitelist = av_strdup(kFormats);
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) return;  // freed on failure
    m_format = format;
}

MovieFile::~MovieFile() {
    if (m_format) avformat_close_input(&m_format);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    if (m_fd >= 0) close(m_fd);
}

}  // namespace uik::detail
