// CFileReceiverEngine: the receiving side of a file cast as a state machine. It is fed whole
// frames (blocks), control datagrams and "now"; it writes the files and folders the blocks
// carry below the save folder (confined there by CastPathMapping; each file written under a
// partial name and placed under its own only when whole), tells its owner of entries
// and their results, and reports the last processed block to the sender, and every entry it
// could not place, so the sender never counts it as holding one. Sockets, threads and
// the clock come from outside (IFileReceiverWorld), so it runs on a virtual clock in tests.
// Owned by CFileReceiver, whose lock serialises every call; not thread-safe by itself.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "Library/LibFileCollect/FileCastBlocks.h"
#include "Library/LibFileCollect/FileCastParams.h"

class IFileReceiverWorld {
public:
    virtual void SendReport(std::span<const uint8_t> report) = 0;
    // CAST_ITEM_RESULT carries a new uint8_t[kItemResultSize] the sink must delete[].
    virtual void Post(uint32_t code, unsigned long argument) = 0;

protected:
    virtual ~IFileReceiverWorld() = default;
};

class CFileReceiverEngine {
public:
    enum class Drop {
        kShortHeader,     // shorter than the header
        kDataLength,      // declared data area beyond the frame
        kForeignSession,  // a block of another cast on the same group
        kBadRecord,       // a record cut by the end of the data area
        kRefusedPath,     // a path outside the save folder
        kGap,             // blocks lost: their entry is failed, later entries go on
        kBeyondWindow,    // further ahead than the sender's window lets it run: forged
        kControl,         // a control datagram that is not our echo
        kCount
    };

    CFileReceiverEngine(IFileReceiverWorld& world, const CASTPROPARAMS& params);
    ~CFileReceiverEngine();
    CFileReceiverEngine(const CFileReceiverEngine&) = delete;
    CFileReceiverEngine& operator=(const CFileReceiverEngine&) = delete;

    void OnFrame(std::span<const uint8_t> frame);
    // The multicast layer lost a frame for good; head holds what arrived of its start (the
    // block header's first fields when enough came). Only the entry it belongs to fails.
    void OnFrameLost(std::span<const uint8_t> head);
    void OnControl(std::span<const uint8_t> datagram, uint32_t sourceIp);
    void Tick(double nowMs);
    // Back to no adopted session; the partial of a file being written is deleted. A file once
    // placed is never opened for writing again, by this session or a later one.
    void OnNewSession();
    // Removes the partials of earlier receives below the save folder that no receiver is
    // writing any more (a killed program's); called when nothing is being received.
    void SweepPartials();

    uint32_t SessionId() const { return m_sessionId; }
    uint32_t LastProcessed() const { return m_lastProcessed; }
    uint32_t Acknowledged() const { return m_acknowledged; }
    bool Joined() const { return m_joined; }
    uint64_t Dropped(Drop why) const { return m_drops[static_cast<size_t>(why)]; }
    // Failure reports the sender has not echoed yet.
    size_t FailuresUnconfirmed() const { return m_failures.size(); }

private:
    enum class FileState { kNone, kWriting, kSkipping };

    // Blocks from the last processed one up to nextBlock (excluded) are gone.
    void OnGap(uint32_t nextBlock, uint32_t nextItem, bool nextStartsEntry);
    // lost: the block's bytes are gone, only its header fields are known.
    void ProcessBlock(const tagBLOCKHEADER& header, std::span<const uint8_t> data, bool lost);
    // blockNo: a block of the current entry.
    void FailEntry(uint32_t blockNo);
    // Tells the sender the entry holding blockNo is not placed here (once per entry).
    void ReportFailure(uint32_t code, uint32_t blockNo);
    void QueueFailure(uint32_t code, uint32_t blockNo);
    void SendFailures(double nowMs);
    void PostResult(const tagCASTITEMRESULT& result);
    bool ProcessRecord(std::span<const uint8_t> bytes, const std::string& folder);
    void OpenFile(const tagCASTFILERECORD& record, const std::string& path);
    void WriteBytes(std::span<const uint8_t> bytes);
    void FileFailed(uint32_t code);
    // The partial of the file being written goes; files under their own names never do.
    void DeletePartialFile();
    // The written file is closed and placed under its own name (a broken one only removed).
    void FinishFile();
    bool PlaceFile();
    std::string TranslateSavePath(const std::string& pathTemplate);
    bool CreateRecvDirectory(const std::string& path);  // confinement checked by the caller
    void Count(Drop why);
    // The sender runs at most nBlocksInFlight blocks ahead of this member's reports, which
    // never pass the last processed block; a block further ahead cannot be the sender's.
    bool BeyondWindow(uint32_t blockNo) const;

    IFileReceiverWorld& m_world;
    CASTPROPARAMS m_params;
    uint32_t m_sessionId = 0;
    uint32_t m_itemNo = 0;
    uint32_t m_lastProcessed = 0;
    uint32_t m_acknowledged = 0;
    bool m_joined = false;
    bool m_entryOpen = false;   // blocks of the current entry are still to come
    uint32_t m_failedItem = 0;  // an entry that lost a block: its later blocks are passed over
    double m_lastReportMs = -1e18;
    double m_lastFailureReportMs = -1e18;
    uint32_t m_failureReportedItem = 0;  // the entry whose failure was reported last
    struct Failure {
        uint32_t code = 0;
        uint32_t blockNo = 0;
        bool sent = false;
    };
    std::deque<Failure> m_failures;  // not echoed yet

    FileState m_fileState = FileState::kNone;
    int m_fd = -1;
    uint32_t m_fileSize = 0;
    uint32_t m_fileDone = 0;
    std::string m_filePath;     // the file's own name
    std::string m_partialPath;  // where it is written until whole
    // In overwrite mode, the file (device, inode) that stood under the name when this one
    // began: only it may be replaced.
    std::optional<std::pair<dev_t, ino_t>> m_replaces;
    bool m_fileBroken = false;  // a write failed: the file is never placed

    std::optional<tagCASTITEMRESULT> m_result;
    std::array<uint64_t, static_cast<size_t>(Drop::kCount)> m_drops{};
};
