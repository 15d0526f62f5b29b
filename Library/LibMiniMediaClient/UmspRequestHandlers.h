// The request handlers of a browser connection: naming, download, upload, directory
// creation and file deletion. Each asks the owner to map the peer's path (OnRequest), checks
// the mapping and answers with the reply of its request. Owned by the browser handler's map;
// server thread only.
#pragma once

#include <cstdio>

#include "Library/LibMiniMediaClient/UmspBrowserHandler.h"

class CNameConnectionRequestHandler final : public CUMSPRequestHandler {
public:
    using CUMSPRequestHandler::CUMSPRequestHandler;
    bool Start();
    Outcome OnSendComplete() override { return Outcome::kFinished; }
    void Cancel() override {}
};

// A FILE* that closes itself.
class CRequestFile {
public:
    CRequestFile() = default;
    ~CRequestFile() { Close(); }
    CRequestFile(const CRequestFile&) = delete;
    CRequestFile& operator=(const CRequestFile&) = delete;
    bool Open(const std::string& path, const char* mode);
    // For writing: the file (never a link) made if missing, cut to `length` and positioned
    // at its end.
    bool OpenAt(const std::string& path, int64_t length);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    FILE* Get() const { return m_file; }

private:
    FILE* m_file = nullptr;
};

class CDownloadFileRequestHandler final : public CUMSPRequestHandler {
public:
    using CUMSPRequestHandler::CUMSPRequestHandler;
    bool Start(const umsp::DownloadRequest& request);
    Outcome OnSendComplete() override;
    void Cancel() override { m_file.Close(); }

private:
    CRequestFile m_file;
    int64_t m_readOffset = 0;
    uint64_t m_fileSize = 0;
    ITransmitProgressCallback* m_progress = nullptr;
    void* m_progressContext = nullptr;
};

// Writes to the upload's partial file and places it on the last block (PartialUploads.h).
class CUploadFileRequestHandler final : public CUMSPRequestHandler {
public:
    using CUMSPRequestHandler::CUMSPRequestHandler;
    ~CUploadFileRequestHandler() override { ReleasePartial(); }
    bool Start(const umsp::UploadRequest& request);
    // False when the file is no longer open: the request is refused.
    bool ProcessBlock(const umsp::UploadBlock& block);
    Outcome OnSendComplete() override;
    void Cancel() override;     // the partial goes
    void Interrupt() override;  // the partial stays for a resume of the same upload

private:
    // Claims and opens the partial of this upload; `offset` is where the first block goes.
    bool OpenPartial(const std::string& mapped, const umsp::UploadRequest& request,
                     int64_t& offset);
    bool Finish();  // closes and places the partial
    void ReportProgress();
    void ReleasePartial();

    CRequestFile m_file;
    std::string m_mapped, m_partial;
    bool m_claimed = false;
    int64_t m_written = 0;
    bool m_bDone = false;
    uint64_t m_size = 0;  // as announced: the total of progress reports
    ITransmitProgressCallback* m_progress = nullptr;
    void* m_progressContext = nullptr;
};

class CCreateDirRequestHandler final : public CUMSPRequestHandler {
public:
    using CUMSPRequestHandler::CUMSPRequestHandler;
    bool Start(const umsp::PathRequest& request);
    Outcome OnSendComplete() override { return Outcome::kFinished; }
    void Cancel() override {}
};

class CDeleteTreeRequestHandler final : public CUMSPRequestHandler {
public:
    using CUMSPRequestHandler::CUMSPRequestHandler;
    bool Start(const umsp::PathRequest& request);
    Outcome OnSendComplete() override { return Outcome::kFinished; }
    void Cancel() override {}
};
