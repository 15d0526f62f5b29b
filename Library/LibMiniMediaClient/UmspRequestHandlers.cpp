#include "Library/LibMiniMediaClient/UmspRequestHandlers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Library/LibMiniMediaClient/LocalFiles.h"
#include "Library/LibMiniMediaClient/PartialUploads.h"
#include "Library/LibMiniMediaClient/PathConfinement.h"

bool CRequestFile::Open(const std::string& path, const char* mode) {
    Close();
    m_file = std::fopen(path.c_str(), mode);
    return m_file != nullptr;
}

bool CRequestFile::OpenAt(const std::string& path, int64_t length) {
    Close();
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (ftruncate(fd, off_t(length)) == 0 && lseek(fd, off_t(length), SEEK_SET) == length)
        m_file = fdopen(fd, "r+b");
    if (m_file == nullptr) close(fd);
    return m_file != nullptr;
}

void CRequestFile::Close() {
    if (m_file != nullptr) std::fclose(m_file);
    m_file = nullptr;
}

bool CNameConnectionRequestHandler::Start() {
    return Reply(umsp::BuildResultReply(umsp::kNameReply, m_requestId, umsp::kResultOk));
}

bool CDownloadFileRequestHandler::Start(const umsp::DownloadRequest& request) {
    MM_DOWNLOAD_RECORD record;
    record.connectionName = m_browser.ConnectionName();
    record.path = request.path.c_str();
    m_browser.Server().OnRequest(MM_DOWNLOAD_FILE, &record);
    m_progress = record.progress;
    m_progressContext = record.progressContext;

    umsp::DownloadReplyFields reply;
    reply.requestId = m_requestId;
    reply.result = umsp::kResultNotFound;
    const auto local = mmpath::CheckMappedPath(record.localPath, record.localRoot, false);
    struct stat status {};
    if (local && stat(local->c_str(), &status) == 0) {
        reply.exists = true;
        reply.size = uint64_t(status.st_size);
        reply.modificationTime = uint64_t(status.st_mtime);
        m_fileSize = reply.size;
        if (m_fileSize < request.offset) {
            reply.result = umsp::kResultOffsetTooLarge;
        } else {
            reply.result = m_file.Open(*local, "rb") ? umsp::kResultOk : umsp::kResultCannotOpen;
        }
    }
    if (!Reply(umsp::BuildDownloadReply(reply))) {
        m_file.Close();
        return false;
    }
    return true;
}

CUMSPRequestHandler::Outcome CDownloadFileRequestHandler::OnSendComplete() {
    if (!m_file.IsOpen()) return Outcome::kFinished;
    if (m_progress != nullptr) {
        m_progress->OnDataTransmited(uint64_t(m_readOffset), m_fileSize, m_progressContext);
    }
    std::vector<uint8_t> block =
        umsp::BuildDownloadBlockHeader(m_requestId, umsp::kDownloadBlockSize);
    constexpr size_t kDataStart = umsp::kHeaderSize + 4;
    const size_t read =
        std::fread(block.data() + kDataStart, 1, umsp::kDownloadBlockSize, m_file.Get());
    if (read == 0) {
        if (std::ferror(m_file.Get())) {  // a read error ends the transfer without a message
            m_file.Close();
            return Outcome::kFinished;
        }
        m_file.Close();  // the end of the file: one empty block closes the transfer
    }
    block.resize(kDataStart + read);
    umsp::WriteHeader(block.data(), umsp::kDownloadBlock, uint32_t(read) + 4);
    m_readOffset += int64_t(read);
    if (!Reply(std::move(block))) {
        m_file.Close();
        return Outcome::kFinished;
    }
    return Outcome::kKeep;
}

bool CUploadFileRequestHandler::Start(const umsp::UploadRequest& request) {
    MM_UPLOAD_RECORD record;
    record.connectionName = m_browser.ConnectionName();
    record.peerAddress = m_browser.PeerAddress();
    record.path = request.path.c_str();
    record.attributes = request.attributes;
    record.size = request.size;
    record.time = request.time;
    record.offset = request.offset;
    m_browser.Server().OnRequest(MM_UPLOAD_FILE, &record);
    m_progress = record.progress;
    m_progressContext = record.progressContext;
    m_size = request.size;

    int64_t offset = 0;
    uint32_t result = umsp::kResultCannotOpen;
    const auto local = mmpath::CheckMappedPath(record.localPath, record.localRoot, true);
    if (local && OpenPartial(*local, request, offset)) {
        result = umsp::kResultOk;
    } else {
        m_file.Close();
        offset = 0;
    }
    m_written = offset;
    if (!Reply(umsp::BuildUploadReply(m_requestId, result, uint64_t(offset)))) {
        m_file.Close();
        return false;
    }
    return true;
}

bool CUploadFileRequestHandler::OpenPartial(const std::string& mapped,
                                            const umsp::UploadRequest& request, int64_t& offset) {
    // A name the file system cannot take would be written whole and then never placed.
    if (!mmupload::FitsFileSystem(mapped)) return false;
    const mmupload::UploadIdentity identity{mapped, request.size, request.time};
    const std::string partial = mmupload::PartialPath(identity);
    // The same upload running on another connection keeps its partial to itself.
    if (!m_browser.Server().ClaimPartial(partial)) return false;
    m_mapped = mapped;
    m_partial = partial;
    m_claimed = true;
    mmupload::RemoveOtherPartials(identity, partial, m_browser.Server().OpenPartials());
    struct stat status {};
    const int64_t kept =
        lstat(partial.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : 0;
    if (request.offset == -1) {
        // Resume after what this same upload left; a partial longer than announced restarts.
        offset = uint64_t(kept) <= request.size ? kept : 0;
    } else if (request.offset >= 0 && request.offset <= kept) {
        offset = request.offset;
    } else {
        return false;  // past what is kept: there is nothing to write after
    }
    return m_file.OpenAt(partial, offset);
}

bool CUploadFileRequestHandler::ProcessBlock(const umsp::UploadBlock& block) {
    if (!m_file.IsOpen()) return false;
    uint32_t result = umsp::kResultOk;
    bool wrote = true;
    if (!block.data.empty()) {
        const size_t count = std::fwrite(block.data.data(), 1, block.data.size(), m_file.Get());
        if (count < block.data.size() || std::fflush(m_file.Get()) != 0) {
            result = umsp::kResultShortWrite;
            wrote = false;
        } else {
            m_written += int64_t(count);
        }
    }
    if (wrote) {
        m_bDone = block.data.empty() || block.lastBlock != 0;
        if (m_bDone && !Finish()) {
            result = umsp::kResultShortWrite;
        } else {
            ReportProgress();
        }
    }
    if (!Reply(umsp::BuildResultReply(umsp::kUploadBlockReply, m_requestId, result))) {
        m_file.Close();
    }
    return true;
}

bool CUploadFileRequestHandler::Finish() {
    m_file.Close();
    const auto stored = mmupload::Place(m_partial, m_mapped);
    ReleasePartial();
    if (!stored) {
        unlink(m_partial.c_str());  // no resume can place it either
        return false;
    }
    m_browser.RememberStored(m_mapped, *stored);
    if (m_progress != nullptr) m_progress->OnFileStored(*stored, m_progressContext);
    return true;
}

void CUploadFileRequestHandler::ReportProgress() {
    if (m_progress == nullptr) return;
    // Full only once the file is stored: until then it may still be cut off.
    uint64_t done = uint64_t(m_written);
    if (!m_bDone && m_size > 0 && done >= m_size) done = m_size - 1;
    m_progress->OnDataTransmited(done, m_size, m_progressContext);
}

void CUploadFileRequestHandler::ReleasePartial() {
    if (m_claimed) m_browser.Server().ReleasePartial(m_partial);
    m_claimed = false;
}

void CUploadFileRequestHandler::Cancel() {
    const bool running = m_file.IsOpen();
    m_file.Close();
    if (running) unlink(m_partial.c_str());
    ReleasePartial();
}

void CUploadFileRequestHandler::Interrupt() {
    const bool running = m_file.IsOpen();
    m_file.Close();
    ReleasePartial();
    if (running && m_progress != nullptr)
        m_progress->OnUploadInterrupted(m_partial, m_progressContext);
}

CUMSPRequestHandler::Outcome CUploadFileRequestHandler::OnSendComplete() {
    return m_file.IsOpen() ? Outcome::kKeep : Outcome::kFinished;
}

bool CCreateDirRequestHandler::Start(const umsp::PathRequest& request) {
    MM_PATH_RECORD record;
    record.connectionName = m_browser.ConnectionName();
    record.peerAddress = m_browser.PeerAddress();
    record.path = request.path.c_str();
    m_browser.Server().OnRequest(MM_CREATE_DIR, &record);
    const auto local = mmpath::CheckMappedPath(record.localPath, record.localRoot, true);
    const bool made = local && mmfiles::CreateDirectoryTree(*local);
    return Reply(umsp::BuildResultReply(umsp::kCreateDirReply, m_requestId,
                                        made ? umsp::kResultOk : umsp::kResultDirFailed));
}

bool CDeleteTreeRequestHandler::Start(const umsp::PathRequest& request) {
    MM_PATH_RECORD record;
    record.connectionName = m_browser.ConnectionName();
    record.peerAddress = m_browser.PeerAddress();
    record.path = request.path.c_str();
    m_browser.Server().OnRequest(MM_DELETE_TREE, &record);
    const auto local = mmpath::CheckMappedPath(record.localPath, record.localRoot, true);
    // Only what this connection stored: never another's file, nor one that was there before.
    const auto stored = local ? m_browser.TakeStored(*local) : std::nullopt;
    const bool removed = stored && mmfiles::DeleteFile(*stored) == 0;
    if (removed)
        m_browser.Server().OnStoredFileDeleted(record.connectionName, record.peerAddress, *stored);
    return Reply(umsp::BuildResultReply(umsp::kDeleteReply, m_requestId,
                                        removed ? umsp::kResultOk : umsp::kResultDeleteFailed));
}
