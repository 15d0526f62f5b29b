// Shared pieces of the SMB tests: the fixture (sandbox, the binary's smbd, a virtual-clock
// main loop, a connected manager), a delegate that records every report, and file helpers.
// Main thread only, except the recorder's callbacks, which the transfers send on main.
#pragma once

#include "Library/LibSmb/QZSMBDownloader.h"
#include "Library/LibSmb/QZSMBManager.h"
#include "Library/LibSmb/QZSMBUploader.h"
#include "Platform/Foundation/Clock.h"
#include "tests/support/NetSandbox.h"
#include "tests/support/SmbdEnvironment.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace smbtest {

class Recorder : public NSObject, public QZSMBDownloaderDelegate, public QZSMBUploaderDelegate {
public:
    std::vector<int32_t> progress;
    std::vector<size_t> chunkSizes;
    int finished = 0;
    int interrupted = 0;
    std::vector<uint64_t> totals;
    bool mainThreadOnly = true;
    std::function<void()> onFirstProgress;
    std::function<void()> onEveryProgress;  // before the next report, on main

    int ends() const { return finished + interrupted; }

    void downloaderDidDownloadWithProgressDataFinished(QZSMBDownloader*, int32_t p,
                                                       std::span<const uint8_t> data,
                                                       bool done) override;
    void downloaderDidStopIntermit(QZSMBDownloader*) override { noteInterrupted(); }
    void uploaderDidUploadWithProgressDataFinished(QZSMBUploader*, int32_t p,
                                                   std::span<const uint8_t> data,
                                                   bool done) override;
    void totalSize(uint64_t bytes) override { totals.push_back(bytes); }
    void uploaderStopIntermit(QZSMBUploader*) override { noteInterrupted(); }

private:
    void note(int32_t p, size_t size, bool done);
    void noteInterrupted();
};

class SmbNetTest : public sandbox::NetTest {
protected:
    void SetUp() override;
    void TearDown() override;

    SmbdServer& server() { return SmbdEnvironment::server(); }
    // The writable share's URL and a folder of this test inside it (made locally).
    std::string rwURL() const;
    std::string testFolderURL() const { return m_folderURL; }
    std::string testFolderLocal() const { return m_folderLocal; }
    fnd::Ref<QZSMBManager> connectedManager(const std::string& password);
    // Runs main-loop turns until every transfer report arrived (bounded real time).
    bool waitForEnd(const Recorder& r, double seconds = 60);
    const std::string& localRoot() const { return m_localRoot; }

    fnd::Ref<QZSMBManager> manager;

private:
    std::unique_ptr<fnd::VirtualClock> m_clock;
    size_t m_callsOutsideARole = 0;
    std::string m_folderURL;
    std::string m_folderLocal;
    std::string m_localRoot;
};

std::vector<uint8_t> patternBytes(size_t size, unsigned seed = 1);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::string& path);
bool exists(const std::string& path);
// Names of the entries of a local folder, sorted.
std::vector<std::string> folderNames(const std::string& path);

}  // namespace smbtest
