// QZSMBDownloader: copies one remote file into a local file on its own serial queue "Samba
// download queue", reporting progress (once a 262,144-byte chunk is stored), the end and
// interruption to its delegate synchronously on the main queue.
// The reads ask for many chunks at once (smb::RequestSize: a few tens of milliseconds each, at
// most kLargestRead), and a file larger than one chunk is read on kLanes connections at once
// (the manager's and QZSMBManager::Lane): every read is offered to each and the first free one
// takes it, so that kLanes requests are in flight once the lanes are connected. A lane connects
// on its own queue while the manager's connection reads. The bytes arrive in order on a third
// queue, "Samba download store queue", which stores and reports them: the link never waits for
// the disk or the screen. A cancel ends the transfer after the reads in hand (one a lane).
// The store starts each range on its way to the disk, and a fourth queue, "Samba download flush
// queue", flushes the file every kFlushEvery bytes meanwhile, so the disk keeps up with the link
// and the flush before the rename finds little left.
// Owned by the screen that starts it; the queued transfer keeps it and its manager alive
// until the final report. start/intermit/setters: main queue. The transfer and stop: the
// download queue; reads: the lane queues; storing: the store and flush queues. Delegate calls:
// main queue. The main queue must never wait for any of them (every report blocks the store on
// main).
//
// The local side never touches a file it did not make: the data goes to a hidden partial file
// beside the save path (smb::createPartialDownloadFile), which takes the save path's name only
// once the transfer is complete and stored, by a rename that never replaces
// (smb::renameNoReplace), on file systems without the kernel's no-replace rename too. Without
// `overwrite` an existing file makes start fail, and one that appears meanwhile is kept (the
// transfer ends as interrupted); with `overwrite` the complete file replaces it. On
// interruption only the partial file is removed. A remote file that ends short of the size it
// had at the start was cut meanwhile: the transfer ends as interrupted.
#pragma once

#include "Library/LibSmb/QZSMBManager.h"
#include "Platform/Foundation/Dispatch.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

class QZSMBDownloader;

// Implemented by an NSObject; called on the main queue.
class QZSMBDownloaderDelegate {
public:
    virtual ~QZSMBDownloaderDelegate() = default;
    // `data` is the chunk just stored (empty in the final report).
    virtual void downloaderDidDownloadWithProgressDataFinished(QZSMBDownloader* downloader,
                                                               int32_t progress,
                                                               std::span<const uint8_t> data,
                                                               bool finished) = 0;
    virtual void downloaderDidStopIntermit(QZSMBDownloader* downloader) = 0;
};

class QZSMBDownloader : public NSObject {
public:
    static constexpr int32_t kChunkSize = 262144;             // bytes per report, and first read
    static constexpr int32_t kLargestRead = 4 * 1024 * 1024;  // kLanes + 2 are held at once
    static constexpr int64_t kFlushEvery = 16 * 1024 * 1024;  // the disk's slack behind the link
    // Requests in flight: a server's largest read is commonly 8 MiB, so each call of ours is one.
    static constexpr size_t kLanes = 2;

    QZSMBDownloader();
    QZSMBDownloader* init() { return this; }

    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = delegate;
    }
    void setSmbManager(fnd::Ref<QZSMBManager> manager) { m_manager = std::move(manager); }
    const fnd::Ref<QZSMBManager>& smbManager() const { return m_manager; }
    void setDownloadItem(fnd::Ref<QZSMBItem> item) { m_item = std::move(item); }
    const fnd::Ref<QZSMBItem>& downloadItem() const { return m_item; }
    void setOverwrite(bool overwrite) { m_overwrite = overwrite; }
    bool overwrite() const { return m_overwrite; }

    // documents/download/<account>/<name>; either name refused by the local-name check leaves
    // no path at all (start fails).
    void setPathWithNameUsr(const std::string& name, const std::string& account);
    void setSavePath(std::string path) {
        m_savePath = std::move(path);
        m_pathRefused = false;
    }
    // When unset: documents/download/<the remote file's name>, checked alike.
    const std::string& savePath();

    // False when the remote file cannot be opened or the local file cannot be made.
    bool start();
    void intermit() { m_stopImmediately.store(true); }
    bool isStopped() const { return m_stopImmediately.load(); }
    // Ends the files; the transfer calls it on its queue at its end.
    bool stop();

    const fnd::Ref<DispatchQueue>& downloadQueue() const { return m_queue; }
    // How long the flush before the last transfer's rename took; any thread.
    double lastFlushSeconds() const { return m_flushSeconds.load(); }

private:
    bool openLocalFile();
    bool placeLocalFile();
    void transfer();
    bool writeLocal(const uint8_t* data, size_t length);
    bool store(std::span<const uint8_t> data, int64_t before, int64_t total);
    void writeBack(int64_t before, size_t length);
    void report(int32_t progress, std::span<const uint8_t> data, bool finished);

    fnd::WeakProtocol<QZSMBDownloaderDelegate> m_delegate;
    fnd::Ref<QZSMBManager> m_manager;
    fnd::Ref<QZSMBItem> m_item;
    std::string m_savePath;
    bool m_pathRefused = false;  // setPathWithNameUsr refused a name
    bool m_overwrite = false;
    std::atomic<bool> m_stopImmediately{false};
    std::atomic<bool> m_active{false};  // from start until the transfer's stop
    SMBCFILE* m_smbFile = nullptr;      // main until queued, then the download queue
    fnd::Ref<DispatchQueue> m_queue;
    fnd::Ref<DispatchQueue> m_storeQueue;
    fnd::Ref<DispatchQueue> m_laneQueues[kLanes];
    int m_localFd = -1;
    fnd::Ref<DispatchQueue> m_flushQueue;
    int64_t m_flushAskedTo = 0;           // the store queue: where the last flush was asked
    std::atomic<bool> m_flushing{false};  // a flush is queued or running
    std::atomic<double> m_flushSeconds{0};
    std::string m_writePath;  // the partial file this transfer made
};
