// A movie file opened for libavformat through our own reader: the demuxer sees the file's
// bytes and nothing else, and only a few container formats are tried, so no name is ever
// handed to FFmpeg's protocols. Shared by the track probe and the still decoder. One thread.
#pragma once

#include <string>

struct AVFormatContext;
struct AVIOContext;

namespace uik::detail {

class MovieFile {
public:
    explicit MovieFile(const std::string& path);
    ~MovieFile();
    MovieFile(const MovieFile&) = delete;
    MovieFile& operator=(const MovieFile&) = delete;

    // nullptr when the file is missing, unreadable or not one of the containers.
    AVFormatContext* format() const { return m_format; }

private:
    int m_fd = -1;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
};

}  // namespace uik::detail
