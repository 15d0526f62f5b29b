// Benchmark: 30 simultaneous voice streams decoded and mixed as the teacher's chain does it
// (demultiplexer -> assembler -> decoder -> jitter buffer -> passive mixer, built by the stream
// manager), for each voice codec. The streams are encoded beforehand; the run feeds one frame
// of every stream and pulls one mixed frame per frame period, as fast as it can, and prints
// the thread CPU time as a share of the audio's duration: the share of one core the chain
// needs in real time (goal: under 25% for 30 streams).
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Library/LibDeskMonitor/RTPStreamManager.h"
#include "Library/LibDeskMonitor/VoiceFormats.h"
#include "Library/LibVoIP2/VoIPPacketHeader.h"

using namespace VoIP2;

namespace {

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class Collector : public IVoIPSink {
public:
    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t*, int32_t) override {
        frames.emplace_back(frame, frame + length);
    }
    std::vector<std::vector<uint8_t>> frames;
};

// Frames of one tone per stream (each stream its own pitch), encoded with the format's codec.
std::vector<std::vector<uint8_t>> Encode(const tagVOICE_FORMAT_INFO& format, int frames,
                                         double hz) {
    IAudioEncoderModule* encoder = nullptr;
    const int rate = static_cast<int>(format.sampleRate);
    if (format.codec == kVoiceADPCM) {
        IADPCMEncoderModule::Create(rate, format.channels, static_cast<int>(format.samplesPerFrame),
                                    &encoder);
    } else if (format.codec == kVoiceAAC) {
        IAACEncoderModule::Create(rate, format.channels, kVoiceBitRate, 0, &encoder);
    } else {
        IMP3EncoderModule::Create(rate, format.channels, kVoiceBitRate, &encoder);
    }
    Collector out;
    if (encoder == nullptr) return out.frames;
    encoder->SetSink(&out);
    const int n = encoder->GetSamplesPerFrame();
    std::vector<int16_t> pcm(static_cast<size_t>(n * format.channels));
    for (int f = 0; static_cast<int>(out.frames.size()) < frames && f < frames + 8; ++f) {
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(f * n + i) / rate;
            for (int c = 0; c < format.channels; ++c) {
                pcm[static_cast<size_t>(i * format.channels + c)] =
                    static_cast<int16_t>(3000 * std::sin(6.283185307 * hz * t));
            }
        }
        encoder->GetSink()->PutFrame(reinterpret_cast<const uint8_t*>(pcm.data()),
                                     static_cast<int32_t>(pcm.size() * 2), nullptr, 0);
    }
    encoder->Destroy();
    return out.frames;
}

void Run(const char* name, int formatIndex, int streams, double seconds) {
    tagVOICE_FORMAT_INFO format;
    if (IVoiceFormatInfo::GetVoiceFormatInfo(formatIndex, &format) == 0) return;
    const double framePeriod = static_cast<double>(format.samplesPerFrame) / format.sampleRate;
    const int frames = static_cast<int>(seconds / framePeriod);
    std::vector<std::vector<std::vector<uint8_t>>> packets(static_cast<size_t>(streams));
    for (int s = 0; s < streams; ++s) {
        const auto encoded = Encode(format, frames, 300 + 40 * s);
        uint16_t sequence = 0;
        for (size_t f = 0; f < encoded.size(); ++f) {
            std::vector<uint8_t> packet(kVoIPPacketHeaderSize + encoded[f].size());
            WriteVoIPPacket({static_cast<uint32_t>(s + 1), static_cast<uint32_t>(f),
                             kVoiceStreamType, sequence++, kVoIPFlagFirst | kVoIPFlagLast},
                            encoded[f], packet);
            packets[static_cast<size_t>(s)].push_back(std::move(packet));
        }
    }
    CRTPStreamManager manager;
    IPassiveWaveMixerModule* mixer = nullptr;
    IPassiveWaveMixerModule::Create(format.channels, static_cast<int32_t>(format.samplesPerFrame),
                                    &mixer);
    manager.Configure(format, 0, mixer);
    IRTPDemultiplexerModule* demux = nullptr;
    IRTPDemultiplexerModule::Create(5000, &manager, &demux);
    std::vector<uint8_t> mixed(static_cast<size_t>(format.channels * format.samplesPerFrame * 2));
    int fed = 0;
    const double start = ThreadCpuSeconds();
    for (int f = 0; f < frames; ++f) {
        for (const auto& stream : packets) {
            if (static_cast<size_t>(f) >= stream.size()) continue;
            demux->GetSink()->PutFrame(stream[static_cast<size_t>(f)].data(),
                                       static_cast<int32_t>(stream[static_cast<size_t>(f)].size()),
                                       nullptr, 0);
            ++fed;
        }
        int32_t length = 0;
        mixer->GetSource()->GetFrame(mixed.data(), &length, nullptr, nullptr);
    }
    const double cpu = ThreadCpuSeconds() - start;
    const double audio = frames * framePeriod;
    std::printf(
        "%-6s %2d streams, %zu live, %d packets, %.2f s of audio: %.3f s CPU = %.1f%% of "
        "one core (goal < 25%%, ratio to goal %.2f)\n",
        name, streams, manager.StreamCount(), fed, audio, cpu, 100 * cpu / audio,
        (cpu / audio) / 0.25);
    demux->Destroy();
    manager.TearDown();
}

}  // namespace

int main(int argc, char** argv) {
    const int streams = argc > 1 ? std::atoi(argv[1]) : 30;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10;
    Run("ADPCM", 1, streams, seconds);
    Run("AAC", 5, streams, seconds);
    Run("MP3", 3, streams, seconds);
    return 0;
}
