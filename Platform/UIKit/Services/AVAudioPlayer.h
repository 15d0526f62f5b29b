// AVAudioPlayer: plays a 16-bit PCM WAV file, or an MP3 or AAC (M4A) file decoded at load
// time to 44.1-kHz stereo (media::decodeSound), through the media audio sink: OpenAL Soft when a
// device opens and CLASSROOM_AUDIO is not "null", otherwise a null output. Either way the finish is
// timed on fnd::Clock, so on the virtual clock a player finishes exactly after duration ×
// (numberOfLoops + 1); −1 loops forever. The delegate hears the finish on the main queue. Main
// thread only.
#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/UIKit/Services/WavFile.h"

#include <functional>
#include <memory>
#include <optional>

class AVAudioPlayer;
namespace media {
class IAudioSink;
}

class AVAudioPlayerDelegate {
public:
    virtual ~AVAudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlayingSuccessfully(AVAudioPlayer*, bool) {}
};

class AVAudioPlayer : public NSObject {
public:
    AVAudioPlayer();
    ~AVAudioPlayer() override;
    // nullptr with *error set when the file is missing, or neither 16-bit PCM WAV nor a whole
    // MP3 or AAC sound.
    AVAudioPlayer* initWithContentsOfURLError(const std::string& path, fnd::Ref<NSError>* error);
    bool prepareToPlay();
    bool play();
    void pause();
    void stop();
    bool isPlaying() const { return m_playing; }
    float volume() const { return m_volume; }
    void setVolume(float v) { m_volume = v; }
    NSInteger numberOfLoops() const { return m_loops; }
    void setNumberOfLoops(NSInteger n) { m_loops = n; }
    double duration() const { return m_pcm.duration(); }
    double currentTime() const;
    void setCurrentTime(double t);
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<AVAudioPlayerDelegate>(d);
    }

    struct Output;  // the sink and its pull, private to the implementation

private:
    void armFinish();
    void startSink();
    void stopSink();
    void finished();
    // Reads the file's samples into m_pcm; the reason when refused, else nullptr.
    const char* loadSamples(const std::optional<fnd::Data>& data);
    std::string m_path;
    uik::WavPcm m_pcm;
    float m_volume = 1;
    NSInteger m_loops = 0;
    bool m_playing = false;
    double m_offset = 0;     // seconds played before the current run
    double m_startedAt = 0;  // clock seconds when the current run began
    uint64_t m_runId = 0;    // outdates the finish timer of an earlier run
    fnd::WeakProtocol<AVAudioPlayerDelegate> m_delegate;
    std::unique_ptr<Output> m_output;
};

namespace uik {
// The names of the files played so far (tests), and the output choice.
std::vector<std::string> playedSounds();
void clearPlayedSounds();
void setNullAudioOutput(bool null);
// Tests: every player's output device from now on (empty: back to OpenAL or the null output).
void setAudioSinkFactory(std::function<std::unique_ptr<media::IAudioSink>()> factory);
}  // namespace uik
