// Fuzz target: a voice channel's receive path without sockets: demultiplexer -> per stream
// assembler -> ADPCM decoder -> jitter buffer, pulled through the passive mixer after every
// packet. Input: packets behind a one-byte length; the byte after each length also moves the
// virtual clock so dead-stream scans and the stream cap are reached.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Library/LibVoIP2/Modules/AudioCodecModules.h"
#include "Library/LibVoIP2/Modules/AudioProcessorModules.h"
#include "Library/LibVoIP2/Modules/MixerModules.h"
#include "Library/LibVoIP2/Modules/TransportModules.h"

using namespace VoIP2;

namespace {

constexpr int kSamples = 60;  // ADPCM 11025 Hz mono

struct Branch {
    ModulePtr<IRTPAssemblerModule> assembler;
    ModulePtr<IAudioDecoderModule> decoder;
    ModulePtr<IAudioJitterBufferModule> jitter;
    IMixerItem* item = nullptr;
};

class Owner : public IRTPDemultiplexerModule::IStatusCallback {
public:
    explicit Owner(IPassiveWaveMixerModule* mixer) : m_mixer(mixer) {}
    IVoIPSink* OnNewStream(uint32_t id, uint32_t, uint16_t) override {
        auto branch = std::make_unique<Branch>();
        IRTPAssemblerModule* assembler = nullptr;
        IAudioDecoderModule* decoder = nullptr;
        IAudioJitterBufferModule* jitter = nullptr;
        if (IRTPAssemblerModule::Create(10, id, 64, 0, &assembler) != 0) return nullptr;
        branch->assembler.reset(assembler);
        if (IADPCMDecoderModule::Create(11025, 1, kSamples, &decoder) != 0) return nullptr;
        branch->decoder.reset(decoder);
        if (IAudioJitterBufferModule::Create(1, kSamples, 8, &jitter) != 0) return nullptr;
        branch->jitter.reset(jitter);
        jitter->SetDuration(2);
        assembler->SetSink(decoder->GetSink());
        decoder->SetSink(jitter->GetSink());
        m_mixer->AddItem(jitter->GetSource(), &branch->item);
        IVoIPSink* sink = assembler->GetSink();
        m_branches[id] = std::move(branch);
        return sink;
    }
    void OnDeleteStream(uint32_t id, void*) override {
        auto found = m_branches.find(id);
        if (found == m_branches.end()) return;
        m_mixer->RemoveItem(found->second->item);
        m_branches.erase(found);
    }

private:
    IPassiveWaveMixerModule* m_mixer;
    std::map<uint32_t, std::unique_ptr<Branch>> m_branches;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IPassiveWaveMixerModule* mixerModule = nullptr;
    if (IPassiveWaveMixerModule::Create(1, kSamples, &mixerModule) != 0) return 0;
    ModulePtr<IPassiveWaveMixerModule> mixer(mixerModule);
    Owner owner(mixer.get());
    uint32_t now = 0;
    IRTPDemultiplexerModule* demuxModule = nullptr;
    if (IRTPDemultiplexerModule::Create(5000, &owner, &demuxModule, [&now] { return now; }) != 0) {
        return 0;
    }
    ModulePtr<IRTPDemultiplexerModule> demux(demuxModule);
    std::vector<int16_t> pcm(kSamples);
    size_t offset = 0;
    while (offset + 1 < size) {
        const size_t length = data[offset++];
        now += static_cast<uint32_t>(data[offset++]) * 40;
        const size_t take = length < size - offset ? length : size - offset;
        demux->GetSink()->PutFrame(data + offset, static_cast<int32_t>(take), nullptr, 0);
        offset += take;
        int32_t got = 0;
        mixer->GetSource()->GetFrame(reinterpret_cast<uint8_t*>(pcm.data()), &got, nullptr,
                                     nullptr);
        if ((now & 0x400) != 0) demux->ScanForDeadStreams();
    }
    demux.reset();  // the owner releases the branches itself; the mixer deletes their items
    return 0;
}
