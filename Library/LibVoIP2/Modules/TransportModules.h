// The transport modules of a voice graph: the RTP assembler module (media packets of one
// stream in, whole frames with AUDIO_FRAME_INFO or KEYED_FRAME_INFO out) and the RTP
// demultiplexer module (a channel's packets in, each stream's packets to the sink its owner
// chose for it). The builder creates them and frees them with Destroy (or ModulePtr).
//
// Threads: the assembler's PutFrame on the feeding thread, pushing under its own lock; the
// demultiplexer has no lock: every call, PutFrame included, from one thread at a time, and its
// status callback runs inside PutFrame on that thread.
#pragma once

#include <cstdint>

#include "Library/LibVoIP2/RTPAssembler.h"
#include "Library/LibVoIP2/RTPDemultiplexer.h"
#include "Library/LibVoIP2/VoIPFrame.h"
#include "Library/LibVoIP2/VoIPModule.h"

namespace VoIP2 {

class IRTPAssemblerModule {
public:
    virtual void Destroy() = 0;
    virtual IVoIPSink* GetSink() = 0;
    virtual void SetSink(IVoIPSink* downstream) = 0;
    virtual RTPAssemblerStats Stats() = 0;

    // keyInfo non-zero: frames go out with KEYED_FRAME_INFO, else AUDIO_FRAME_INFO. Answers 0,
    // -1 (frame buffer not had) or -3.
    static int32_t Create(uint16_t streamType, uint32_t streamId, uint32_t maxFrame,
                          int32_t keyInfo, IRTPAssemblerModule** out);

protected:
    virtual ~IRTPAssemblerModule() = default;
};

class IRTPDemultiplexerModule {
public:
    // Implemented by the demultiplexer's owner; called on the demultiplexer's thread.
    class IStatusCallback {
    public:
        // The sink for the new stream's packets (from its next packet on), or null to drop them.
        virtual IVoIPSink* OnNewStream(uint32_t streamId, uint32_t value32, uint16_t value16) = 0;
        virtual void OnDeleteStream(uint32_t streamId, void* assoc) = 0;

    protected:
        virtual ~IStatusCallback() = default;
    };

    virtual void Destroy() = 0;
    virtual void ScanForDeadStreams() = 0;
    virtual int32_t AddStream(uint32_t streamId, void* assoc) = 0;
    virtual int32_t RemoveStream(uint32_t streamId) = 0;
    virtual int32_t RemoveAllStreams() = 0;
    virtual void* GetStreamAssoc(uint32_t streamId) = 0;
    virtual int32_t SetStreamAssoc(uint32_t streamId, void* assoc) = 0;
    virtual IVoIPSink* GetSink() = 0;
    virtual RTPDemultiplexerStats Stats() = 0;

    // Answers 0, -2 (null callback) or -3. clock null: the wall clock.
    static int32_t Create(uint32_t deadTimeoutMs, IStatusCallback* callback,
                          IRTPDemultiplexerModule** out, CRTPDemultiplexer::Clock clock = nullptr);

protected:
    virtual ~IRTPDemultiplexerModule() = default;
};

}  // namespace VoIP2
