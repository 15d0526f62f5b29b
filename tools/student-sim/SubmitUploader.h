// SimSubmitUploader: a simulated student's browser connection to the teacher's media server.
// It connects from its own sandbox host as a browser (BROW), names the connection by its
// hardware address as the teacher expects of a submission (NAMC, 12 upper-case hexadecimal
// digits, after an optional prefix such as "GETAPPPOLICY"), then uploads files under
// "FILESUBMIT|<folder>|<path>" (CDIR for the path's sub-folders, UPFI, then UPFB blocks, the
// file ended by a flagged last block or by an extra empty one, or stopped part-way) or
// fetches a file such as "APPPOLICYFILE" (DFIL, then DFRB blocks up to an empty one), waiting
// for each reply.
// Every wait is bounded. One thread (the test's) at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Library/LibMiniMediaClient/UmspMessages.h"
#include "tools/sandbox/Sandbox.h"

class SimSubmitUploader {
public:
    static constexpr int kWaitMs = 5000;  // bound on every wait for the teacher

    explicit SimSubmitUploader(const sandbox::SandboxHost& host) : m_host(host) {}
    ~SimSubmitUploader();
    SimSubmitUploader(const SimSubmitUploader&) = delete;
    SimSubmitUploader& operator=(const SimSubmitUploader&) = delete;

    static constexpr size_t kMaxDownload = 16u << 20;  // bound on a fetched file

    // Connects to the teacher's media server (address in network order) and names the
    // connection by the prefix and the host's hardware address; false when either fails.
    bool Connect(uint32_t teacher, uint16_t port, const std::string& namePrefix = "");
    // The whole file the teacher serves for path; nothing when it is refused or cut short.
    std::optional<std::vector<uint8_t>> Download(const std::string& path);
    // How an upload tells the teacher its file is whole: the last data block carries the end
    // flag, or the data blocks go without it and an extra empty block carries it.
    enum class Ending { kFlaggedLastBlock, kEmptyBlock };
    static constexpr size_t kEveryBlock = SIZE_MAX;

    // Uploads bytes in blocks of blockBytes, ended as asked; false unless every reply says ok.
    // With stopAfter smaller than the file's data blocks, only that many go and the file is
    // left unended, as when the student cancels mid-upload.
    bool Upload(const std::string& folder, const std::string& path, std::span<const uint8_t> bytes,
                size_t blockBytes, Ending ending = Ending::kFlaggedLastBlock,
                size_t stopAfter = kEveryBlock);
    void Close();

private:
    bool SendMessage(uint32_t code, std::span<const uint8_t> payload);
    // The next reply's code and payload, or nothing after kWaitMs or at the stream's end.
    std::optional<std::pair<uint32_t, std::vector<uint8_t>>> ReadReply(
        uint32_t maxPayload = kMaxReplyPayload);
    bool ReadExactly(uint8_t* out, size_t count);
    bool ExpectResult(uint32_t code, uint32_t requestId);

    // A reply's payload is small (request id, result, sizes, offset); more means a confused
    // peer. Download blocks carry up to a block of file bytes after their request id.
    static constexpr uint32_t kMaxReplyPayload = 64;

    const sandbox::SandboxHost& m_host;
    int m_fd = -1;
    uint32_t m_nextRequest = 1;
};
