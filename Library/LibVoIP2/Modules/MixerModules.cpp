#include "Library/LibVoIP2/Modules/MixerModules.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Library/LibVoIP2/WaveMixer.h"

namespace VoIP2 {

namespace {

// One input of the passive mixer: a port that pulls a frame from its source. Its gain
// operations take the mixer lock it shares with the mixer.
class CWaveMixerItem final : public CWaveMixer::CPort, public IMixerItem {
public:
    CWaveMixerItem(int channels, IVoIPSource* source, CVoIPCritSec& mixerLock)
        : CPort(channels), m_source(source), m_mixerLock(mixerLock) {}

    void GetSamples(int16_t* buffer, int) override {
        int32_t length = 0;
        m_source->GetFrame(reinterpret_cast<uint8_t*>(buffer), &length, nullptr, nullptr);
    }

    int32_t SetVolume(float dB) override {
        CVoIPAutoLock hold(m_mixerLock);
        return CPort::SetVolume(dB) ? kVoIPOk : kVoIPRefused;
    }
    float GetVolume() override {
        CVoIPAutoLock hold(m_mixerLock);
        return CPort::GetVolume();
    }
    void SetMute(int32_t mute) override {
        CVoIPAutoLock hold(m_mixerLock);
        CPort::SetMute(mute != 0);
    }
    int32_t GetMute() override {
        CVoIPAutoLock hold(m_mixerLock);
        return CPort::GetMute() ? 1 : 0;
    }
    int32_t SetMixLevel(float dB) override {
        CVoIPAutoLock hold(m_mixerLock);
        return CPort::SetMixLevel(dB) ? kVoIPOk : kVoIPRefused;
    }
    float GetMixLevel() override {
        CVoIPAutoLock hold(m_mixerLock);
        return CPort::GetMixLevel();
    }

    ~CWaveMixerItem() override = default;

private:
    IVoIPSource* m_source;
    CVoIPCritSec& m_mixerLock;
};

class CPassiveWaveMixerModule final : public IVoIPSource, public IPassiveWaveMixerModule {
public:
    CPassiveWaveMixerModule(int32_t& result, int32_t channels, int32_t samplesPerFrame)
        : m_channels(channels), m_samplesPerFrame(samplesPerFrame) {
        if (channels < 1 || samplesPerFrame < 1 || !m_mixer.Create(samplesPerFrame, channels)) {
            result = kVoIPRefused;
            return;
        }
        m_cbFrame = channels * samplesPerFrame * 2;
    }

    void Destroy() override { delete this; }

    int32_t AddItem(IVoIPSource* source, IMixerItem** item) override {
        if (source == nullptr || item == nullptr) return kVoIPMissingArgument;
        CVoIPAutoLock list(m_listLock);
        CVoIPAutoLock mixer(m_mixerLock);
        auto* created = new (std::nothrow) CWaveMixerItem(m_channels, source, m_mixerLock);
        if (created == nullptr) return kVoIPNoMemory;
        m_items.push_back(created);
        m_mixer.AddPort(created);
        *item = created;
        return kVoIPOk;
    }

    int32_t RemoveItem(IMixerItem* item) override {
        if (item == nullptr) return kVoIPMissingArgument;
        CVoIPAutoLock list(m_listLock);
        CVoIPAutoLock mixer(m_mixerLock);
        auto found = std::find_if(m_items.begin(), m_items.end(), [item](CWaveMixerItem* each) {
            return static_cast<IMixerItem*>(each) == item;
        });
        if (found == m_items.end()) return kVoIPMissingArgument;  // not ours: never delete it
        m_mixer.RemovePort(*found);
        delete *found;
        m_items.erase(found);
        return kVoIPOk;
    }

    IVoIPSource* GetSource() override { return this; }

    void GetFrame(uint8_t* frame, int32_t* length, uint8_t*, int32_t* infoLength) override {
        CVoIPAutoLock mixer(m_mixerLock);
        m_mixer.GetSamples(reinterpret_cast<int16_t*>(frame), m_samplesPerFrame);
        if (length != nullptr) *length = m_cbFrame;
        if (infoLength != nullptr) *infoLength = 0;
    }

private:
    ~CPassiveWaveMixerModule() override {
        for (CWaveMixerItem* item : m_items) delete item;
    }

    CVoIPCritSec m_mixerLock;
    CVoIPCritSec m_listLock;
    int m_channels;
    int m_samplesPerFrame;
    int m_cbFrame = 0;
    CWaveMixer m_mixer;
    std::vector<CWaveMixerItem*> m_items;  // owned
};

class CSinkConnectorModule final : public IVoIPSink, public ISinkConnectorModule {
public:
    void Destroy() override { delete this; }
    IVoIPSink* GetSink() override { return this; }
    void AddSink(IVoIPSink* sink) override {
        CVoIPAutoLock hold(m_lock);
        m_sinks.push_back(sink);
    }
    int32_t RemoveSink(IVoIPSink* sink) override {
        CVoIPAutoLock hold(m_lock);
        auto found = std::find(m_sinks.begin(), m_sinks.end(), sink);
        if (found == m_sinks.end()) return 0;
        m_sinks.erase(found);
        return 1;
    }
    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t* info,
                  int32_t infoLength) override {
        CVoIPAutoLock hold(m_lock);
        for (IVoIPSink* sink : m_sinks) sink->PutFrame(frame, length, info, infoLength);
    }
    ~CSinkConnectorModule() override = default;

private:
    CVoIPCritSec m_lock;
    std::vector<IVoIPSink*> m_sinks;
};

class CSourceConnectorModule final : public IVoIPSource, public ISourceConnectorModule {
public:
    explicit CSourceConnectorModule(int32_t&) {}

    void Destroy() override { delete this; }
    void SetSource(IVoIPSource* upstream) override {
        CVoIPAutoLock hold(m_sourceLock);
        m_source = upstream;
    }
    IVoIPSource* GetSource() override { return this; }
    void AddSink(IVoIPSink* sink) override { m_sinks.AddSink(sink); }
    int32_t RemoveSink(IVoIPSink* sink) override { return m_sinks.RemoveSink(sink); }

    void GetFrame(uint8_t* frame, int32_t* length, uint8_t* info, int32_t* infoLength) override {
        int32_t got = 0;
        int32_t gotInfo = 0;
        {
            CVoIPAutoLock hold(m_sourceLock);
            if (m_source == nullptr) {  // not wired yet: nothing to give
                if (length != nullptr) *length = 0;
                if (infoLength != nullptr) *infoLength = 0;
                return;
            }
            m_source->GetFrame(frame, &got, info, &gotInfo);
        }
        if (length != nullptr) *length = got;
        if (infoLength != nullptr) *infoLength = gotInfo;
        m_sinks.PutFrame(frame, got, info, info != nullptr ? gotInfo : 0);
    }

private:
    ~CSourceConnectorModule() override = default;

    CVoIPCritSec m_sourceLock;
    IVoIPSource* m_source = nullptr;
    CSinkConnectorModule m_sinks;
};

}  // namespace

int32_t IPassiveWaveMixerModule::Create(int32_t channels, int32_t samplesPerFrame,
                                        IPassiveWaveMixerModule** out) {
    return CreateModule<CPassiveWaveMixerModule>(out, channels, samplesPerFrame);
}

int32_t ISourceConnectorModule::Create(ISourceConnectorModule** out) {
    return CreateModule<CSourceConnectorModule>(out);
}

}  // namespace VoIP2
