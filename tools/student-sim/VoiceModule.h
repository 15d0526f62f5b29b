// CVoiceModule: the student's voice sender. It serves media channel 35 from its own mini media
// server on the student's host and streams a tone encoded as ADPCM, AAC or MP3 in media-module
// packets (13-byte header, one frame per packet, pieces of at most 1400 bytes). To show what
// the teacher's jitter buffer does, it can drop a share of the packets and swap some
// neighbours before sending (the channel is TCP, so loss on the link would never show).
//
// Threads: everything on the test's thread; the media server runs its own thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Library/LibMiniMediaClient/MiniMediaServer.h"
#include "tools/sandbox/Sandbox.h"

struct VoiceStreamOptions {
    int formatIndex = 5;  // the teacher's voice format table: 1 ADPCM, 3 MP3, 5 AAC
    int frames = 20;      // encoded frames to send
    double toneHz = 1000;
    double amplitude = 8000;
    uint32_t streamId = 0x51;
    double dropShare = 0;  // share of media packets never sent
    int reorderEvery = 0;  // swap each n-th packet with the next; 0: never
    uint32_t seed = 7;     // for the drops
};

struct VoiceStreamReport {
    int framesEncoded = 0;
    int packetsSent = 0;
    int packetsDropped = 0;
    int packetsSwapped = 0;
};

class CVoiceModule {
public:
    static constexpr size_t kMaxPiece = 1400;

    explicit CVoiceModule(const sandbox::SandboxHost& host) : m_host(host) {}
    CVoiceModule(const CVoiceModule&) = delete;
    CVoiceModule& operator=(const CVoiceModule&) = delete;

    // Serves the voice channel on port (0: any); false when the server cannot start.
    bool Start(uint16_t port);
    uint16_t Port() const;
    void Stop();
    // Waits (bounded) for the teacher's subscription, then sends the whole stream.
    bool Stream(const VoiceStreamOptions& options, VoiceStreamReport& report);
    // The media packets a stream would carry, before drops and swaps (for seeds and tests).
    static std::vector<std::vector<uint8_t>> EncodePackets(const VoiceStreamOptions& options,
                                                           int* framesEncoded = nullptr);

private:
    bool Put(const std::vector<uint8_t>& packet);

    const sandbox::SandboxHost& m_host;
    MiniMediaServerPtr m_server;
};
