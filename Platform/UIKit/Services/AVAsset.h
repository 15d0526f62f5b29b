// AVAsset: a media file seen as its tracks, probed once with libavformat when the asset is
// made (the cloud disk asks whether a file is a movie). Only the file's bytes are read,
// through our own reader, and only a few container formats are tried: no name is handed to
// FFmpeg's protocols, so a file can never make it open the network or another file. A
// missing, unreadable or malformed file has no tracks. Any thread; an asset never changes.
#pragma once

#include <string>
#include <vector>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Object.h"

inline constexpr const char* AVMediaTypeVideo = "vide";
inline constexpr const char* AVMediaTypeAudio = "soun";

class AVAssetTrack : public NSObject {
public:
    const std::string& mediaType() const { return m_mediaType; }
    int32_t trackID() const { return m_trackID; }

private:
    friend class AVAsset;
    std::string m_mediaType;
    int32_t m_trackID = 0;
};

class AVAsset : public NSObject {
public:
    // A plain path or a "file://" URL; any other scheme gives an asset without tracks.
    static fnd::Ref<AVAsset> assetWithURL(const std::string& url);
    const std::vector<fnd::Ref<AVAssetTrack>>& tracks() const { return m_tracks; }
    std::vector<fnd::Ref<AVAssetTrack>> tracksWithMediaType(const std::string& mediaType) const;

protected:
    void probe(const std::string& path);

private:
    std::vector<fnd::Ref<AVAssetTrack>> m_tracks;
};

// An asset that keeps the URL it was made from (the photo library's videos).
class AVURLAsset : public AVAsset {
public:
    static fnd::Ref<AVURLAsset> URLAssetWithURL(NSURL* url);
    NSURL* URL() const { return m_url.get(); }

private:
    fnd::Ref<NSURL> m_url;
};
