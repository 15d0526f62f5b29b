#include "Library/LibScreenVideo/Mp4Recorder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include <cstring>
#include <fstream>
#include <iterator>

#include "Library/LibComm/Log.h"

namespace {

constexpr unsigned kLogModule = 3;
constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};
constexpr int kAACFrameSamples = 1024;
constexpr int kADTSHeader = 7;

enum NalType { kNalIdr = 5, kNalSei = 6, kNalSps = 7, kNalPps = 8, kNalSpsExtension = 13 };

// Offset of the next 00 00 00 01 at or after from, or the end.
size_t NextStartCode(std::span<const uint8_t> data, size_t from) {
    for (size_t i = from; i + 4 <= data.size(); ++i) {
        if (std::memcmp(data.data() + i, kStartCode, 4) == 0) return i;
    }
    return data.size();
}

bool CopyExtraData(AVCodecParameters* par, std::span<const uint8_t> bytes) {
    par->extradata = static_cast<uint8_t*>(av_mallocz(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (par->extradata == nullptr) return false;
    std::memcpy(par->extradata, bytes.data(), bytes.size());
    par->extradata_size = static_cast<int>(bytes.size());
    return true;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int GetSRIndex(unsigned int rate) {
    if (rate > 92016) return 0;
    if (rate > 75131) return 1;
    if (rate > 55425) return 2;
    if (rate > 46008) return 3;
    if (rate > 37565) return 4;
    if (rate > 27712) return 5;
    if (rate > 23003) return 6;
    if (rate > 18782) return 7;
    if (rate > 11501) return 8;
    if (rate > 9390) return 10;
    return 11;
}

CMp4Encoder::CMp4Encoder(const char* path, int width, int height, int frameRate, int,
                         uint32_t audioFormat, uint32_t audioSampleRate, uint32_t audioChannels,
                         int)
    : m_width(width),
      m_height(height),
      m_frameRate(frameRate),
      m_audioFormat(audioFormat),
      m_audioRate(audioSampleRate),
      m_audioChannels(audioChannels) {
    if (avformat_alloc_output_context2(&m_file, nullptr, "mp4", path) < 0 || m_file == nullptr ||
        avio_open(&m_file->pb, path, AVIO_FLAG_WRITE) < 0) {
        ORV_LOG(1, kLogModule, "MP4Create failed");
        if (m_file != nullptr) avformat_free_context(m_file);
        m_file = nullptr;
        return;
    }
    if (!AddAudioStream()) ORV_LOG(1, kLogModule, "\n MP4AddAudioTrack failed! trackId:%d\n", 0);
}

CMp4Encoder::~CMp4Encoder() { CloseMp4Encoder(); }

bool CMp4Encoder::AddAudioStream() {
    AVCodecID codec;
    switch (m_audioFormat) {
        case kMp4AudioAAC:
            codec = AV_CODEC_ID_AAC;
            break;
        case kMp4AudioULaw:
            codec = AV_CODEC_ID_PCM_MULAW;
            break;
        case kMp4AudioALaw:
            codec = AV_CODEC_ID_PCM_ALAW;
            break;
        default:
            return true;  // no audio asked for
    }
    if (m_audioRate == 0 || m_audioChannels == 0) return false;
    m_audio = avformat_new_stream(m_file, nullptr);
    if (m_audio == nullptr) return false;
    AVCodecParameters* par = m_audio->codecpar;
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    par->codec_id = codec;
    par->sample_rate = static_cast<int>(m_audioRate);
    m_audio->time_base = {1, static_cast<int>(m_audioRate)};
    if (codec == AV_CODEC_ID_AAC) {
        av_channel_layout_default(&par->ch_layout, static_cast<int>(m_audioChannels));
        par->frame_size = kAACFrameSamples;
        // AudioSpecificConfig: AAC LC (2), the frequency index, the channel count.
        const int index = GetSRIndex(m_audioRate);
        const uint8_t config[2] = {
            static_cast<uint8_t>((2 << 3) | (index >> 1)),
            static_cast<uint8_t>(((index & 1) << 7) | (m_audioChannels << 3))};
        return CopyExtraData(par, config);
    }
    av_channel_layout_default(&par->ch_layout, 1);  // the G.711 tracks are mono
    par->bits_per_coded_sample = 8;
    return true;
}

bool CMp4Encoder::StartVideo() {
    m_video = avformat_new_stream(m_file, nullptr);
    if (m_video == nullptr || m_sps.size() < 4) return false;
    AVCodecParameters* par = m_video->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = AV_CODEC_ID_H264;
    par->width = m_width;
    par->height = m_height;
    m_video->time_base = {1, kTimeScale};
    // avcC: version, profile, compatibility and level from the SPS, 4-byte lengths, one SPS,
    // one PPS.
    std::vector<uint8_t> avcc = {1,
                                 m_sps[1],
                                 m_sps[2],
                                 m_sps[3],
                                 0xFF,
                                 0xE1,
                                 static_cast<uint8_t>(m_sps.size() >> 8),
                                 static_cast<uint8_t>(m_sps.size())};
    avcc.insert(avcc.end(), m_sps.begin(), m_sps.end());
    avcc.push_back(1);
    avcc.push_back(static_cast<uint8_t>(m_pps.size() >> 8));
    avcc.push_back(static_cast<uint8_t>(m_pps.size()));
    avcc.insert(avcc.end(), m_pps.begin(), m_pps.end());
    if (!CopyExtraData(par, avcc)) return false;
    if (avformat_write_header(m_file, nullptr) < 0) return false;
    m_headerWritten = true;
    return true;
}

bool CMp4Encoder::WriteSample(AVStream* stream, const uint8_t* data, int size, int64_t pts,
                              int64_t duration, bool key) {
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr || av_new_packet(packet, size) < 0) {
        av_packet_free(&packet);
        return false;
    }
    std::memcpy(packet->data, data, static_cast<size_t>(size));
    packet->stream_index = stream->index;
    packet->pts = packet->dts = pts;
    packet->duration = duration;
    if (key) packet->flags |= AV_PKT_FLAG_KEY;
    const bool written = av_write_frame(m_file, packet) >= 0;
    av_packet_free(&packet);
    return written;
}

int CMp4Encoder::WriteVideoTrack(const uint8_t* data, int length) {
    if (m_file == nullptr || data == nullptr || length < 0) return -1;
    const std::span<const uint8_t> bytes(data, static_cast<size_t>(length));
    const int64_t duration = m_frameRate > 0 ? kTimeScale / m_frameRate : 0;
    size_t position = NextStartCode(bytes, 0);
    while (position < bytes.size()) {
        const size_t begin = position + 4;
        const size_t end = NextStartCode(bytes, begin);
        position = end;
        if (begin >= end) continue;
        const auto nal = bytes.subspan(begin, end - begin);
        const int type = nal[0] & 0x1F;
        if (type == kNalSps) {
            if (m_sps.empty()) m_sps.assign(nal.begin(), nal.end());
            continue;
        }
        if (type == kNalPps) {
            if (m_pps.empty()) m_pps.assign(nal.begin(), nal.end());
            continue;
        }
        if (type == kNalSei || type == kNalSpsExtension) continue;
        if (m_sps.empty() || m_pps.empty()) continue;  // nothing to describe the track yet
        if (!m_headerWritten && !StartVideo()) {
            ORV_LOG(1, kLogModule, "add viedo trake failed.");
            return -1;
        }
        std::vector<uint8_t> sample(4 + nal.size());
        const auto size = static_cast<uint32_t>(nal.size());
        sample[0] = static_cast<uint8_t>(size >> 24);
        sample[1] = static_cast<uint8_t>(size >> 16);
        sample[2] = static_cast<uint8_t>(size >> 8);
        sample[3] = static_cast<uint8_t>(size);
        std::memcpy(sample.data() + 4, nal.data(), nal.size());
        const int64_t pts =
            av_rescale_q(m_videoSamples * duration, {1, kTimeScale}, m_video->time_base);
        if (!WriteSample(m_video, sample.data(), static_cast<int>(sample.size()), pts,
                         av_rescale_q(duration, {1, kTimeScale}, m_video->time_base),
                         type == kNalIdr)) {
            ORV_LOG(1, kLogModule, "write a viedo failed");
            return -1;
        }
        ++m_videoSamples;
        m_videoWritten = true;
    }
    return length;
}

int CMp4Encoder::WriteAudioTrack(const uint8_t* frame, int length) {
    if (m_file == nullptr || m_audio == nullptr || !m_videoWritten || frame == nullptr) return -1;
    if (m_audioFormat == kMp4AudioULaw) return length;  // the track exists; frames are not kept
    bool written = false;
    if (m_audioFormat == kMp4AudioAAC) {
        if (length <= kADTSHeader) return -1;
        const AVRational rate{1, static_cast<int>(m_audioRate)};
        written =
            WriteSample(m_audio, frame + kADTSHeader, length - kADTSHeader,
                        av_rescale_q(m_audioSamples * kAACFrameSamples, rate, m_audio->time_base),
                        av_rescale_q(kAACFrameSamples, rate, m_audio->time_base), true);
        if (written) ++m_audioSamples;
        ORV_LOG(3, kLogModule, written ? "add success!" : "add failed!");
    } else {
        const AVRational rate{1, static_cast<int>(m_audioRate)};
        written = WriteSample(m_audio, frame, length,
                              av_rescale_q(m_audioSamples, rate, m_audio->time_base),
                              av_rescale_q(length, rate, m_audio->time_base), true);
        if (written) m_audioSamples += length;  // one byte a sample
    }
    return written ? length : -1;
}

bool CMp4Encoder::CloseMp4Encoder() {
    if (m_file == nullptr) return true;
    bool ok = true;
    if (m_headerWritten) ok = av_write_trailer(m_file) >= 0;
    if (m_file->pb != nullptr) ok = avio_closep(&m_file->pb) >= 0 && ok;
    avformat_free_context(m_file);
    m_file = nullptr;
    m_video = m_audio = nullptr;
    return ok;
}

bool ESCMp4v2RecordTool::
    startRecordWithFilePathWidthHeightFrameRateAudioFormatAudioSampleRateAudioChannelAudioBitsPerSample(
        const std::string& path, int width, int height, int frameRate, int64_t audioFormat,
        int audioSampleRate, int audioChannel, int) {
    stopRecord();  // the previous file is finished, not dropped half-written
    const int unused = frameRate > 0 ? 10000 / frameRate : 0;
    m_encoder = std::make_unique<CMp4Encoder>(
        path.c_str(), width, height, frameRate, unused, static_cast<uint32_t>(audioFormat),
        static_cast<uint32_t>(audioSampleRate), static_cast<uint32_t>(audioChannel), 0);
    m_audioFormat = audioFormat;
    m_fileName = path;
    if (!m_encoder->Opened()) {
        m_encoder.reset();
        return false;
    }
    return true;
}

bool ESCMp4v2RecordTool::addVideoData(std::span<const uint8_t> data) {
    return m_encoder && m_encoder->WriteVideoTrack(data.data(), static_cast<int>(data.size())) >= 0;
}

bool ESCMp4v2RecordTool::addAudioData(std::span<const uint8_t> data) {
    return m_encoder && m_encoder->WriteAudioTrack(data.data(), static_cast<int>(data.size())) >= 0;
}

bool ESCMp4v2RecordTool::stopRecord() {
    if (!m_encoder) return true;
    const bool ok = m_encoder->CloseMp4Encoder();
    m_encoder.reset();
    return ok;
}

namespace {

// Cuts at every start code: each chunk from one start code to the next.
bool FeedVideo(ESCMp4v2RecordTool& tool, std::span<const uint8_t> video) {
    size_t start = NextStartCode(video, 0);
    bool ok = true;
    while (start < video.size()) {
        const size_t next = NextStartCode(video, start + 4);
        ok = tool.addVideoData(video.subspan(start, next - start)) && ok;
        start = next;
    }
    return ok;
}

// Cuts at every ADTS sync at least 8 bytes after the current chunk's start.
bool FeedAudio(ESCMp4v2RecordTool& tool, std::span<const uint8_t> audio) {
    size_t start = 0;
    bool ok = true;
    while (start < audio.size()) {
        size_t next = start + 8;
        while (next + 1 < audio.size() && !(audio[next] == 0xFF && audio[next + 1] >= 0xF0)) ++next;
        if (next + 1 >= audio.size()) next = audio.size();
        ok = tool.addAudioData(audio.subspan(start, next - start)) && ok;
        start = next;
    }
    return ok;
}

}  // namespace

bool ESCMp4v2RecordTool::H264ToMp4WithH264FilePathMp4FilePathWidthHeightFrameRate(
    const std::string& h264Path, const std::string& mp4Path, int width, int height, int frameRate) {
    std::vector<uint8_t> video;
    if (!ReadFile(h264Path, video)) return false;
    ESCMp4v2RecordTool tool;
    if (!tool.startRecordWithFilePathWidthHeightFrameRateAudioFormatAudioSampleRateAudioChannelAudioBitsPerSample(
            mp4Path, width, height, frameRate, 0, 0, 0, 0)) {
        return false;
    }
    const bool fed = FeedVideo(tool, video);
    return tool.stopRecord() && fed;
}

bool ESCMp4v2RecordTool::
    H264AndAACToMp4WithH264FilePathAacFilePathMp4FilePathWidthHeightFrameRateAudioSampleRateAudioChannelAudioBitsPerSample(
        const std::string& h264Path, const std::string& aacPath, const std::string& mp4Path,
        int width, int height, int frameRate, int audioSampleRate, int audioChannel, int) {
    std::vector<uint8_t> video, audio;
    if (!ReadFile(h264Path, video) || !ReadFile(aacPath, audio)) return false;
    ESCMp4v2RecordTool tool;
    if (!tool.startRecordWithFilePathWidthHeightFrameRateAudioFormatAudioSampleRateAudioChannelAudioBitsPerSample(
            mp4Path, width, height, frameRate, kMp4AudioAAC, audioSampleRate, audioChannel, 16)) {
        return false;
    }
    const bool fed = FeedVideo(tool, video) && FeedAudio(tool, audio);
    ORV_LOG(3, kLogModule, "recording muxed into the MP4 file");
    return tool.stopRecord() && fed;
}
