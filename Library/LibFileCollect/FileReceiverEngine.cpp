#include "Library/LibFileCollect/FileReceiverEngine.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibComm/ConvertUTF.h"
#include "Library/LibComm/Log.h"
#include "Library/LibComm/NoReplaceRename.h"
#include "Library/LibFileCollect/CastPathMapping.h"

using namespace filecast;

namespace {
constexpr unsigned kLogModule = 6;
// Failures not yet echoed are kept up to this many; each gap reports at most this many blocks.
constexpr size_t kMaxUnconfirmedFailures = 64;

// Opens a partial for writing, emptied, without following a link at its end and without
// waiting on a pipe; anything but a regular file is refused. The partial stays locked while
// it is written, so a sweep of stale partials passes it over.
int OpenRegularFile(const std::string& path) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd =
            open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) return -1;
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            errno = EINVAL;
            return -1;
        }
        // Another receiver writes it; a file system without locks writes it unlocked (and a
        // sweep, which cannot lock it either, leaves it).
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            close(fd);
            errno = EBUSY;
            return -1;
        }
        // A sweep may have removed the name between the open and the lock: open it anew.
        if (fstat(fd, &st) == 0 && st.st_nlink == 0) {
            close(fd);
            continue;
        }
        if (ftruncate(fd, 0) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }
    errno = ENOENT;
    return -1;
}

constexpr const char* kPartialSuffix = ".cast-partial";

bool IsPartialName(const char* name) {
    const size_t length = std::strlen(name);
    const size_t suffix = std::strlen(kPartialSuffix);
    return name[0] == '.' && length > suffix + 1 &&
           std::strcmp(name + length - suffix, kPartialSuffix) == 0;
}

// Stale partials below a folder: never through a link, at most so deep and so many entries,
// as the save folder may be a student's whole documents folder.
struct PartialSweep {
    static constexpr int kMaxDepth = 16;
    size_t budget = 20000;

    void Folder(int folderFd, int depth) {
        DIR* dir = fdopendir(folderFd);
        if (dir == nullptr) {
            close(folderFd);
            return;
        }
        std::vector<std::string> partials, folders;
        while (dirent* entry = readdir(dir)) {
            if (budget == 0) break;
            --budget;
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            struct stat st {};
            if (fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISREG(st.st_mode) && IsPartialName(name)) partials.emplace_back(name);
            if (S_ISDIR(st.st_mode) && depth < kMaxDepth) folders.emplace_back(name);
        }
        for (const std::string& name : partials) Remove(dirfd(dir), name);
        for (const std::string& name : folders) {
            const int sub =
                openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) Folder(sub, depth + 1);
        }
        closedir(dir);
    }
    // Only a partial nobody holds locked, and only while it is still that file under the name.
    static void Remove(int folderFd, const std::string& name) {
        const int fd =
            openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        struct stat held {
        }, now{};
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 &&
            fstatat(folderFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            held.st_dev == now.st_dev && held.st_ino == now.st_ino) {
            ORV_LOG(3, kLogModule, "stale partial removed: %s\n", name.c_str());
            unlinkat(folderFd, name.c_str(), 0);
        }
        close(fd);
    }
};

// A file is written under this hidden name beside its own and takes its own name only when
// whole, so a cut receive never leaves a short file under the name a student opens.
std::string PartialPathOf(const std::string& path) {
    const char* kSuffix = kPartialSuffix;
    constexpr size_t kNameMax = 255;
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string name = path.substr(start);
    name.resize(std::min(name.size(), kNameMax - 1 - std::strlen(kSuffix)));
    return path.substr(0, start) + "." + name + kSuffix;
}

// Whether a block is the first of its entry: it opens with the entry's top-level record and
// carries every byte the entry has sent so far.
bool StartsEntry(const tagBLOCKHEADER& header, std::span<const uint8_t> data) {
    tagCASTFILERECORD record;
    if (data.size() < kFileRecordSize || !ReadFileRecord(data.first(kFileRecordSize), record) ||
        record.bTopLevel != 1) {
        return false;
    }
    uint32_t carried = 0;
    size_t pos = 0;
    while (data.size() - pos >= kFileRecordSize) {
        ReadFileRecord(data.subspan(pos, kFileRecordSize), record);
        pos += kFileRecordSize;
        if (record.dwAttributes == kAttrFolder) continue;
        const size_t n = std::min<size_t>(record.dwFileSize, data.size() - pos);
        carried += static_cast<uint32_t>(n);
        pos += n;
    }
    return carried == header.dwItemSent;
}
}  // namespace

CFileReceiverEngine::CFileReceiverEngine(IFileReceiverWorld& world, const CASTPROPARAMS& params)
    : m_world(world), m_params(params) {}

CFileReceiverEngine::~CFileReceiverEngine() { DeletePartialFile(); }

void CFileReceiverEngine::Count(Drop why) {
    if (m_drops[static_cast<size_t>(why)]++ == 0) {
        ORV_LOG(2, kLogModule, "file cast receiver: dropped, reason %d\n", static_cast<int>(why));
    }
}

bool CFileReceiverEngine::BeyondWindow(uint32_t blockNo) const {
    const uint32_t window = static_cast<uint32_t>(std::max<int32_t>(m_params.nBlocksInFlight, 1));
    return m_sessionId != 0 && blockNo - m_lastProcessed > window;
}

void CFileReceiverEngine::OnFrame(std::span<const uint8_t> frame) {
    uint32_t session = 0;
    if (!PeekSessionId(frame, session)) {
        Count(Drop::kShortHeader);
        return;
    }
    if (session == 0) return;  // padding that completes an error-correction group
    if (m_sessionId != 0 && session != m_sessionId) {
        Count(Drop::kForeignSession);  // another cast on the same group and port
        return;
    }
    tagBLOCKHEADER header;
    std::span<const uint8_t> data;
    BlockDrop why = BlockDrop::kNone;
    if (!ReadCastBlock(frame, header, data, why)) {
        Count(why == BlockDrop::kShortHeader ? Drop::kShortHeader : Drop::kDataLength);
        return;
    }
    if (header.dwBlockNo <= m_lastProcessed) return;  // already handled
    if (BeyondWindow(header.dwBlockNo)) {
        Count(Drop::kBeyondWindow);
        return;
    }
    m_sessionId = session;
    if (header.dwBlockNo != m_lastProcessed + 1)
        OnGap(header.dwBlockNo, header.dwItemNo, StartsEntry(header, data));
    ProcessBlock(header, data, false);
}

void CFileReceiverEngine::OnFrameLost(std::span<const uint8_t> head) {
    CByteReader in(head);
    tagBLOCKHEADER header;
    const bool known = in.ReadU32(header.dwSessionId) && in.ReadU32(header.dwBlockNo) &&
                       in.ReadU32(header.dwItemNo) && in.ReadU32(header.bLastBlock) &&
                       header.dwSessionId != 0 &&
                       (m_sessionId == 0 || header.dwSessionId == m_sessionId);
    if (!known) {
        // Which block went is unknown; the block after the last processed one is among the
        // lost, so an unfinished entry fails now. The next block's number tells the rest.
        Count(Drop::kGap);
        if (m_entryOpen) FailEntry(m_lastProcessed);
        return;
    }
    if (header.dwBlockNo <= m_lastProcessed) return;
    if (BeyondWindow(header.dwBlockNo)) {
        Count(Drop::kBeyondWindow);
        return;
    }
    m_sessionId = header.dwSessionId;
    if (header.dwBlockNo != m_lastProcessed + 1) OnGap(header.dwBlockNo, header.dwItemNo, false);
    ProcessBlock(header, {}, true);
}

// An unfinished entry lost its next block; an entry other than the current one lost its start
// unless this block begins it. Either fails; entries wholly inside the gap were never seen
// here, so the sender is told each lost block: it knows their entries.
void CFileReceiverEngine::OnGap(uint32_t nextBlock, uint32_t nextItem, bool nextStartsEntry) {
    Count(Drop::kGap);
    if (m_entryOpen) FailEntry(m_lastProcessed + 1);  // the open entry's next block is lost
    size_t told = 0;
    for (uint32_t lost = m_lastProcessed + 1; lost < nextBlock && told < kMaxUnconfirmedFailures;
         ++lost, ++told)
        QueueFailure(CAST_WRITE_FILE_FAILED, lost);
    if (nextItem != m_itemNo && !nextStartsEntry) {
        m_itemNo = nextItem;
        m_world.Post(CAST_NEW_ITEM, 0);
        m_result.reset();
        FailEntry(nextBlock);
    }
}

// The entry's file in progress is incomplete, so it is removed; the entry is reported failed
// now and its later blocks are passed over, still counted as processed so the sender's
// window moves on for everyone.
void CFileReceiverEngine::FailEntry(uint32_t blockNo) {
    if (m_failedItem == m_itemNo) return;
    m_failedItem = m_itemNo;
    if (m_fileState == FileState::kWriting) DeletePartialFile();
    m_fileState = FileState::kNone;
    m_world.Post(CAST_WRITE_FILE_FAILED, 0);
    ReportFailure(CAST_WRITE_FILE_FAILED, blockNo);
    tagCASTITEMRESULT result = m_result.value_or(tagCASTITEMRESULT{});
    result.dwResult = CAST_WRITE_FILE_FAILED;
    m_result.reset();
    PostResult(result);
}

void CFileReceiverEngine::PostResult(const tagCASTITEMRESULT& result) {
    auto* bytes = new uint8_t[kItemResultSize];
    WriteItemResult(std::span<uint8_t>(bytes, kItemResultSize), result);
    m_world.Post(CAST_ITEM_RESULT, reinterpret_cast<unsigned long>(bytes));
}

void CFileReceiverEngine::OnControl(std::span<const uint8_t> datagram, uint32_t sourceIp) {
    tagREPORTBASE report;
    if (!ReadReport(datagram, report) || m_sessionId == 0 || report.dwSessionId != m_sessionId ||
        report.dwMemberIp != m_params.dwLocalIp || sourceIp == m_params.dwLocalIp) {
        Count(Drop::kControl);
        return;
    }
    if (report.dwType == kReportProgress) {
        m_joined = true;
        m_acknowledged = std::max(m_acknowledged, report.dwBlockNo);
    } else if (report.dwType == kReportJoined) {
        m_joined = true;
    } else if (IsFailureReport(report.dwType)) {
        std::erase_if(m_failures, [&](const Failure& f) {
            return f.code == report.dwType && f.blockNo == report.dwBlockNo;
        });
    }
}

void CFileReceiverEngine::ReportFailure(uint32_t code, uint32_t blockNo) {
    if (m_itemNo != 0 && m_failureReportedItem == m_itemNo) return;
    m_failureReportedItem = m_itemNo;
    QueueFailure(code, blockNo);
}

void CFileReceiverEngine::QueueFailure(uint32_t code, uint32_t blockNo) {
    if (blockNo == 0 || m_sessionId == 0) return;
    for (const Failure& f : m_failures)
        if (f.blockNo == blockNo) return;
    if (m_failures.size() >= kMaxUnconfirmedFailures) m_failures.pop_front();
    m_failures.push_back({code, blockNo, false});
}

// A new failure goes at the next look, before the progress that passes its entry's end; one
// not echoed yet is said again at the report interval.
void CFileReceiverEngine::SendFailures(double nowMs) {
    const bool again = nowMs - m_lastFailureReportMs >= kReportIntervalMs;
    bool sent = false;
    for (Failure& f : m_failures) {
        if (f.sent && !again) continue;
        tagREPORTBASE report{m_sessionId, m_params.dwLocalIp, f.code, f.blockNo};
        uint8_t bytes[kReportSize];
        WriteReport(bytes, report);
        m_world.SendReport(bytes);
        f.sent = true;
        sent = true;
    }
    if (sent && again) m_lastFailureReportMs = nowMs;
}

// At most one report per interval, but the interval runs from the last report sent rather
// than the last look: a block processed after a quiet spell is reported at once, so the
// sender's window does not wait out a whole interval at the start of every cast.
void CFileReceiverEngine::Tick(double nowMs) {
    if (!m_failures.empty()) SendFailures(nowMs);
    if (m_acknowledged >= m_lastProcessed || nowMs - m_lastReportMs < kReportIntervalMs) return;
    m_lastReportMs = nowMs;
    tagREPORTBASE report{m_sessionId, m_params.dwLocalIp, kReportProgress, m_lastProcessed};
    uint8_t bytes[kReportSize];
    WriteReport(bytes, report);
    m_world.SendReport(bytes);
}

void CFileReceiverEngine::OnNewSession() {
    DeletePartialFile();
    m_fileState = FileState::kNone;
    m_sessionId = 0;
    m_itemNo = 0;
    m_lastProcessed = 0;
    m_acknowledged = 0;
    m_joined = false;
    m_entryOpen = false;
    m_failedItem = 0;
    m_result.reset();
    m_failures.clear();
    m_failureReportedItem = 0;
}

void CFileReceiverEngine::SweepPartials() {
    if (m_fd >= 0) return;
    const std::string folder = TranslateSavePath(
        std::string(m_params.szSaveFolder, strnlen(m_params.szSaveFolder, kSaveFolderBytes)));
    if (folder.empty()) return;  // never the working folder
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    PartialSweep sweep;
    sweep.Folder(fd, 0);
}

void CFileReceiverEngine::DeletePartialFile() {
    if (m_fd < 0) return;
    close(m_fd);
    m_fd = -1;
    // Only the partial: a file under its own name is whole and stays.
    unlink(m_partialPath.c_str());
}

void CFileReceiverEngine::FinishFile() {
    if (m_fd < 0) return;
    const bool broken = m_fileBroken;
    close(m_fd);
    m_fd = -1;
    if (broken) {
        unlink(m_partialPath.c_str());
        return;
    }
    if (PlaceFile()) return;
    ORV_LOG(3, kLogModule, "place file failed ERROR:%d \n", errno);
    unlink(m_partialPath.c_str());
    FileFailed(CAST_CREATE_FILE_FAILED);
}

// The whole file takes its name without ever replacing a file placed there meanwhile (by an
// earlier session, say); only what stood there when the file began, which the overwrite rule
// gives up, is replaced, in one step, so it is whole until then.
bool CFileReceiverEngine::PlaceFile() {
    struct stat now {};
    const bool taken = lstat(m_filePath.c_str(), &now) == 0;
    if (taken && m_replaces && now.st_dev == m_replaces->first && now.st_ino == m_replaces->second)
        return rename(m_partialPath.c_str(), m_filePath.c_str()) == 0;
    if (placing::RenameNoReplace(m_partialPath, m_filePath)) return true;
    if (errno != EEXIST) return false;
    ORV_LOG(3, kLogModule, "Keep placed file!");
    unlink(m_partialPath.c_str());
    return true;
}

std::string CFileReceiverEngine::TranslateSavePath(const std::string& pathTemplate) {
    if (m_params.pPathTranslator == nullptr) return std::string();
    char output[IFilePathTranslator::kOutputBytes] = {};
    m_params.pPathTranslator->TranslateFilePath(pathTemplate.c_str(), output);
    return std::string(output, strnlen(output, sizeof output));
}

void CFileReceiverEngine::ProcessBlock(const tagBLOCKHEADER& header, std::span<const uint8_t> data,
                                       bool lost) {
    m_lastProcessed = header.dwBlockNo;
    if (header.dwItemNo != m_itemNo) {
        m_itemNo = header.dwItemNo;
        m_world.Post(CAST_NEW_ITEM, 0);
    }
    m_entryOpen = header.bLastBlock == 0;
    if (lost) FailEntry(header.dwBlockNo);
    if (m_failedItem == m_itemNo) {
        if (header.bLastBlock != 0) m_world.Post(CAST_ITEM_LAST_BLOCK, 0);
        return;
    }
    const uint32_t percent = header.dwItemTotal == 0
                                 ? 0
                                 : static_cast<uint32_t>(std::min(
                                       header.dwItemSent * 100.0 / header.dwItemTotal, 100.0));
    m_world.Post(CAST_ITEM_PERCENT, percent);
    if (header.bLastBlock != 0) m_world.Post(CAST_ITEM_LAST_BLOCK, 0);

    const std::string folder = TranslateSavePath(CConvertUTF::UTF16SToUTF8S(header.wszSaveFolder));
    size_t pos = 0;
    while (pos < data.size()) {
        if (m_fileState != FileState::kNone) {
            const size_t n = std::min<size_t>(m_fileSize - m_fileDone, data.size() - pos);
            if (m_fileState == FileState::kWriting) WriteBytes(data.subspan(pos, n));
            pos += n;
            m_fileDone += static_cast<uint32_t>(n);
            if (m_fileDone == m_fileSize) {
                FinishFile();
                m_fileState = FileState::kNone;
            }
            continue;
        }
        if (data.size() - pos < kFileRecordSize) {
            Count(Drop::kBadRecord);
            break;
        }
        ProcessRecord(data.subspan(pos, kFileRecordSize), folder);
        pos += kFileRecordSize;
    }
    if (header.bLastBlock != 0 && m_result) {
        PostResult(*m_result);
        m_result.reset();
    }
}

bool CFileReceiverEngine::ProcessRecord(std::span<const uint8_t> bytes, const std::string& folder) {
    tagCASTFILERECORD record;
    ReadFileRecord(bytes, record);  // the span is exactly one record long
    const bool isFolder = record.dwAttributes == kAttrFolder;
    const std::string name = CConvertUTF::UTF16SToUTF8S(record.wszRelativePath);
    std::string path;
    const CastPathRefusal refusal = MapCastPath(folder, name, path);
    if (record.bTopLevel != 0) {
        m_result = tagCASTITEMRESULT{record.dwAttributes, record.dwFileSize,
                                     refusal == CastPathRefusal::kNone ? path : name, 0};
    }
    // A file's own name may be a link (it is never followed, see OpenFile); its folders not.
    const std::string confined = isFolder ? path : path.substr(0, path.rfind('/') + 1);
    if (refusal != CastPathRefusal::kNone || !StaysInsideFolder(folder, confined)) {
        Count(Drop::kRefusedPath);
        FileFailed(CAST_CREATE_FILE_FAILED);
        if (!isFolder) OpenFile(record, std::string());  // skips the bytes
        return false;
    }
    if (isFolder) return CreateRecvDirectory(path);
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) CreateRecvDirectory(path.substr(0, slash));
    OpenFile(record, path);
    return true;
}

void CFileReceiverEngine::OpenFile(const tagCASTFILERECORD& record, const std::string& path) {
    m_fileSize = record.dwFileSize;
    m_fileDone = 0;
    m_filePath = path;
    m_partialPath = path.empty() ? std::string() : PartialPathOf(path);
    m_replaces.reset();
    m_fileBroken = false;
    m_fileState = FileState::kSkipping;
    struct stat st {};
    const bool exists = !path.empty() && lstat(path.c_str(), &st) == 0;
    if (path.empty()) {
        // refused: the bytes are skipped
    } else if (exists && m_params.nMode == 0) {
        ORV_LOG(3, kLogModule, "Ignore file!");
    } else if (exists && S_ISDIR(st.st_mode)) {
        // A folder in the way is never removed.
        ORV_LOG(3, kLogModule, "fopen file failed: %s \n", path.c_str());
        FileFailed(CAST_CREATE_FILE_FAILED);
    } else {
        // Overwriting: what stands there now (a file, a link itself, a pipe) is replaced once
        // the new file is whole.
        if (exists) m_replaces.emplace(st.st_dev, st.st_ino);
        m_fd = OpenRegularFile(m_partialPath);
        if (m_fd < 0) {
            // Something in the way of the partial is removed and the open tried once more;
            // unlink takes a link itself, never its target.
            ORV_LOG(3, kLogModule, "fopen file failed ERROR:%d \n", errno);
            struct stat inTheWay {};
            if (lstat(m_partialPath.c_str(), &inTheWay) == 0 && !S_ISDIR(inTheWay.st_mode)) {
                unlink(m_partialPath.c_str());
                m_fd = OpenRegularFile(m_partialPath);
            }
        }
        if (m_fd >= 0) {
            m_fileState = FileState::kWriting;
        } else {
            ORV_LOG(3, kLogModule, "fopen file failed: %s \n", path.c_str());
            FileFailed(CAST_CREATE_FILE_FAILED);
        }
    }
    if (m_fileSize == 0) {
        FinishFile();
        m_fileState = FileState::kNone;
    }
}

void CFileReceiverEngine::WriteBytes(std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (done < bytes.size()) {
        // The stream goes on as if written, so the following records stay aligned.
        lseek(m_fd, static_cast<off_t>(bytes.size() - done), SEEK_CUR);
        m_fileBroken = true;  // never placed
        FileFailed(CAST_WRITE_FILE_FAILED);
    }
}

void CFileReceiverEngine::FileFailed(uint32_t code) {
    m_world.Post(code, 0);
    if (m_result) m_result->dwResult = code;
    ReportFailure(code, m_lastProcessed);
}

bool CFileReceiverEngine::CreateRecvDirectory(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    size_t from = 0;
    while (from <= path.size()) {
        size_t end = path.find('/', from + 1);
        if (end == std::string::npos) end = path.size();
        const std::string prefix = path.substr(0, end);
        if (!prefix.empty() && lstat(prefix.c_str(), &st) != 0 &&
            mkdir(prefix.c_str(), 0755) != 0) {
            ORV_LOG(3, kLogModule, "mkdir: %s failed, errno:%d\n", prefix.c_str(), errno);
            return false;
        }
        if (end == path.size()) break;
        from = end;
    }
    return true;
}
