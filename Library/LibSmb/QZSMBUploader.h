// QZSMBUploader: writes one local file (on its own serial queue "Samba upload queue") or one
// photo-library item (the source's pieces, on the source's callback thread) to a path on the
// share, reporting the total, progress, the end and interruption to its delegate synchronously
// on the main queue.
// A local file goes in large writes (smb::RequestSize: a few tens of milliseconds each, at most
// kLargestWrite), each reported as its 8,192-byte pieces once it and every write before it are
// on the server. A file larger than one first write goes on kLanes connections at once (the
// manager's and QZSMBManager::Lane), each writing the next range while the others' are out, so
// that kLanes requests are always in flight. A second queue, "Samba upload local queue", reads
// the next ranges and reports the writes done: the link never waits for the disk or the
// screen, and a cancel ends the upload after the writes in hand (one a lane).
// Owned by the screen that starts it; the running upload keeps it and its manager alive.
// start/intermit/setters: main queue. The upload: the upload queue (local reads and reports:
// the local queue; writes: the lane queues) or the asset source's thread; stop: the upload
// queue. Delegate calls: main
// queue; the main queue must never wait for an upload.
//
// The data goes to a temporary file in the target's folder (smb::uploadTemporaryName), renamed
// to the target only on success, so an interrupted replace keeps the original; on failure only
// the temporary file is deleted. It is open without sharing deletion while the upload runs, so
// no other client can remove it, and it is one of this process's live uploads from before its
// create until after its rename, so no listing here sweeps it. Without `overwrite` an existing
// target (found when the upload ends) is kept and the upload ends as interrupted. A local file that
// ends before `totalSize` ends as interrupted too; one that goes on past it is sent whole.
#pragma once

#include "Library/LibSmb/QZSMBManager.h"
#include "Library/LibSmb/SmbAssetSource.h"
#include "Platform/Foundation/Dispatch.h"

#include <sys/types.h>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class QZSMBUploader;

// Implemented by an NSObject; every message is optional; called on the main queue.
class QZSMBUploaderDelegate {
public:
    virtual ~QZSMBUploaderDelegate() = default;
    virtual void uploaderDidUploadWithProgressDataFinished(QZSMBUploader*, int32_t /*progress*/,
                                                           std::span<const uint8_t> /*data*/,
                                                           bool /*finished*/) {}
    virtual void uploadFailed(QZSMBUploader*) {}  // the screens' own, for a failed start
    virtual void totalSize(uint64_t /*bytes*/) {}
    virtual void uploaderStopIntermit(QZSMBUploader*) {}
};

class QZSMBUploader : public NSObject {
public:
    static constexpr int32_t kPieceSize = 8192;               // bytes per progress report
    static constexpr size_t kFirstWrite = 256 * 1024;         // before the link is measured
    static constexpr size_t kLargestWrite = 4 * 1024 * 1024;  // kLanes + 1 are held at once
    // Requests in flight: the client library sends the requests of one write call one after
    // another, so only calls on connections of their own overlap.
    static constexpr size_t kLanes = 2;

    QZSMBUploader();
    QZSMBUploader* init() { return this; }

    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = delegate;
    }
    void setSmbManager(fnd::Ref<QZSMBManager> manager) { m_manager = std::move(manager); }
    void setFilePathInServer(std::string url) { m_filePathInServer = std::move(url); }
    const std::string& filePathInServer() const { return m_filePathInServer; }
    void setLocalItemPath(std::string path) { m_localItemPath = std::move(path); }
    const std::string& localItemPath() const { return m_localItemPath; }
    void setTotalSize(int64_t bytes) { m_totalSize = bytes; }
    int64_t totalSize() const { return m_totalSize; }
    void setBAsset(bool isAsset) { m_bAsset = isAsset; }
    bool bAsset() const { return m_bAsset; }
    void setOverwrite(bool overwrite) { m_overwrite = overwrite; }
    bool overwrite() const { return m_overwrite; }
    void setAsset(std::string identifier, std::shared_ptr<SmbAssetSource> source) {
        m_asset = std::move(identifier);
        m_assetSource = std::move(source);
    }

    // False when the remote temporary file cannot be created.
    bool start();
    void intermit();
    bool isStopped() const { return m_bStopImmediately.load(); }
    // Closes the remote file, then renames it over the target or deletes it; the upload
    // calls it at its end.
    bool stop();

    const fnd::Ref<DispatchQueue>& uploadQueue() const { return m_queue; }

private:
    void uploadFile();
    void uploadAsset();
    void onAssetPiece(std::span<const uint8_t> piece);
    void onAssetCompletion(const fnd::Ref<NSError>& error);
    bool writeAll(const uint8_t* data, size_t length);
    static ssize_t readLocal(int fd, uint8_t* buffer, size_t length);
    void reportPieces(int64_t before, size_t length);
    void reportTotal();
    void reportProgress(int32_t progress, bool finished);
    void reportEnd();

    fnd::WeakProtocol<QZSMBUploaderDelegate> m_delegate;
    fnd::Ref<QZSMBManager> m_manager;
    std::string m_filePathInServer;
    std::string m_localItemPath;
    int64_t m_totalSize = 0;
    bool m_bAsset = false;
    bool m_overwrite = false;
    std::string m_asset;
    std::shared_ptr<SmbAssetSource> m_assetSource;
    std::atomic<bool> m_active{false};  // from start until the upload's stop
    SMBCFILE* m_smbFile = nullptr;      // main until queued, then the upload's thread
    std::string m_tempName;             // registered in smb::LiveUploads from start to stop
    std::string m_tempURL;
    fnd::Ref<DispatchQueue> m_queue;
    fnd::Ref<DispatchQueue> m_localQueue;
    fnd::Ref<DispatchQueue> m_laneQueues[kLanes];
    std::atomic<bool> m_bStopImmediately{false};
    std::atomic<int32_t> m_assertID{-1};
    int64_t m_assetCount = 0;           // the asset source's thread
    fnd::Ref<QZSMBUploader> m_running;  // keeps the uploader alive while an asset upload runs
};
