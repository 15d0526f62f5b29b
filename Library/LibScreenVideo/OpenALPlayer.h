// OpenALPlayer: streams pushed PCM through one OpenAL source with queued buffers: each piece
// becomes a buffer queued on the source, played buffers are unqueued and deleted before the
// next piece. Also keeps sources by key, and reads the audio-data size of sound files. Nothing
// in the running console makes one.
//
// Threads: one owner thread. OpenAL's current context is process-wide: one player at a time.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class NSObject;

class OpenALPlayer {
public:
    // An opened sound file; closed when released.
    class AudioFile;
    struct AudioFileCloser {
        void operator()(AudioFile* file) const;
    };
    using AudioFileID = std::unique_ptr<AudioFile, AudioFileCloser>;

    ~OpenALPlayer();

    void initOpenAL(ALenum format, int32_t sampleRate);
    void openAudioFromQueueWithLength(const uint8_t* data, int32_t length);
    // False when the source is stopped (or missing); else removes every played buffer.
    bool updateQueueBuffer();
    void playSound();
    void stopSound();
    void cleanUpOpenAL();
    void playSound(const std::string& key);
    void stopSound(const std::string& key);
    void cleanUpOpenAL(NSObject* ignored);
    // Null (logged) when the file cannot be opened as sound.
    AudioFileID openAudioFile(const std::string& path);
    // Bytes of audio data in the file; 0 (logged) when they cannot be told.
    uint64_t audioFileSize(const AudioFile* file);

    ALuint outSourceID() const { return m_outSourceID; }
    ALenum audioFormat() const { return m_audioFormat; }
    int32_t sampleRate() const { return m_sampleRate; }

private:
    void RemovePlayedBuffers();
    void CloseDevice();

    ALCdevice* mDevice = nullptr;
    ALCcontext* mContext = nullptr;
    ALuint m_outSourceID = 0;
    std::map<std::string, ALuint> soundDictionary;
    std::vector<ALuint> bufferStorageArray;
    ALuint buff = 0;
    ALenum m_audioFormat = 0;
    int32_t m_sampleRate = 0;
};
