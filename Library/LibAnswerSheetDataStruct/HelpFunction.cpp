#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "Library/LibAnswerSheetDataStruct/UuidText.h"
#include "Library/LibComm/Log.h"
#include "Platform/Foundation/FileManager.h"

namespace {

constexpr const char* kTmpImageFolder = "/Quiz/AnswerSheet/AnswerSheetTemp/QuizPaperImageTemp";
constexpr unsigned kLogLevel = 0;
constexpr unsigned kLogModule = 9;  // the answer-sheet model's log switch
constexpr size_t kCompareChunk = 64 * 1024;

// What start-up (or a test) gave us; guarded by g_settingsLock.
std::mutex g_settingsLock;
CHelpFunction::UuidSource g_uuidSource;
std::string g_documentsFolder;

uuidtext::GuidBytes NewUuidBytes() {
    CHelpFunction::UuidSource source;
    {
        std::lock_guard<std::mutex> lock(g_settingsLock);
        source = g_uuidSource;
    }
    if (source) {
        if (auto bytes = uuidtext::ParseUuid(source())) return *bytes;
    }
    return *uuidtext::ParseUuid(uuidtext::MakeRandomUuid());
}

// Closes a descriptor on every exit path.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

bool RegularFileSize(int fd, uint64_t& size) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

// Reads up to `count` bytes, retrying short reads; returns how many arrived.
size_t ReadFully(int fd, uint8_t* data, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, data + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

}  // namespace

void CHelpFunction::SetUuidSource(UuidSource source) {
    std::lock_guard<std::mutex> lock(g_settingsLock);
    g_uuidSource = std::move(source);
}

void CHelpFunction::SetDocumentsFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_settingsLock);
    g_documentsFolder = folder;
}

std::string CHelpFunction::GetDocumentsFolder() {
    {
        std::lock_guard<std::mutex> lock(g_settingsLock);
        if (!g_documentsFolder.empty()) return g_documentsFolder;
    }
    return fnd::AppPaths::documents();
}

bool CHelpFunction::compareFileContext(const std::string& first, const std::string& second) {
    FdCloser a{::open(first.c_str(), O_RDONLY | O_CLOEXEC)};
    FdCloser b{::open(second.c_str(), O_RDONLY | O_CLOEXEC)};
    uint64_t sizeA = 0;
    uint64_t sizeB = 0;
    if (a.fd < 0 || b.fd < 0 || !RegularFileSize(a.fd, sizeA) || !RegularFileSize(b.fd, sizeB) ||
        sizeA != sizeB) {
        return false;
    }
    auto chunkA = std::make_unique<uint8_t[]>(kCompareChunk);
    auto chunkB = std::make_unique<uint8_t[]>(kCompareChunk);
    while (true) {
        const size_t gotA = ReadFully(a.fd, chunkA.get(), kCompareChunk);
        const size_t gotB = ReadFully(b.fd, chunkB.get(), kCompareChunk);
        if (gotA != gotB || std::memcmp(chunkA.get(), chunkB.get(), gotA) != 0) return false;
        if (gotA < kCompareChunk) return true;
    }
}

bool CHelpFunction::readFileEntire(CByteBuffer& out, const std::string& path) {
    FdCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    uint64_t size = 0;
    if (file.fd < 0 || !RegularFileSize(file.fd, size) || size > kMaxFileBytes) return false;
    auto data = std::make_unique_for_overwrite<uint8_t[]>(size);
    if (ReadFully(file.fd, data.get(), size) != size) {
        out = CByteBuffer();
        return false;
    }
    out = CByteBuffer(std::move(data), static_cast<uint32_t>(size));
    return true;
}

bool CHelpFunction::writeFileEntire(std::span<const uint8_t> bytes, const std::string& path) {
    ::unlink(path.c_str());  // a link is replaced, not written through
    FdCloser file{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (file.fd < 0) {
        const int error = errno;
        Log::printLog(kLogLevel, kLogModule, __FILE__, "writeFileEntire", __LINE__,
                      "CHelpFunction::writeFileEntire failed with errno =  %i %s %s\n", error,
                      std::strerror(error), path.c_str());
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(file.fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    const int fd = file.fd;
    file.fd = -1;
    return ::close(fd) == 0;
}

std::string CHelpFunction::generateUniqueFileName(const std::string& suffix) {
    return uuidtext::FormatUuid(NewUuidBytes(), uuidtext::kTextOrder) + suffix;
}

std::string CHelpFunction::stringWithUuid() {
    return uuidtext::FormatUuid(NewUuidBytes(), uuidtext::kTextOrder);
}

std::string CHelpFunction::generateTmpImagePath() {
    const std::string path = getAnswerSheetTmpPath() + "/" +
                             uuidtext::FormatUuid(NewUuidBytes(), uuidtext::kGuidFieldOrder);
    ORV_LOG(2, 9, " tmp image path is %s ", path.c_str());
    return path;
}

std::string CHelpFunction::getAnswerSheetTmpPath() {
    return GetDocumentsFolder() + kTmpImageFolder;
}

void CHelpFunction::ClearStudentAnswer(std::vector<StudentAnswerPtr>& answers) { answers.clear(); }
