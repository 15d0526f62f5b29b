// CRTPUDPVoiceRender: builds and owns the chain that plays a student's voice. A SoundReceiver
// on media channel 35 of the student's media server feeds an RTP demultiplexer, which opens one
// decoding branch per sending stream (CRTPStreamManager); the branches meet in a passive mixer
// that the sound output pulls. Streams silent for 5000 ms are removed (scanned once a second
// from the packet path) and at most 32 live at once.
//
// Threads: Create, Run, Stop, Destroy and the accessors on the owner's thread (the main
// thread); packets run through the chain on the channel client's thread; the output pulls on
// the audio device's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Library/LibComm/Guid.h"
#include "Library/LibDeskMonitor/RTPStreamManager.h"
#include "Library/LibDeskMonitor/SoundReceiver.h"
#include "Library/LibDeskMonitor/SoundRender.h"
#include "Library/LibDeskMonitor/VoiceFormats.h"

class CRTPUDPVoiceRender {
public:
    static constexpr uint32_t kDeadStreamMs = 5000;
    static constexpr uint32_t kScanPeriodMs = 1000;
    static constexpr uint32_t kConnectTimeoutMs = 50000;

    // device null: the default OpenAL output.
    explicit CRTPUDPVoiceRender(media::IAudioSink* device = nullptr);
    ~CRTPUDPVoiceRender();
    CRTPUDPVoiceRender(const CRTPUDPVoiceRender&) = delete;
    CRTPUDPVoiceRender& operator=(const CRTPUDPVoiceRender&) = delete;

    // Addresses in network byte order. 1 when receiving and playing, 0 otherwise.
    int Create(uint32_t excludedStream, uint32_t senderAddress, uint16_t port,
               uint32_t localAddress, uint16_t port2, const _GUID& guid, int formatIndex,
               uint32_t value1, uint32_t value2);
    int Run();
    void Stop();
    void Destroy();

    const tagVOICE_FORMAT_INFO& Format() const { return m_format; }
    size_t StreamCount() { return m_streams.StreamCount(); }
    bool ReceiverStarted() const { return m_receiver != nullptr; }
    // The channel receiver, while the chain is created (its link state and disconnections).
    SoundReceiver* Receiver() { return m_receiver.get(); }
    uint64_t PacketsIn();
    // Waits until count packets have gone through the chain, or the timeout passes.
    bool WaitForPackets(uint64_t count, std::chrono::milliseconds timeout);

private:
    // Between the receiver and the demultiplexer, on the client's thread: counts packets and
    // scans for dead streams once a period.
    class PacketGate final : public VoIP2::IVoIPSink {
    public:
        void PutFrame(const uint8_t* frame, int32_t length, const uint8_t* info,
                      int32_t infoLength) override;
        VoIP2::IRTPDemultiplexerModule* demux = nullptr;
        uint32_t lastScan = 0;
        std::mutex mutex;  // guards packets
        std::condition_variable passed;
        uint64_t packets = 0;
    };

    tagVOICE_FORMAT_INFO m_format;
    uint32_t m_excludedStream = 0;
    uint32_t m_senderAddress = 0;
    uint16_t m_port = 0;
    uint32_t m_localAddress = 0;
    uint16_t m_port2 = 0;
    _GUID m_guid{};
    uint32_t m_value1 = 0, m_value2 = 0;

    media::IAudioSink* m_device;
    VoIP2::IRTPDemultiplexerModule* m_demux = nullptr;
    VoIP2::ISourceConnectorModule* m_output = nullptr;
    CRTPStreamManager m_streams;
    PacketGate m_gate;
    std::unique_ptr<SoundReceiver> m_receiver;
    std::unique_ptr<CSoundRender> m_render;
    bool m_created = false;
    bool m_running = false;
};
