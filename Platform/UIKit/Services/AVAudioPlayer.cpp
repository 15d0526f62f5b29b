#include "Platform/UIKit/Services/AVAudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Media/AudioSink.h"
#include "Platform/Media/SoundDecoder.h"

namespace {
std::vector<std::string> g_played;                                  // main thread only
bool g_forceNull = false;                                           // main thread only
std::function<std::unique_ptr<media::IAudioSink>()> g_sinkFactory;  // main thread only
constexpr int kSamplesPerPull = 1024;

double nowSeconds() { return fnd::nanosToSeconds(fnd::Clock::current().monoNow()); }

bool wantsNull() {
    const char* env = std::getenv("CLASSROOM_AUDIO");
    return g_forceNull || (env && std::string(env) == "null");
}
}  // namespace

// Feeds the sink from the decoded samples, looping as often as asked and then falling
// silent, so a device that pulls ahead never starts the sound again; runs on the sink's
// pulling thread.
struct AVAudioPlayer::Output final : media::IAudioPull {
    std::unique_ptr<media::IAudioSink> sink;
    const std::vector<int16_t>* samples = nullptr;
    std::mutex mutex;  // guards pos, remaining and volume against the pulling thread
    size_t pos = 0;
    size_t remaining = SIZE_MAX;  // samples still to give; SIZE_MAX: endless
    float volume = 1;
    int PullPcm(uint8_t* buffer, int capacity) override {
        std::lock_guard lock(mutex);
        if (!samples || samples->empty()) return 0;
        const size_t count = std::min(static_cast<size_t>(capacity) / 2, remaining);
        auto* out = reinterpret_cast<int16_t*>(buffer);
        for (size_t i = 0; i < count; ++i) {
            out[i] = static_cast<int16_t>(static_cast<float>((*samples)[pos]) * volume);
            pos = (pos + 1) % samples->size();
        }
        if (remaining != SIZE_MAX) remaining -= count;
        return static_cast<int>(count * 2);
    }
};

AVAudioPlayer::AVAudioPlayer() = default;

AVAudioPlayer::~AVAudioPlayer() { stopSink(); }

AVAudioPlayer* AVAudioPlayer::initWithContentsOfURLError(const std::string& path,
                                                         fnd::Ref<NSError>* error) {
    std::string p = path.rfind("file://", 0) == 0 ? path.substr(7) : path;
    std::optional<fnd::Data> data = fnd::Data::dataWithContentsOfFile(p);
    const char* refusal = loadSamples(data);
    if (refusal) {
        fnd::diag(fnd::DiagLevel::Warning, "media", "audio %s: %s", p.c_str(), refusal);
        if (error)
            *error = NSError::errorWithDomainCodeUserInfo("AVFoundationErrorDomain", -11828, {});
        return nullptr;
    }
    m_path = p;
    return this;
}

const char* AVAudioPlayer::loadSamples(const std::optional<fnd::Data>& data) {
    if (!data) return uik::wavErrorName(uik::WavError::Truncated);
    const uik::WavError wav = uik::parseWav(*data, m_pcm);
    if (wav != uik::WavError::NotRiff)
        return wav == uik::WavError::None ? nullptr : uik::wavErrorName(wav);
    // Not a WAV file: MP3 or AAC, decoded once, here.
    media::DecodedSound decoded;
    const media::SoundError e = media::decodeSound(*data, decoded);
    if (e != media::SoundError::None) return media::soundErrorName(e);
    m_pcm.sampleRate = media::DecodedSound::kSampleRate;
    m_pcm.channels = media::DecodedSound::kChannels;
    m_pcm.samples = std::move(decoded.samples);
    return nullptr;
}

bool AVAudioPlayer::prepareToPlay() {
    if (m_output || m_path.empty()) return !m_path.empty();
    m_output = std::make_unique<Output>();
    m_output->samples = &m_pcm.samples;
    return true;
}

void AVAudioPlayer::startSink() {
    {
        // From the current time on, for the loops left.
        std::lock_guard lock(m_output->mutex);
        const size_t size = m_pcm.samples.size();
        const auto channels = static_cast<size_t>(std::max(m_pcm.channels, 1));
        const size_t from = std::min(
            size, static_cast<size_t>(std::llround(m_offset * m_pcm.sampleRate)) * channels);
        m_output->pos = size ? from % size : 0;
        m_output->remaining =
            m_loops < 0 ? SIZE_MAX : size * static_cast<size_t>(m_loops + 1) - from;
    }
    std::unique_ptr<media::IAudioSink> sink;
    if (g_sinkFactory) {
        sink = g_sinkFactory();
    } else if (!wantsNull()) {
        sink = media::CreateOpenALAudioSink();
    }
    media::AudioFormat f{m_pcm.sampleRate, m_pcm.channels, kSamplesPerPull};
    if (sink && sink->Start(f, m_output.get())) m_output->sink = std::move(sink);
}

void AVAudioPlayer::stopSink() {
    if (m_output && m_output->sink) {
        m_output->sink->Stop();
        m_output->sink.reset();
    }
}

double AVAudioPlayer::currentTime() const {
    const double d = duration();
    if (d <= 0) return 0;
    const double played = m_offset + (m_playing ? nowSeconds() - m_startedAt : 0);
    return std::fmod(played, d);
}

void AVAudioPlayer::setCurrentTime(double t) {
    m_offset = std::clamp(t, 0.0, duration());
    if (m_playing) {
        m_startedAt = nowSeconds();
        armFinish();
    }
}

bool AVAudioPlayer::play() {
    FND_ASSERT_MAIN();
    if (!prepareToPlay()) return false;
    if (m_playing) return true;
    m_playing = true;
    m_startedAt = nowSeconds();
    {
        std::lock_guard lock(m_output->mutex);
        m_output->volume = m_volume;
    }
    startSink();
    g_played.push_back(std::filesystem::path(m_path).filename().string());
    armFinish();
    return true;
}

void AVAudioPlayer::armFinish() {
    const uint64_t run = ++m_runId;
    if (m_loops < 0) return;  // endless
    const double total = duration() * static_cast<double>(m_loops + 1);
    const double left = std::max(0.0, total - m_offset);
    DispatchQueue::main().asyncAfter(left, [weak = fnd::Weak<AVAudioPlayer>(this), run] {
        auto me = weak.lock();
        if (me && me->m_playing && me->m_runId == run) me->finished();
    });
}

void AVAudioPlayer::finished() {
    fnd::Ref<AVAudioPlayer> keep(this);
    m_playing = false;
    m_offset = 0;
    stopSink();
    if (m_delegate) m_delegate->audioPlayerDidFinishPlayingSuccessfully(this, true);
}

void AVAudioPlayer::pause() {
    if (!m_playing) return;
    m_offset += nowSeconds() - m_startedAt;
    m_playing = false;
    ++m_runId;
    stopSink();
}

void AVAudioPlayer::stop() {
    pause();
    m_offset = 0;
}

namespace uik {
std::vector<std::string> playedSounds() { return g_played; }
void clearPlayedSounds() { g_played.clear(); }
void setNullAudioOutput(bool null) { g_forceNull = null; }
void setAudioSinkFactory(std::function<std::unique_ptr<media::IAudioSink>()> factory) {
    g_sinkFactory = std::move(factory);
}
}  // namespace uik
