// The mixing end of a voice graph: the passive wave mixer module (a pull source summing one
// frame from each of its items) and the source connector module (a pull source that forwards
// what it pulls from its upstream source to any number of sinks as well).
//
// Threads: GetFrame on the consumer's thread; AddItem and RemoveItem on the graph builder's
// thread (for voice, the channel's receiving thread). An item is never deleted while the mixer
// reads from it: both take the item-list lock before the mixer lock.
#pragma once

#include <cstdint>

#include "Library/LibVoIP2/VoIPFrame.h"
#include "Library/LibVoIP2/VoIPModule.h"

namespace VoIP2 {

class IVolumeControl {
public:
    virtual int32_t SetVolume(float dB) = 0;  // -100 ... 100, else -1
    virtual float GetVolume() = 0;
    virtual void SetMute(int32_t mute) = 0;
    virtual int32_t GetMute() = 0;

protected:
    virtual ~IVolumeControl() = default;
};

class IMixerItem : public IVolumeControl {
public:
    virtual int32_t SetMixLevel(float dB) = 0;  // -100 ... 100, else -1
    virtual float GetMixLevel() = 0;

protected:
    ~IMixerItem() override = default;
};

class IPassiveWaveMixerModule {
public:
    virtual void Destroy() = 0;  // deletes the items still attached
    // The item pulls one frame (channels × samplesPerFrame samples) from source per request.
    virtual int32_t AddItem(IVoIPSource* source, IMixerItem** item) = 0;  // 0 or -3
    virtual int32_t RemoveItem(IMixerItem* item) = 0;                     // 0 or -2
    virtual IVoIPSource* GetSource() = 0;

    static int32_t Create(int32_t channels, int32_t samplesPerFrame, IPassiveWaveMixerModule** out);

protected:
    virtual ~IPassiveWaveMixerModule() = default;
};

class ISinkConnectorModule {
public:
    virtual void Destroy() = 0;
    virtual IVoIPSink* GetSink() = 0;
    virtual void AddSink(IVoIPSink* sink) = 0;
    virtual int32_t RemoveSink(IVoIPSink* sink) = 0;  // 1 found (one entry removed), else 0

protected:
    virtual ~ISinkConnectorModule() = default;
};

class ISourceConnectorModule {
public:
    virtual void Destroy() = 0;
    virtual void SetSource(IVoIPSource* upstream) = 0;
    virtual IVoIPSource* GetSource() = 0;
    virtual void AddSink(IVoIPSink* sink) = 0;
    virtual int32_t RemoveSink(IVoIPSink* sink) = 0;

    static int32_t Create(ISourceConnectorModule** out);  // 0 or -3

protected:
    virtual ~ISourceConnectorModule() = default;
};

}  // namespace VoIP2
