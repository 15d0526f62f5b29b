#include "Library/LibFileCollect/FileCastBlockBuilder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Library/LibComm/ConvertUTF.h"

using namespace filecast;

namespace {

// Sizes travel in 32 bits; a larger file cannot be carried.
constexpr uint64_t kMaxCastFileBytes = 0xFFFFFFFFull;
// Deeper trees than this are a loop or an attack, not a class hand-out.
constexpr int kMaxFolderDepth = 64;

UTF16String WireName(const std::string& path, uint32_t prefixLength) {
    std::string name = path.substr(std::min<size_t>(prefixLength, path.size()));
    std::replace(name.begin(), name.end(), '/', '\\');
    UTF16String wire;
    if (!ToWirePath(name, wire)) wire.clear();
    return wire;
}

}  // namespace

CCastBlockBuilder::CCastBlockBuilder(ItemSource source, OpenFailed openFailed, uint32_t sessionId,
                                     uint32_t mode, const std::string& saveFolder,
                                     const CastBlockSizes& sizes, uint32_t smallBlocks)
    : m_source(std::move(source)),
      m_openFailed(std::move(openFailed)),
      m_sizes(sizes),
      m_smallDue(smallBlocks) {
    m_header.dwSessionId = sessionId;
    m_header.dwBlockNo = 1;
    m_header.dwItemNo = 1;
    m_header.nMode = mode;
    UTF16String folder = CConvertUTF::UTF8SToUTF16S(saveFolder);
    if (folder.size() >= kPathUnits) folder.resize(kPathUnits - 1);
    m_header.wszSaveFolder = folder;
}

CCastBlockBuilder::~CCastBlockBuilder() { CloseFile(); }

void CCastBlockBuilder::CloseFile() {
    if (m_file >= 0) close(m_file);
    m_file = -1;
}

void CCastBlockBuilder::EntryFailed() {
    m_entryFailed = true;
    if (m_openFailed) m_openFailed(m_entryIndex);
}

bool CCastBlockBuilder::StartNextEntry() {
    std::string path;
    uint16_t index = 0;
    while (m_source && m_source(path, index)) {
        m_entryIndex = index;
        m_entryTotal = 0;
        m_entryPacked = 0;
        m_entryFailed = false;
        if (AddCastFile(path)) return true;
        // An entry that cannot be examined is told to the owner; the rest of the list goes on.
        EntryFailed();
    }
    return false;
}

bool CCastBlockBuilder::AddCastFile(const std::string& given) {
    std::string path = given;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0) return false;
    const size_t slash = path.rfind('/');
    const uint32_t prefix = slash == std::string::npos ? 0 : static_cast<uint32_t>(slash + 1);
    if (S_ISREG(st.st_mode)) {
        m_pending.push_back({false, true, prefix, path});
        if (static_cast<uint64_t>(st.st_size) <= kMaxCastFileBytes) {
            m_entryTotal += static_cast<uint32_t>(st.st_size);
        }
        return true;
    }
    if (S_ISDIR(st.st_mode)) {
        m_pending.push_back({true, true, prefix, path});
        AddDirectoryFiles(path, prefix, 0);
        return true;
    }
    return false;
}

void CCastBlockBuilder::AddDirectoryFiles(const std::string& folder, uint32_t prefixLength,
                                          int depth) {
    if (depth >= kMaxFolderDepth) return;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        const std::string child = folder + "/" + entry->d_name;
        struct stat st {};
        if (lstat(child.c_str(), &st) != 0) continue;  // links are not followed: no loops
        if (S_ISDIR(st.st_mode)) {
            m_pending.push_back({true, false, prefixLength, child});
            AddDirectoryFiles(child, prefixLength, depth + 1);
        } else if (S_ISREG(st.st_mode)) {
            m_pending.push_back({false, false, prefixLength, child});
            if (static_cast<uint64_t>(st.st_size) <= kMaxCastFileBytes) {
                m_entryTotal += static_cast<uint32_t>(st.st_size);
            }
        }
    }
    closedir(dir);
}

// Takes the oldest pending record into the area. False when nothing was written (a file that
// could not be opened); last is set when it was the entry's final record with no bytes after.
bool CCastBlockBuilder::PutRecord(std::span<uint8_t> area, size_t& used, bool& last) {
    Pending next = std::move(m_pending.front());
    m_pending.pop_front();
    tagCASTFILERECORD record;
    record.dwPrefixLength = next.prefixLength;
    record.bTopLevel = next.topLevel ? 1 : 0;
    record.wszRelativePath = WireName(next.path, next.prefixLength);
    if (record.wszRelativePath.empty()) {
        EntryFailed();  // a name too long for the record
        return false;
    }
    if (next.folder) {
        record.dwAttributes = kAttrFolder;
        WriteFileRecord(area.subspan(used, kFileRecordSize), record);
        used += kFileRecordSize;
        last = m_pending.empty();
        return true;
    }
    const int file = open(next.path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (file < 0 || fstat(file, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) > kMaxCastFileBytes) {
        if (file >= 0) close(file);
        EntryFailed();
        return false;
    }
    m_file = file;
    m_fileSize = static_cast<uint32_t>(st.st_size);
    m_fileDone = 0;
    record.dwAttributes = kAttrFile;
    record.dwFileSize = m_fileSize;
    WriteFileRecord(area.subspan(used, kFileRecordSize), record);
    used += kFileRecordSize;
    return true;
}

// Exactly the size written in the record goes out: a file that shrank is padded with zeros
// and its entry marked failed, a file that grew is cut.
void CCastBlockBuilder::CopyFileBytes(std::span<uint8_t> area, size_t& used) {
    const uint32_t want =
        static_cast<uint32_t>(std::min<uint64_t>(m_fileSize - m_fileDone, area.size() - used));
    size_t got = 0;
    while (got < want && !m_entryFailed) {
        const ssize_t n = read(m_file, area.data() + used + got, want - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (got < want) {
        std::memset(area.data() + used + got, 0, want - got);
        if (!m_entryFailed) EntryFailed();
    }
    used += want;
    m_fileDone += want;
    m_entryPacked += want;
}

bool CCastBlockBuilder::Next(std::span<uint8_t> buffer, CastBuiltBlock& out) {
    if (m_file < 0 && m_pending.empty() && !StartNextEntry()) return false;

    uint32_t capacity = m_smallDue > 0 ? m_sizes.small : m_sizes.large;
    if (m_smallDue > 0) --m_smallDue;
    capacity = static_cast<uint32_t>(std::min<size_t>(capacity, buffer.size()));
    std::span<uint8_t> area = buffer.subspan(kBlockHeaderSize, capacity - kBlockHeaderSize);

    size_t used = 0;
    bool last = false;
    while (!last && used < area.size()) {
        if (m_file >= 0) {
            CopyFileBytes(area, used);
            if (m_fileDone < m_fileSize) break;  // block full
            CloseFile();
            if (m_pending.empty()) last = true;
        } else if (!m_pending.empty()) {
            if (area.size() - used < kRecordStartMin) break;
            PutRecord(area, used, last);
            if (m_file < 0 && m_pending.empty()) last = true;
        } else {
            last = true;
        }
    }
    // A block that ends exactly on a file's last byte.
    if (m_file >= 0 && m_fileDone == m_fileSize) CloseFile();
    if (!last && m_file < 0 && m_pending.empty()) last = true;

    m_header.dwItemTotal = m_entryTotal;
    m_header.dwItemSent = m_entryPacked;
    m_header.dwDataLength = static_cast<uint32_t>(used);
    m_header.bLastBlock = last ? 1 : 0;
    WriteBlockHeader(buffer.first(kBlockHeaderSize), m_header);

    out.length = static_cast<uint32_t>(kBlockHeaderSize + used);
    out.blockNo = m_header.dwBlockNo;
    out.lastOfEntry = last;
    out.entryIndex = m_entryIndex;
    out.entryFailed = m_entryFailed;
    out.percent = m_entryTotal == 0
                      ? 0
                      : static_cast<uint32_t>(std::min(m_entryPacked * 100.0 / m_entryTotal, 99.0));
    ++m_header.dwBlockNo;
    if (last) ++m_header.dwItemNo;
    return true;
}
