// SimSubmitUploader: a simulated student's file submission over the teacher's media server.
// It connects from its own sandbox host as a browser (BROW), names the connection by its
// hardware address as the teacher expects of a submission (NAMC, 12 upper-case hexadecimal
// digits), then uploads files under "FILESUBMIT|<folder>|<path>" (CDIR for the path's
// sub-folders, UPFI, then UPFB blocks), waiting for each reply.
// Every wait is bounded. One thread (the test's) at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Library/LibMiniMediaClient/UmspMessages.h"
#include "tests/support/NetSandbox.h"

class SimSubmitUploader {
public:
    static constexpr int kWaitMs = 5000;  // bound on every wait for the teacher

    explicit SimSubmitUploader(const sandbox::SandboxHost& host) : m_host(host) {}
    ~SimSubmitUploader();
    SimSubmitUploader(const SimSubmitUploader&) = delete;
    SimSubmitUploader& operator=(const SimSubmitUploader&) = delete;

    // Connects to the teacher's media server (address in network order) and names the
    // connection by the host's hardware address; false when either fails.
    bool Connect(uint32_t teacher, uint16_t port);
    // Uploads bytes in blocks of blockBytes; false unless every reply says ok.
    bool Upload(const std::string& folder, const std::string& path, std::span<const uint8_t> bytes,
                size_t blockBytes);
    void Close();

private:
    bool SendMessage(uint32_t code, std::span<const uint8_t> payload);
    // The next reply's code and payload, or nothing after kWaitMs or at the stream's end.
    std::optional<std::pair<uint32_t, std::vector<uint8_t>>> ReadReply();
    bool ReadExactly(uint8_t* out, size_t count);
    bool ExpectResult(uint32_t code, uint32_t requestId);

    const sandbox::SandboxHost& m_host;
    int m_fd = -1;
    uint32_t m_nextRequest = 1;
};
