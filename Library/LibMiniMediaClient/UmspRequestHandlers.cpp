#include "Library/LibMiniMediaClient/UmspRequestHandlers.h"

#include <sys/stat.h>

#include "Library/LibMiniMediaClient/LocalFiles.h"
#include "Library/LibMiniMediaClient/PathConfinement.h"

bool CRequestFile::Open(const std::string& path, const char* mode) {
    Close();
    m_file = std::fopen(path.c_str(), mode);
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
    if (local) {
        const char* mode = "wb+";
        struct stat status {};
        if (request.offset != -1) {
            offset = request.offset;
        } else if (stat(local->c_str(), &status) == 0 && uint64_t(status.st_size) <= request.size) {
            offset = status.st_size;  // resume after what is already there
            mode = "rb+";
        }
        if (offset >= 0 && m_file.Open(*local, mode) &&
            fseeko(m_file.Get(), off_t(offset), SEEK_SET) == 0) {
            result = umsp::kResultOk;
        } else {
            m_file.Close();
        }
    }
    m_written = offset;
    if (!Reply(umsp::BuildUploadReply(m_requestId, result, uint64_t(offset)))) {
        m_file.Close();
        return false;
    }
    return true;
}

bool CUploadFileRequestHandler::ProcessBlock(const umsp::UploadBlock& block) {
    if (!m_file.IsOpen()) return false;
    uint32_t result = umsp::kResultOk;
    bool wrote = true;
    if (block.data.empty()) {
        m_bDone = true;
        m_file.Close();
    } else {
        m_bDone = block.lastBlock != 0;
        const size_t count = std::fwrite(block.data.data(), 1, block.data.size(), m_file.Get());
        if (count < block.data.size() || std::fflush(m_file.Get()) != 0) {
            result = umsp::kResultShortWrite;
            wrote = false;
        } else {
            m_written += int64_t(count);
        }
    }
    if (wrote) {
        if (m_progress != nullptr) {
            m_progress->OnDataTransmited(uint64_t(m_written), m_size, m_progressContext);
        }
        if (m_bDone) m_file.Close();
    }
    if (!Reply(umsp::BuildResultReply(umsp::kUploadBlockReply, m_requestId, result))) {
        m_file.Close();
    }
    return true;
}

CUMSPRequestHandler::Outcome CUploadFileRequestHandler::OnSendComplete() {
    return m_file.IsOpen() ? Outcome::kKeep : Outcome::kFinished;
}

bool CCreateDirRequestHandler::Start(const umsp::PathRequest& request) {
    MM_PATH_RECORD record;
    record.connectionName = m_browser.ConnectionName();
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
    record.path = request.path.c_str();
    m_browser.Server().OnRequest(MM_DELETE_TREE, &record);
    const auto local = mmpath::CheckMappedPath(record.localPath, record.localRoot, true);
    const bool removed = local && mmfiles::DeleteFile(*local) == 0;
    return Reply(umsp::BuildResultReply(umsp::kDeleteReply, m_requestId,
                                        removed ? umsp::kResultOk : umsp::kResultDeleteFailed));
}
