#include "tools/student-sim/VoiceModule.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include "Library/LibDeskMonitor/VoiceFormats.h"
#include "Library/LibVoIP2/Modules/AudioCodecModules.h"
#include "Library/LibVoIP2/VoIPPacketHeader.h"

using namespace VoIP2;

namespace {

constexpr uint32_t kVoiceChannel = 35;
constexpr auto kSubscribeWait = std::chrono::seconds(10);
constexpr uint32_t kNoSubscriber = 5;  // PutChannelPacket: no connection holds the channel

class FrameCollector : public IVoIPSink {
public:
    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t*, int32_t) override {
        frames.emplace_back(frame, frame + length);
    }
    std::vector<std::vector<uint8_t>> frames;
};

std::vector<int16_t> Tone(const VoiceStreamOptions& o, int rate, int channels, int samples,
                          int64_t start) {
    std::vector<int16_t> out(static_cast<size_t>(samples * channels));
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(start + i) / rate;
        const auto v =
            static_cast<int16_t>(std::lround(o.amplitude * std::sin(2 * M_PI * o.toneHz * t)));
        for (int c = 0; c < channels; ++c) out[static_cast<size_t>(i * channels + c)] = v;
    }
    return out;
}

}  // namespace

bool CVoiceModule::Start(uint16_t port) {
    sandbox::ScopedHostNetns inside(m_host);
    m_server.reset(CreateMiniMediaServer(nullptr));
    if (!m_server || !m_server->Startup(0, port)) {
        m_server.reset();
        return false;
    }
    return true;
}

uint16_t CVoiceModule::Port() const { return m_server ? m_server->GetListenPort() : 0; }

void CVoiceModule::Stop() {
    if (m_server) m_server->Shutdown();
    m_server.reset();
}

std::vector<std::vector<uint8_t>> CVoiceModule::EncodePackets(const VoiceStreamOptions& o,
                                                              int* framesEncoded) {
    tagVOICE_FORMAT_INFO format;
    std::vector<std::vector<uint8_t>> packets;
    if (IVoiceFormatInfo::GetVoiceFormatInfo(o.formatIndex, &format) == 0) return packets;
    const int rate = static_cast<int>(format.sampleRate);
    const int channels = format.channels;
    IAudioEncoderModule* encoder = nullptr;
    switch (format.codec) {
        case kVoiceADPCM:
            IADPCMEncoderModule::Create(rate, channels, static_cast<int>(format.samplesPerFrame),
                                        &encoder);
            break;
        case kVoiceAAC:
            IAACEncoderModule::Create(rate, channels, kVoiceBitRate, 0, &encoder);
            break;
        case kVoiceMP3:
            IMP3EncoderModule::Create(rate, channels, kVoiceBitRate, &encoder);
            break;
        default:
            return packets;
    }
    if (encoder == nullptr) return packets;
    FrameCollector collector;
    encoder->SetSink(&collector);
    const int samples = encoder->GetSamplesPerFrame();
    // Feed until enough frames came out (codecs hold a few back at the start).
    for (int i = 0; static_cast<int>(collector.frames.size()) < o.frames && i < o.frames + 8; ++i) {
        const auto pcm = Tone(o, rate, channels, samples, int64_t{i} * samples);
        encoder->GetSink()->PutFrame(reinterpret_cast<const uint8_t*>(pcm.data()),
                                     static_cast<int32_t>(pcm.size() * 2), nullptr, 0);
    }
    encoder->Destroy();
    if (framesEncoded != nullptr) *framesEncoded = static_cast<int>(collector.frames.size());
    uint16_t sequence = 1000;
    uint32_t timestamp = 0;
    for (const auto& frame : collector.frames) {
        for (size_t offset = 0; offset < frame.size() || offset == 0; offset += kMaxPiece) {
            const size_t piece = std::min(kMaxPiece, frame.size() - offset);
            uint8_t flags = 0;
            if (offset == 0) flags |= kVoIPFlagFirst;
            if (offset + piece >= frame.size()) flags |= kVoIPFlagLast;
            std::vector<uint8_t> packet(kVoIPPacketHeaderSize + piece);
            WriteVoIPPacket({o.streamId, timestamp, kVoiceStreamType, sequence++, flags},
                            {frame.data() + offset, piece}, packet);
            packets.push_back(std::move(packet));
            if (frame.empty()) break;
        }
        ++timestamp;
    }
    return packets;
}

bool CVoiceModule::Put(const std::vector<uint8_t>& packet) {
    return m_server->PutChannelPacket(kVoiceChannel, packet.data(),
                                      static_cast<uint32_t>(packet.size())) == 0;
}

bool CVoiceModule::Stream(const VoiceStreamOptions& o, VoiceStreamReport& report) {
    report = {};
    if (!m_server) return false;
    auto packets = EncodePackets(o, &report.framesEncoded);
    if (packets.empty()) return false;
    std::mt19937 random(o.seed);
    std::uniform_real_distribution<double> share(0, 1);
    std::vector<std::vector<uint8_t>> outgoing;
    for (auto& packet : packets) {
        if (share(random) < o.dropShare) {
            ++report.packetsDropped;
            continue;
        }
        outgoing.push_back(std::move(packet));
    }
    if (o.reorderEvery > 0) {
        for (size_t i = static_cast<size_t>(o.reorderEvery); i + 1 < outgoing.size();
             i += static_cast<size_t>(o.reorderEvery)) {
            std::swap(outgoing[i], outgoing[i + 1]);
            ++report.packetsSwapped;
        }
    }
    // The teacher subscribes after it connects; until then the server holds nothing for it.
    const auto deadline = std::chrono::steady_clock::now() + kSubscribeWait;
    while (m_server->PutChannelPacket(kVoiceChannel, outgoing.front().data(),
                                      static_cast<uint32_t>(outgoing.front().size())) ==
           kNoSubscriber) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The channel is open, but the teacher's connection reads from the newest packet it
    // finds at its first look: a burst put before that look would skip ahead. A round trip
    // through the server's thread lets that look happen first.
    m_server->GetStats();
    report.packetsSent = 1;
    for (size_t i = 1; i < outgoing.size(); ++i) {
        if (!Put(outgoing[i])) return false;
        ++report.packetsSent;
    }
    return true;
}
