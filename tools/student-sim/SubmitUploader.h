// SimSubmitUploader: a simulated student's browser connection to the teacher's media server.
// It connects from its own sandbox host as a browser (BROW), names the connection by its
// hardware address as the teacher expects of a submission (NAMC, 12 upper-case hexadecimal
// digits, after an optional prefix such as "GETAPPPOLICY"), then uploads files under
// "FILESUBMIT|<folder>|<path>" (CDIR for the path's sub-folders, UPFI, then UPFB blocks from
// the offset the teacher answers, the file ended by a flagged last block or by an extra empty
// one, or stopped part-way), deletes such a file (DELT) or fetches a file such as
// "APPPOLICYFILE" (DFIL, then DFRB blocks up to an empty one), waiting for each reply.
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

// What UPFI announces besides the size: where to start (-1 asks to resume after what the
// teacher kept) and the file's time.
struct SimUploadStart {
    int64_t offset = 0;
    uint64_t time = 0;
};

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
    // The same under a name of the caller's choosing, as a peer posing as another would.
    bool ConnectNamed(uint32_t teacher, uint16_t port, const std::string& name);
    // The whole file the teacher serves for path; nothing when it is refused or cut short.
    std::optional<std::vector<uint8_t>> Download(const std::string& path);
    // How an upload tells the teacher its file is whole: the last data block carries the end
    // flag, or the data blocks go without it and an extra empty block carries it.
    enum class Ending { kFlaggedLastBlock, kEmptyBlock };
    static constexpr size_t kEveryBlock = SIZE_MAX;
    using Start = SimUploadStart;

    // Uploads bytes in blocks of blockBytes, ended as asked; false unless every reply says ok.
    // With stopAfter smaller than the file's data blocks, only that many go and the file is
    // left unended, as when the student cancels mid-upload.
    // The blocks start at the offset the teacher answers (ResumedAt).
    bool Upload(const std::string& folder, const std::string& path, std::span<const uint8_t> bytes,
                size_t blockBytes, Ending ending = Ending::kFlaggedLastBlock,
                size_t stopAfter = kEveryBlock, Start start = {});
    // Where the last upload's first block went, as the teacher answered.
    uint64_t ResumedAt() const { return m_resumedAt; }
    // Deletes a file handed in under "FILESUBMIT|<folder>|<path>"; true when the teacher says
    // it is done.
    bool Delete(const std::string& folder, const std::string& path);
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
    uint64_t m_resumedAt = 0;
};
