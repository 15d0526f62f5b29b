#include "Library/LibVoIP2/Modules/TransportModules.h"

namespace VoIP2 {

namespace {

class CRTPAssemblerModule final : public IVoIPSink,
                                  public IRTPAssemblerModule,
                                  public CRTPAssembler {
public:
    CRTPAssemblerModule(int32_t& result, uint16_t streamType, uint32_t streamId, uint32_t maxFrame,
                        int32_t keyInfo)
        : m_keyInfo(keyInfo != 0) {
        result = CRTPAssembler::Create(streamType, streamId, maxFrame) ? kVoIPOk : kVoIPRefused;
    }

    void Destroy() override { delete this; }
    IVoIPSink* GetSink() override { return this; }
    void SetSink(IVoIPSink* downstream) override { m_downstream.Set(downstream); }
    RTPAssemblerStats Stats() override {
        CVoIPAutoLock hold(m_lock);
        return CRTPAssembler::Stats();
    }

    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t*, int32_t) override {
        CVoIPAutoLock hold(m_lock);  // keeps Stats() coherent with the feeding thread
        ProcessPacket(frame, length);
    }

    void OnFrame(const uint8_t* frame, int length, uint32_t timestamp, int key) override {
        if (m_keyInfo) {
            const KEYED_FRAME_INFO info{key, timestamp};
            m_downstream.Push(frame, length, InfoBytes(info), sizeof info);
        } else {
            const AUDIO_FRAME_INFO info{timestamp};
            m_downstream.Push(frame, length, InfoBytes(info), sizeof info);
        }
    }

private:
    ~CRTPAssemblerModule() override = default;

    bool m_keyInfo;
    CVoIPCritSec m_lock;
    CDownstreamLink m_downstream{m_lock};
};

class CRTPDemultiplexerModule final : public IVoIPSink,
                                      public CRTPDemultiplexer,
                                      public IRTPDemultiplexerModule {
public:
    CRTPDemultiplexerModule(int32_t& result, uint32_t timeoutMs, IStatusCallback* callback,
                            Clock clock)
        : CRTPDemultiplexer(clock ? std::move(clock) : Clock(VoIPWallClockMs)),
          m_callback(callback) {
        if (callback == nullptr) {
            result = kVoIPMissingArgument;
            return;
        }
        CRTPDemultiplexer::Create(timeoutMs);
    }

    void Destroy() override { delete this; }
    void ScanForDeadStreams() override { CRTPDemultiplexer::ScanForDeadStreams(); }
    int32_t AddStream(uint32_t id, void* assoc) override {
        return CRTPDemultiplexer::AddStream(id, assoc) ? kVoIPOk : kVoIPRefused;
    }
    int32_t RemoveStream(uint32_t id) override {
        return CRTPDemultiplexer::RemoveStream(id) ? kVoIPOk : kVoIPRefused;
    }
    int32_t RemoveAllStreams() override {
        CRTPDemultiplexer::RemoveAllStreams();
        return kVoIPOk;
    }
    void* GetStreamAssoc(uint32_t id) override { return CRTPDemultiplexer::GetStreamAssoc(id); }
    int32_t SetStreamAssoc(uint32_t id, void* assoc) override {
        return CRTPDemultiplexer::SetStreamAssoc(id, assoc) ? kVoIPOk : kVoIPRefused;
    }
    IVoIPSink* GetSink() override { return this; }
    RTPDemultiplexerStats Stats() override { return CRTPDemultiplexer::Stats(); }

    void PutFrame(const uint8_t* packet, int32_t length, const uint8_t* info,
                  int32_t infoLength) override {
        RTP_FRAME_INFO values{0, 0};
        if (info != nullptr && infoLength != 0 && !ReadFrameInfo(info, infoLength, values)) {
            return;  // information of another kind: not ours to guess at
        }
        ProcessPacket(packet, length, values.value32, values.value16);
    }

protected:
    void OnNewStream(uint32_t id, uint32_t value32, uint16_t value16) override {
        CRTPDemultiplexer::SetStreamAssoc(id, m_callback->OnNewStream(id, value32, value16));
    }
    void OnStreamPacket(uint32_t, void* assoc, const uint8_t* packet, int length) override {
        if (assoc != nullptr) static_cast<IVoIPSink*>(assoc)->PutFrame(packet, length, nullptr, 0);
    }
    void OnDeleteStream(uint32_t id, void* assoc) override {
        if (assoc != nullptr) m_callback->OnDeleteStream(id, assoc);
    }

private:
    ~CRTPDemultiplexerModule() override = default;

    IStatusCallback* m_callback;
};

}  // namespace

int32_t IRTPAssemblerModule::Create(uint16_t streamType, uint32_t streamId, uint32_t maxFrame,
                                    int32_t keyInfo, IRTPAssemblerModule** out) {
    return CreateModule<CRTPAssemblerModule>(out, streamType, streamId, maxFrame, keyInfo);
}

int32_t IRTPDemultiplexerModule::Create(uint32_t deadTimeoutMs, IStatusCallback* callback,
                                        IRTPDemultiplexerModule** out,
                                        CRTPDemultiplexer::Clock clock) {
    return CreateModule<CRTPDemultiplexerModule>(out, deadTimeoutMs, callback, std::move(clock));
}

}  // namespace VoIP2
