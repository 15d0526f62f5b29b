#include "Library/LibScreenVideo/OpenALPlayer.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include "Platform/Foundation/Error.h"
#include "Platform/Media/SoundDevice.h"

namespace {

constexpr const char* kLog = "audio";

void Log(const char* text) { fnd::diag(fnd::DiagLevel::Info, kLog, "%s", text); }

}  // namespace

class OpenALPlayer::AudioFile {
public:
    AVFormatContext* format = nullptr;
    int stream = -1;
};

void OpenALPlayer::AudioFileCloser::operator()(AudioFile* file) const {
    if (file == nullptr) return;
    avformat_close_input(&file->format);
    delete file;
}

OpenALPlayer::~OpenALPlayer() {
    if (mDevice != nullptr) cleanUpOpenAL();
}

void OpenALPlayer::initOpenAL(ALenum format, int32_t sampleRate) {
    if (mDevice != nullptr) cleanUpOpenAL();
    m_audioFormat = format;
    m_sampleRate = sampleRate;
    media::RouteSoundLibraryMessages();
    mDevice = alcOpenDevice(nullptr);
    if (mDevice == nullptr) {
        media::ReportNoSoundDevice();
        return;
    }
    mContext = alcCreateContext(mDevice, nullptr);
    if (mContext == nullptr || alcMakeContextCurrent(mContext) == ALC_FALSE) return;
    alGenSources(1, &m_outSourceID);
    alSpeedOfSound(1.0f);
    alDopplerVelocity(1.0f);
    alDopplerFactor(1.0f);
    alSourcef(m_outSourceID, AL_PITCH, 1.0f);
    alSourcef(m_outSourceID, AL_GAIN, 1.0f);
    alSourcei(m_outSourceID, AL_LOOPING, AL_FALSE);
    alSourcei(m_outSourceID, AL_SOURCE_TYPE, AL_STREAMING);
}

void OpenALPlayer::RemovePlayedBuffers() {
    ALint processed = 0;
    alGetSourcei(m_outSourceID, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        alSourceUnqueueBuffers(m_outSourceID, 1, &buff);
        alDeleteBuffers(1, &buff);
    }
}

bool OpenALPlayer::updateQueueBuffer() {
    if (m_outSourceID == 0) return false;
    ALint state = 0;
    alGetSourcei(m_outSourceID, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) return false;
    RemovePlayedBuffers();
    return true;
}

void OpenALPlayer::openAudioFromQueueWithLength(const uint8_t* data, int32_t length) {
    if (m_outSourceID == 0 || data == nullptr || length <= 0) return;
    updateQueueBuffer();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, m_audioFormat, data, length, m_sampleRate);
    alSourceQueueBuffers(m_outSourceID, 1, &buffer);
    ALint state = 0;
    alGetSourcei(m_outSourceID, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(m_outSourceID);
}

void OpenALPlayer::playSound() {}

void OpenALPlayer::stopSound() {
    Log("alSourceStop");
    if (m_outSourceID != 0) alSourceStop(m_outSourceID);
}

void OpenALPlayer::CloseDevice() {
    alcMakeContextCurrent(nullptr);
    Log("alcDestroyContext");
    if (mContext != nullptr) alcDestroyContext(mContext);
    mContext = nullptr;
    Log("alcCloseDevice");
    if (mDevice != nullptr) alcCloseDevice(mDevice);
    mDevice = nullptr;
    Log("alcCloseDevice ---");
}

void OpenALPlayer::cleanUpOpenAL() {
    Log("alGetSourcei");
    if (m_outSourceID != 0) {
        RemovePlayedBuffers();
        Log("alDeleteSources");
        alDeleteSources(1, &m_outSourceID);  // the source's still-queued buffers go with it
        m_outSourceID = 0;
    }
    CloseDevice();
}

void OpenALPlayer::playSound(const std::string& key) {
    const auto it = soundDictionary.find(key);
    if (it != soundDictionary.end()) alSourcePlay(it->second);
}

void OpenALPlayer::stopSound(const std::string& key) {
    const auto it = soundDictionary.find(key);
    if (it != soundDictionary.end()) alSourceStop(it->second);
}

void OpenALPlayer::cleanUpOpenAL(NSObject*) {
    for (auto& [key, source] : soundDictionary) alDeleteSources(1, &source);
    soundDictionary.clear();
    if (!bufferStorageArray.empty()) {
        alDeleteBuffers(static_cast<ALsizei>(bufferStorageArray.size()), bufferStorageArray.data());
    }
    bufferStorageArray.clear();
    CloseDevice();
}

OpenALPlayer::AudioFileID OpenALPlayer::openAudioFile(const std::string& path) {
    AudioFileID file(new AudioFile);
    if (avformat_open_input(&file->format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(file->format, nullptr) < 0 ||
        (file->stream = av_find_best_stream(file->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)) <
            0) {
        fnd::diag(fnd::DiagLevel::Info, kLog, "cannot openf file: %s", path.c_str());
        return nullptr;
    }
    return file;
}

uint64_t OpenALPlayer::audioFileSize(const AudioFile* file) {
    uint64_t bytes = 0;
    bool read = false;
    if (file != nullptr && file->format != nullptr) {
        AVPacket* packet = av_packet_alloc();
        // Reading from the start again: the stream info probe may have moved on.
        read = packet != nullptr &&
               av_seek_frame(file->format, file->stream, 0, AVSEEK_FLAG_BACKWARD) >= 0;
        while (read && av_read_frame(file->format, packet) >= 0) {
            if (packet->stream_index == file->stream) bytes += uint64_t(packet->size);
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    if (!read) fnd::diag(fnd::DiagLevel::Info, kLog, "cannot find file size");
    return bytes;
}
