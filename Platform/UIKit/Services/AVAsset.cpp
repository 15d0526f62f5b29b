#include "Platform/UIKit/Services/AVAsset.h"

#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

#include "Platform/UIKit/Services/MovieFile_p.h"

namespace {

// Containers without a header announce their streams with their packets: this many are read
// at most before the asset is taken as it stands.
constexpr int kMaxProbePackets = 64;
constexpr const char* kFileScheme = "file://";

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
    uik::detail::MovieFile file(path);
    AVFormatContext* format = file.format();
    if (!format) return;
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

fnd::Ref<AVURLAsset> AVURLAsset::URLAssetWithURL(NSURL* url) {
    auto asset = fnd::make<AVURLAsset>();
    asset->m_url = url;
    if (url && url->isFileURL()) asset->probe(url->path());
    return asset;
}
