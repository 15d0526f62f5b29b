#include "Library/LibSmb/QZSMBDownloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Library/LibComm/Log.h"
#include "Library/LibSmb/LocalName.h"
#include "Library/LibSmb/NoReplaceRename.h"
#include "Library/LibSmb/PartialDownloadFile.h"
#include "Library/LibSmb/RequestSize.h"
#include "Library/LibSmb/SmbProgress.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/String.h"

namespace {
constexpr unsigned kLogModule = 9;  // the cloud-box client and its SMB layer
}

QZSMBDownloader::QZSMBDownloader()
    : m_queue(DispatchQueue::create("Samba download queue")),
      m_storeQueue(DispatchQueue::create("Samba download store queue")),
      m_laneQueues{DispatchQueue::create("Samba download lane queue"),
                   DispatchQueue::create("Samba download lane queue")},
      m_flushQueue(DispatchQueue::create("Samba download flush queue")) {}

void QZSMBDownloader::setPathWithNameUsr(const std::string& name, const std::string& account) {
    // Both names come from outside: a refused one leaves no path, and start fails.
    const std::string download =
        fnd::stringWithFormat("%@/%@", fnd::AppPaths::documents(), "download");
    const std::optional<std::string> folder = smb::localPathInside(download, account);
    m_savePath = folder ? smb::localPathInside(*folder, name).value_or("") : std::string();
    m_pathRefused = m_savePath.empty();
}

const std::string& QZSMBDownloader::savePath() {
    if (m_savePath.empty() && m_item && !m_pathRefused) {
        m_savePath = smb::localPathInside(
                         fnd::stringWithFormat("%@/%@", fnd::AppPaths::documents(), "download"),
                         m_item->name())
                         .value_or("");
        ORV_LOG(3, kLogModule, "savePath:%s", m_savePath.c_str());
    }
    return m_savePath;
}

// The data always goes to a hidden partial file beside the target, which takes the target's
// name only once complete: a download cut short, even by a crash, never shows as a file.
bool QZSMBDownloader::openLocalFile() {
    const std::filesystem::path target(savePath());
    if (target.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (!m_overwrite && std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
        ORV_LOG(1, kLogModule, "the local file %s exists", target.c_str());
        return false;
    }
    std::optional<smb::PartialDownloadFile> partial = smb::createPartialDownloadFile(target);
    if (!partial) {
        ORV_LOG(1, kLogModule, "cannot make the local file %s (errno:%d)", target.c_str(), errno);
        return false;
    }
    m_localFd = partial->fd;
    m_writePath = std::move(partial->path);
    return true;
}

// The complete file takes its name; without `overwrite` a file that appeared there meanwhile
// is kept and the download ends as interrupted. Its bytes are on the disk first, so a power
// cut never leaves a short file under the name.
bool QZSMBDownloader::placeLocalFile() {
    const auto asked = std::chrono::steady_clock::now();
    const bool flushed = ::fsync(m_localFd) == 0;
    m_flushSeconds.store(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
    if (!flushed) {
        ORV_LOG(1, kLogModule, "cannot store %s (errno:%d)", m_savePath.c_str(), errno);
        return false;
    }
    const bool placed = m_overwrite ? ::rename(m_writePath.c_str(), m_savePath.c_str()) == 0
                                    : smb::renameNoReplace(m_writePath, m_savePath);
    if (!placed) ORV_LOG(1, kLogModule, "cannot place %s (errno:%d)", m_savePath.c_str(), errno);
    return placed;
}

bool QZSMBDownloader::start() {
    if (m_active.load()) return true;
    if (!m_manager || !m_item || !m_manager->beginTransfer()) return false;
    m_smbFile = m_manager->openFile(m_item->path());
    if (!m_smbFile) {
        m_manager->endTransfer();
        return false;
    }
    if (!openLocalFile()) {
        m_manager->closeFile(m_smbFile);
        m_smbFile = nullptr;
        m_manager->endTransfer();
        return false;
    }
    m_active.store(true);
    m_queue->async([self = fnd::Ref<QZSMBDownloader>(this)] { self->transfer(); });
    return true;
}

bool QZSMBDownloader::writeLocal(const uint8_t* data, size_t length) {
    while (length > 0) {
        ssize_t n = ::write(m_localFd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

void QZSMBDownloader::report(int32_t progress, std::span<const uint8_t> data, bool finished) {
    DispatchQueue::main().sync([&] {
        auto hold = m_delegate.lockObject();
        if (auto* d = m_delegate.get())
            d->downloaderDidDownloadWithProgressDataFinished(this, progress, data, finished);
    });
}

// Sends the range just stored towards the disk and, once kFlushEvery more bytes were stored,
// has the flush queue make the file durable up to here while the stores go on; a store waits
// for the flush only when the disk falls more than two flushes behind. The disk keeps within a
// few MiB of the link and the flush before the rename finds little left. (Starting the
// write-back alone leaves the file system's records of the new blocks to that flush.)
void QZSMBDownloader::writeBack(int64_t before, size_t length) {
    ::sync_file_range(m_localFd, before, static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
    const int64_t end = before + static_cast<int64_t>(length);
    if (end - m_flushAskedTo < kFlushEvery) return;
    if (end - m_flushAskedTo > 2 * kFlushEvery) m_flushQueue->sync([] {});
    if (m_flushing.exchange(true)) return;
    m_flushAskedTo = end;
    m_flushQueue->async([this] {
        ::fdatasync(m_localFd);
        m_flushing.store(false);
    });
}

// Writes the bytes of one read and its write-back, then reports them chunk by chunk in one
// turn of the main queue. A stop asked for from a report ends the reports of this read. False
// when they cannot be written.
bool QZSMBDownloader::store(std::span<const uint8_t> data, int64_t before, int64_t total) {
    // A chunk that cannot be stored would leave a silent hole: end as interrupted.
    if (!writeLocal(data.data(), data.size())) return false;
    writeBack(before, data.size());
    DispatchQueue::main().sync([&] {
        auto hold = m_delegate.lockObject();
        for (size_t done = 0; done < data.size() && !m_stopImmediately.load();) {
            const size_t piece = std::min(data.size() - done, static_cast<size_t>(kChunkSize));
            done += piece;
            const int32_t progress =
                smb::progressPercent(before + static_cast<int64_t>(done), total);
            if (auto* d = m_delegate.get())
                d->downloaderDidDownloadWithProgressDataFinished(
                    this, progress, data.subspan(done - piece, piece), false);
        }
    });
    return true;
}

namespace {

// One read of a download: the range asked on a lane, what came back, in order of offset.
struct ReadTurn {
    std::vector<uint8_t> buffer;
    int64_t offset = 0;
    size_t asked = 0;
    int32_t got = -1;  // bytes read; -1 on error or when not asked (stopped)
    double seconds = 0;
    size_t issue = 0;    // the transfer's mutex: which read this slot holds now
    bool taken = false;  // the transfer's mutex: a lane has taken it
    bool done = false;   // the transfer's mutex
};

}  // namespace

void QZSMBDownloader::transfer() {
    const int64_t total = m_item->stat() ? m_item->stat()->size : -1;
    // A file of one chunk is one read: no second connection for it. The others connect on
    // their own queues while the first reads go on.
    std::vector<std::unique_ptr<QZSMBManager::Lane>> extra;
    while (total > kChunkSize && 1 + extra.size() < kLanes) {
        std::unique_ptr<QZSMBManager::Lane> lane = m_manager->newLane();
        if (!lane) break;
        extra.push_back(std::move(lane));
    }
    const size_t lanes = 1 + extra.size();
    for (size_t l = 1; l < lanes; ++l)
        m_laneQueues[l]->async([&, l] {
            if (!extra[l - 1]->open(m_item->path(), O_RDONLY)) extra[l - 1].reset();
        });
    // A read per lane in flight, one being stored and one waiting for the store: a store
    // waiting on the disk holds up no read at once.
    std::vector<ReadTurn> turns(lanes + 2);
    std::mutex mutex;
    std::condition_variable changed;
    size_t stored = 0;  // mutex: turns whose store (or skip) ended, in order
    smb::RequestSize readSize(kChunkSize, kLargestRead);
    m_flushAskedTo = 0;

    size_t issued = 0;
    size_t handled = 0;
    int64_t nextOffset = 0;
    size_t beyondEnd = 0;  // reads out that start at or past the size at the start
    // Every lane is offered every read and the first free one takes it: a lane still
    // connecting, or whose connection failed, leaves its reads to the others.
    const auto readOn = [&](size_t lane, size_t t, ReadTurn* slot) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (slot->issue != t || slot->taken) return;
            slot->taken = true;
        }
        int32_t got = -1;
        // The platform's clock: a test's link takes the time its clock says.
        const fnd::MonoTime asked = fnd::Clock::current().monoNow();
        if (!m_stopImmediately.load()) {
            const int32_t length = static_cast<int32_t>(slot->asked);
            uint8_t* into = slot->buffer.data();
            got = lane == 0 ? m_manager->readSmbFileAt(m_smbFile, slot->offset, into, length)
                            : extra[lane - 1]->readAt(slot->offset, into, length);
        }
        const double seconds = fnd::nanosToSeconds(fnd::Clock::current().monoNow() - asked);
        std::lock_guard<std::mutex> lock(mutex);
        slot->got = got;
        slot->seconds = seconds;
        slot->done = true;
        changed.notify_all();
    };
    const auto issue = [&] {
        const size_t t = issued++;
        ReadTurn& turn = turns[t % turns.size()];
        {
            // The turn that used this buffer before has been stored.
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return stored + turns.size() > t; });
            turn.done = false;
            turn.taken = false;
            turn.issue = t;
        }
        turn.offset = nextOffset;
        turn.asked = readSize.next();
        turn.buffer.resize(turn.asked);
        nextOffset += static_cast<int64_t>(turn.asked);
        if (total >= 0 && turn.offset >= total) ++beyondEnd;
        for (size_t l = 0; l < lanes; ++l)
            m_laneQueues[l]->async([&, l, t, slot = &turn] {
                if (l == 0 || extra[l - 1]) readOn(l, t, slot);
            });
    };
    const auto markStored = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++stored;
        changed.notify_all();
    };

    int64_t count = 0;
    bool failed = false;
    bool ended = false;
    std::atomic<bool> storeFailed{false};
    while (m_manager && m_smbFile) {
        // Past the size the file had at the start, one read at a time finds its end.
        while (!ended && !m_stopImmediately.load() && issued < handled + lanes &&
               !(total >= 0 && nextOffset >= total && beyondEnd > 0))
            issue();
        if (handled == issued) break;
        ReadTurn& turn = turns[handled % turns.size()];
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return turn.done; });
        }
        ++handled;
        if (total >= 0 && turn.offset >= total) --beyondEnd;
        const int32_t n = turn.got;
        ORV_LOG(3, kLogModule, "read size:%d", n);
        if (ended || m_stopImmediately.load()) {
            markStored();  // a read in hand when the end or the stop came: not stored
            continue;
        }
        readSize.record(n > 0 ? static_cast<size_t>(n) : 0, turn.seconds);
        // A short read is the file's end. Before the size it had at the start: it was cut
        // short meanwhile, and what arrived is no copy of it.
        if (n >= 0 && static_cast<size_t>(n) < turn.asked) {
            ended = true;
            if (count + n < total) failed = true;
        }
        if (n < 0 || storeFailed.load()) failed = true;
        if (failed) {
            intermit();
            markStored();
            continue;
        }
        if (n == 0) {
            markStored();
            continue;
        }
        const std::span<const uint8_t> data(turn.buffer.data(), static_cast<size_t>(n));
        m_storeQueue->async([this, data, count, total, &storeFailed, &markStored] {
            if (!storeFailed.load() && !store(data, count, total)) storeFailed.store(true);
            markStored();
        });
        count += n;
    }
    for (const fnd::Ref<DispatchQueue>& queue : m_laneQueues) queue->sync([] {});
    m_storeQueue->sync([] {});
    m_flushQueue->sync([] {});
    if (storeFailed.load()) failed = true;
    extra.clear();
    ORV_LOG(3, kLogModule, "end read");
    if (failed) intermit();
    stop();
    if (m_stopImmediately.load()) {
        DispatchQueue::main().sync([&] {
            auto hold = m_delegate.lockObject();
            if (auto* d = m_delegate.get()) d->downloaderDidStopIntermit(this);
        });
    } else {
        report(100, {}, true);
    }
}

bool QZSMBDownloader::stop() {
    ORV_LOG(3, kLogModule, "download stop");
    // The partial file stays open, and so locked, until it is placed or removed.
    if (m_localFd >= 0) {
        if (!m_stopImmediately.load() && !placeLocalFile()) intermit();
        if (m_stopImmediately.load()) {
            bool removed = ::unlink(m_writePath.c_str()) == 0;
            ORV_LOG(
                3, kLogModule,
                removed ? "temporary file removed: %s" : "temporary file could not be removed: %s",
                std::filesystem::path(m_writePath).filename().c_str());
        }
        ::close(m_localFd);
        m_localFd = -1;
        m_writePath.clear();
    }
    if (m_smbFile) {
        m_manager->closeFile(m_smbFile);
        m_smbFile = nullptr;
        m_manager->endTransfer();
    }
    m_active.store(false);
    return true;
}
