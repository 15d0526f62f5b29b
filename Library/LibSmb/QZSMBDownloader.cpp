#include "Library/LibSmb/QZSMBDownloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "Library/LibComm/Log.h"
#include "Library/LibSmb/LocalName.h"
#include "Library/LibSmb/NoReplaceRename.h"
#include "Library/LibSmb/PartialDownloadFile.h"
#include "Library/LibSmb/RequestSize.h"
#include "Library/LibSmb/SmbProgress.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/String.h"

namespace {
constexpr unsigned kLogModule = 9;  // the cloud-box client and its SMB layer
}

QZSMBDownloader::QZSMBDownloader()
    : m_queue(DispatchQueue::create("Samba download queue")),
      m_storeQueue(DispatchQueue::create("Samba download store queue")) {}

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
    if (::fsync(m_localFd) != 0) {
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

// Writes the bytes of one read, starts their way to the disk (so the fsync before the rename
// finds little left), then reports them chunk by chunk in one turn of the main queue. A stop
// asked for from a report ends the reports of this read. False when they cannot be written.
bool QZSMBDownloader::store(std::span<const uint8_t> data, int64_t before, int64_t total) {
    // A chunk that cannot be stored would leave a silent hole: end as interrupted.
    if (!writeLocal(data.data(), data.size())) return false;
    ::sync_file_range(m_localFd, before, static_cast<off_t>(data.size()), SYNC_FILE_RANGE_WRITE);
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

void QZSMBDownloader::transfer() {
    using Clock = std::chrono::steady_clock;
    std::array<std::vector<uint8_t>, 2> buffers;  // one being read, one being stored
    smb::RequestSize readSize(kChunkSize, kLargestRead);
    const int64_t total = m_item->stat() ? m_item->stat()->size : -1;
    int64_t count = 0;
    bool failed = false;
    std::atomic<bool> storeFailed{false};
    for (size_t turn = 0; m_manager && m_smbFile; ++turn) {
        // The store that used this buffer ended before the last one was queued.
        std::vector<uint8_t>& buffer = buffers[turn % 2];
        buffer.resize(readSize.next());
        const Clock::time_point asked = Clock::now();
        const int32_t n = m_manager->readSmbFileWithBufferLength(
            m_smbFile, buffer.data(), static_cast<int32_t>(buffer.size()));
        ORV_LOG(3, kLogModule, "read size:%d", n);
        readSize.record(n > 0 ? static_cast<size_t>(n) : 0,
                        std::chrono::duration<double>(Clock::now() - asked).count());
        m_storeQueue->sync([] {});  // the store before this read's
        // The file's end before the size it had at the start: it was cut short meanwhile, and
        // what arrived is no copy of it.
        if (n < 0 || storeFailed.load() || (n == 0 && count < total)) failed = true;
        if (n <= 0 || failed || m_stopImmediately.load()) break;
        const std::span<const uint8_t> data(buffer.data(), static_cast<size_t>(n));
        m_storeQueue->async([this, data, count, total, &storeFailed] {
            if (!store(data, count, total)) storeFailed.store(true);
        });
        count += n;
    }
    m_storeQueue->sync([] {});
    if (storeFailed.load()) failed = true;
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
