#include "Library/LibSmb/QZSMBUploader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "Library/LibComm/Log.h"
#include "Library/LibSmb/LiveUploads.h"
#include "Library/LibSmb/RequestSize.h"
#include "Library/LibSmb/SmbProgress.h"
#include "Library/LibSmb/SmbUrl.h"
#include "Library/LibSmb/TransferNames.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/UUID.h"

namespace {
constexpr unsigned kLogModule = 9;  // the cloud-box client and its SMB layer
}

QZSMBUploader::QZSMBUploader()
    : m_queue(DispatchQueue::create("Samba upload queue")),
      m_localQueue(DispatchQueue::create("Samba upload local queue")),
      m_laneQueues{DispatchQueue::create("Samba upload lane queue"),
                   DispatchQueue::create("Samba upload lane queue")} {}

bool QZSMBUploader::start() {
    if (m_active.load()) return true;
    ORV_LOG(3, kLogModule, "self.localItemPath:%s", m_localItemPath.c_str());
    m_bStopImmediately.store(false);
    if (!m_manager || !m_manager->beginTransfer()) return false;
    const std::string name = smb::decodePathComponent(smb::lastComponent(m_filePathInServer));
    m_tempName = smb::uploadTemporaryName(
        name, NSUUID::UUID()->UUIDString().substr(0, smb::kUploadSuffixSize));
    m_tempURL = smb::childURL(smb::parentURL(m_filePathInServer), m_tempName);
    // Known before it exists, so no listing of this process can ever take it.
    smb::LiveUploads::process().add(m_tempName);
    m_smbFile = m_manager->createFileExclusive(m_tempURL);
    if (!m_smbFile) {
        ORV_LOG(1, kLogModule, "Create file failed!!! %d", errno);
        smb::LiveUploads::process().remove(m_tempName);
        m_tempURL.clear();
        m_manager->endTransfer();
        return false;
    }
    m_active.store(true);
    fnd::Ref<QZSMBUploader> self(this);
    if (m_bAsset)
        m_queue->async([self] { self->uploadAsset(); });
    else
        m_queue->async([self] { self->uploadFile(); });
    return true;
}

void QZSMBUploader::intermit() {
    m_bStopImmediately.store(true);
    const int32_t id = m_assertID.load();
    if (m_bAsset && id >= 1 && m_assetSource) m_assetSource->cancelDataRequest(id);
}

bool QZSMBUploader::writeAll(const uint8_t* data, size_t length) {
    while (length > 0) {
        const int32_t piece = static_cast<int32_t>(std::min<size_t>(length, kLargestWrite));
        // A short write is a failure: the library writes all it was given or fails.
        if (m_manager->writeSmbFileWithBufferLength(m_smbFile, data, piece) != piece) return false;
        data += piece;
        length -= static_cast<size_t>(piece);
    }
    return true;
}

void QZSMBUploader::reportTotal() {
    DispatchQueue::main().sync([&] {
        auto hold = m_delegate.lockObject();
        if (auto* d = m_delegate.get())
            d->totalSize(static_cast<uint64_t>(std::max<int64_t>(0, m_totalSize)));
    });
}

void QZSMBUploader::reportProgress(int32_t progress, bool finished) {
    DispatchQueue::main().sync([&] {
        auto hold = m_delegate.lockObject();
        if (auto* d = m_delegate.get())
            d->uploaderDidUploadWithProgressDataFinished(this, progress, {}, finished);
    });
}

void QZSMBUploader::reportEnd() {
    if (m_bStopImmediately.load()) {
        DispatchQueue::main().sync([&] {
            auto hold = m_delegate.lockObject();
            if (auto* d = m_delegate.get()) d->uploaderStopIntermit(this);
        });
    } else {
        reportProgress(100, true);
    }
}

// Reads until the buffer is full or the file ends; -1 on a read error.
ssize_t QZSMBUploader::readLocal(int fd, uint8_t* buffer, size_t length) {
    size_t got = 0;
    while (got < length) {
        const ssize_t n = ::read(fd, buffer + got, length - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// The screen hears of every 8,192-byte piece of a write, in order, once the write is on the
// server. A stop asked for from a report ends the reports of that write.
void QZSMBUploader::reportPieces(int64_t before, size_t length) {
    DispatchQueue::main().sync([&] {
        auto hold = m_delegate.lockObject();
        for (size_t sent = 0; sent < length && !m_bStopImmediately.load();) {
            sent = std::min(length, sent + static_cast<size_t>(kPieceSize));
            const int32_t progress =
                smb::progressPercent(before + static_cast<int64_t>(sent), m_totalSize);
            if (auto* d = m_delegate.get())
                d->uploaderDidUploadWithProgressDataFinished(this, progress, {}, false);
        }
    });
}

namespace {

// One write of an upload: the bytes read for it, where they go, whether they got there.
struct WriteTurn {
    std::vector<uint8_t> bytes;
    int64_t offset = 0;
    ssize_t length = 0;    // read into it; -1 on a read error, 0 at the file's end
    bool written = false;  // on the server; false when failed or not asked (stopped)
    double seconds = 0;
    bool done = false;  // guarded by the upload's mutex
};

}  // namespace

void QZSMBUploader::uploadFile() {
    reportTotal();
    const std::string path = std::filesystem::path(m_localItemPath).lexically_normal().string();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) intermit();
    // A file of one first write is one write: no second connection for it.
    std::vector<std::unique_ptr<QZSMBManager::Lane>> extra;
    while (fd >= 0 && m_totalSize > static_cast<int64_t>(kFirstWrite) &&
           1 + extra.size() < kLanes) {
        std::unique_ptr<QZSMBManager::Lane> lane = m_manager->openLane(m_tempURL, O_WRONLY);
        if (!lane) break;
        extra.push_back(std::move(lane));
    }
    const size_t lanes = 1 + extra.size();
    // A write per lane on the wire, one read and waiting behind it on its lane.
    std::vector<WriteTurn> turns(lanes + 1);
    std::mutex mutex;
    std::condition_variable changed;
    smb::RequestSize writeSize(kFirstWrite, kLargestWrite);
    int64_t readOffset = 0;  // the local queue

    size_t issued = 0;
    size_t handled = 0;
    // The local queue reads the turn's bytes (after the report that used its buffer last), then
    // its lane writes them.
    const auto issue = [&] {
        const size_t t = issued++;
        WriteTurn* turn = &turns[t % turns.size()];
        turn->done = false;
        const size_t lane = t % lanes;
        m_localQueue->async([&, turn, lane, size = writeSize.next()] {
            turn->bytes.resize(size);
            turn->length = readLocal(fd, turn->bytes.data(), size);
            turn->offset = readOffset;
            readOffset += std::max<ssize_t>(turn->length, 0);
            turn->written = false;
            const auto finish = [&, turn](double seconds) {
                std::lock_guard<std::mutex> lock(mutex);
                turn->seconds = seconds;
                turn->done = true;
                changed.notify_all();
            };
            if (turn->length <= 0) {
                finish(0);
                return;
            }
            m_laneQueues[lane]->async([&, turn, lane, finish] {
                // The platform's clock: a test's link takes the time its clock says.
                const fnd::MonoTime asked = fnd::Clock::current().monoNow();
                if (!m_bStopImmediately.load()) {
                    const int32_t length = static_cast<int32_t>(turn->length);
                    const uint8_t* from = turn->bytes.data();
                    // A short write is a failure: the library writes all it was given or fails.
                    turn->written =
                        (lane == 0
                             ? m_manager->writeSmbFileAt(m_smbFile, turn->offset, from, length)
                             : extra[lane - 1]->writeAt(turn->offset, from, length)) == length;
                }
                finish(fnd::nanosToSeconds(fnd::Clock::current().monoNow() - asked));
            });
        });
    };

    int64_t count = 0;
    bool ended = false;
    for (;;) {
        while (fd >= 0 && !ended && !m_bStopImmediately.load() && issued < handled + turns.size())
            issue();
        if (handled == issued) break;
        WriteTurn& turn = turns[handled % turns.size()];
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return turn.done; });
        }
        ++handled;
        if (ended || m_bStopImmediately.load()) continue;  // in hand at the end or the stop
        if (turn.length <= 0) {
            if (turn.length < 0) intermit();
            ended = true;
            continue;
        }
        const size_t length = static_cast<size_t>(turn.length);
        ORV_LOG(3, kLogModule, "write size:%d progress:%d",
                turn.written ? static_cast<int>(length) : -1,
                smb::progressPercent(count + static_cast<int64_t>(length), m_totalSize));
        if (!turn.written) {
            intermit();
            continue;
        }
        writeSize.record(length, turn.seconds);
        // Reported in order, each once its write and every one before it are on the server;
        // the buffer is read into again only after this report (the local queue's order).
        m_localQueue->async([this, count, length] { reportPieces(count, length); });
        count += static_cast<int64_t>(length);
    }
    for (const fnd::Ref<DispatchQueue>& queue : m_laneQueues) queue->sync([] {});
    m_localQueue->sync([] {});
    extra.clear();  // the second handles close before the rename
    if (fd >= 0) ::close(fd);
    // A file that ended before its announced size changed after it was chosen: what reached
    // the server is not what the teacher picked, so it never takes the target's name.
    if (fd >= 0 && !m_bStopImmediately.load() && count < m_totalSize) {
        ORV_LOG(1, kLogModule, "local file ended at %lld of %lld bytes",
                static_cast<long long>(count), static_cast<long long>(m_totalSize));
        intermit();
    }
    stop();
    reportEnd();
}

void QZSMBUploader::uploadAsset() {
    m_assertID.store(-1);
    reportTotal();
    m_assetCount = 0;
    if (!m_assetSource) {
        intermit();
        stop();
        reportEnd();
        return;
    }
    m_running = fnd::Ref<QZSMBUploader>(this);
    const int32_t id = m_assetSource->requestDataForAsset(
        m_asset, [this](std::span<const uint8_t> piece) { onAssetPiece(piece); },
        [this](fnd::Ref<NSError> error) { onAssetCompletion(error); });
    m_assertID.store(id);
    // A cancel that came before the id was known is passed on now.
    if (m_bStopImmediately.load() && id >= 1) m_assetSource->cancelDataRequest(id);
}

void QZSMBUploader::onAssetPiece(std::span<const uint8_t> piece) {
    ORV_LOG(3, kLogModule, "data len:%d", static_cast<int>(piece.size()));
    if (piece.empty() || m_bStopImmediately.load()) return;
    if (!writeAll(piece.data(), piece.size())) {
        intermit();
        return;
    }
    m_assetCount += static_cast<int64_t>(piece.size());
    ORV_LOG(3, kLogModule, "progress:%f",
            m_totalSize > 0 ? static_cast<double>(m_assetCount) / m_totalSize : 0.0);
    reportProgress(smb::progressPercent(m_assetCount, m_totalSize), false);
}

void QZSMBUploader::onAssetCompletion(const fnd::Ref<NSError>& error) {
    ORV_LOG(3, kLogModule, "completionHandler");
    if (error) m_bStopImmediately.store(true);
    // The end waits on the upload queue for the request call to return: a cancel asked for
    // before its id was known is passed on there, and must reach the source before the
    // screen hears that the upload ended.
    // Both references are let go on the main queue: the last one may take the asset source and
    // this uploader's queue with it, which may die neither on that queue's thread nor while
    // this thread is still handing the end over to it.
    m_queue->async([self = m_running]() mutable {
        self->stop();
        self->reportEnd();
        DispatchQueue::main().async([last = std::move(self)] {});
    });
    DispatchQueue::main().async([last = std::move(m_running)] {});
}

bool QZSMBUploader::stop() {
    if (!m_smbFile) return true;
    m_manager->closeFile(m_smbFile);
    m_smbFile = nullptr;
    fnd::Ref<NSError> error;
    const auto place = m_overwrite ? &QZSMBManager::renameNewPathError
                                   : &QZSMBManager::renameNoReplaceNewPathError;
    if (!m_bStopImmediately.load() &&
        !(m_manager.get()->*place)(m_tempURL, m_filePathInServer, &error)) {
        ORV_LOG(1, kLogModule, "cannot place %s: %s", m_filePathInServer.c_str(),
                error ? error->localizedDescription().c_str() : "");
        m_bStopImmediately.store(true);
    }
    if (m_bStopImmediately.load()) {
        auto temp = QZSMBItem::itemWithTypePathStat(0, m_tempURL, std::nullopt);
        m_manager->deleteItemError(temp.get(), &error);
    }
    smb::LiveUploads::process().remove(m_tempName);
    m_tempURL.clear();
    m_manager->endTransfer();
    m_active.store(false);
    return true;
}
