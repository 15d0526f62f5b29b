// MP4 recording: CMp4Encoder writes one MP4 file with an H.264 track (from an Annex B stream:
// NAL units behind 00 00 00 01) and at most one audio track (AAC in ADTS frames, or G.711),
// through libavformat. ESCMp4v2RecordTool wraps it for callers that hand over byte buffers
// and converts whole files. Nothing in the running console starts them.
//
// The video track and the file header are written once the SPS and PPS are known and the first
// picture arrives; audio is taken only after that. Only IDR pictures are sync samples.
// Failures are logged and answered (-1 or false), never hidden.
//
// Threads: one owner thread per object; not locked.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVStream;

constexpr uint32_t kMp4AudioAAC = 31270;
constexpr uint32_t kMp4AudioULaw = 31269;
constexpr uint32_t kMp4AudioALaw = 31257;

// The AAC sampling-frequency index the recorder stores for a sample rate.
int GetSRIndex(unsigned int sampleRate);

class CMp4Encoder {
public:
    static constexpr int kTimeScale = 90000;

    CMp4Encoder(const char* path, int width, int height, int frameRate, int unused,
                uint32_t audioFormat, uint32_t audioSampleRate, uint32_t audioChannels,
                int unused2);
    ~CMp4Encoder();
    CMp4Encoder(const CMp4Encoder&) = delete;
    CMp4Encoder& operator=(const CMp4Encoder&) = delete;

    // Bytes consumed (start codes included), or -1 on failure.
    int WriteVideoTrack(const uint8_t* data, int length);
    // The length, or -1 when audio cannot be written (yet).
    int WriteAudioTrack(const uint8_t* frame, int length);
    // Finishes the file; false when it could not be completed.
    bool CloseMp4Encoder();

    bool Opened() const { return m_file != nullptr; }
    bool VideoWritten() const { return m_videoWritten; }

private:
    bool AddAudioStream();
    bool StartVideo();  // adds the video stream and writes the header
    bool WriteSample(AVStream* stream, const uint8_t* data, int size, int64_t pts, int64_t duration,
                     bool key);

    int m_width, m_height, m_frameRate;
    uint32_t m_audioFormat, m_audioRate, m_audioChannels;
    AVFormatContext* m_file = nullptr;
    AVStream* m_video = nullptr;
    AVStream* m_audio = nullptr;
    std::vector<uint8_t> m_sps, m_pps;
    bool m_headerWritten = false;
    bool m_videoWritten = false;
    int64_t m_videoSamples = 0;
    int64_t m_audioSamples = 0;
};

class ESCMp4v2RecordTool {
public:
    ~ESCMp4v2RecordTool() { stopRecord(); }

    // Closes a recording still open, then starts a new one; false when the file cannot be made.
    bool
    startRecordWithFilePathWidthHeightFrameRateAudioFormatAudioSampleRateAudioChannelAudioBitsPerSample(
        const std::string& path, int width, int height, int frameRate, int64_t audioFormat,
        int audioSampleRate, int audioChannel, int audioBitsPerSample);
    bool addVideoData(std::span<const uint8_t> data);
    bool addAudioData(std::span<const uint8_t> data);
    bool stopRecord();

    static bool H264ToMp4WithH264FilePathMp4FilePathWidthHeightFrameRate(
        const std::string& h264Path, const std::string& mp4Path, int width, int height,
        int frameRate);
    static bool
    H264AndAACToMp4WithH264FilePathAacFilePathMp4FilePathWidthHeightFrameRateAudioSampleRateAudioChannelAudioBitsPerSample(
        const std::string& h264Path, const std::string& aacPath, const std::string& mp4Path,
        int width, int height, int frameRate, int audioSampleRate, int audioChannel,
        int audioBitsPerSample);

    CMp4Encoder* mp4Encoder() { return m_encoder.get(); }
    int64_t audioFormat() const { return m_audioFormat; }
    const std::string& fileName() const { return m_fileName; }

private:
    std::unique_ptr<CMp4Encoder> m_encoder;
    int64_t m_audioFormat = 0;
    std::string m_fileName;
};
