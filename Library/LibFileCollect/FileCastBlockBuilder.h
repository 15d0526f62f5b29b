// CCastBlockBuilder: turns the entries of an item source (files and folders on disk) into the
// numbered blocks of a cast: header, file records and file bytes, records never split and
// every entry starting in a new block. Reads the files itself; no sockets, no clock.
// Owned by the file sender's engine and used on its worker thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>

#include "Library/LibFileCollect/FileCastBlocks.h"
#include "Library/LibFileCollect/FileCastParams.h"

struct CastBuiltBlock {
    uint32_t length = 0;  // header included
    uint32_t blockNo = 0;
    bool lastOfEntry = false;
    uint16_t entryIndex = 0;
    uint32_t percent = 0;      // of the entry's bytes packed so far, at most 99
    bool entryFailed = false;  // some file of the entry could not be sent whole
};

class CCastBlockBuilder {
public:
    // 1 with a path and its index; 0 when the list is exhausted.
    using ItemSource = std::function<bool(std::string& path, uint16_t& index)>;
    // Told of an entry, or a file in it, that cannot be opened or read whole.
    using OpenFailed = std::function<void(uint16_t entryIndex)>;

    CCastBlockBuilder(ItemSource source, OpenFailed openFailed, uint32_t sessionId, uint32_t mode,
                      const std::string& saveFolder, const CastBlockSizes& sizes,
                      uint32_t smallBlocks);
    ~CCastBlockBuilder();
    CCastBlockBuilder(const CCastBlockBuilder&) = delete;
    CCastBlockBuilder& operator=(const CCastBlockBuilder&) = delete;

    // Fills buffer (at least sizes.Largest() bytes) with the next block; false when no entry
    // is left.
    bool Next(std::span<uint8_t> buffer, CastBuiltBlock& out);

private:
    struct Pending {
        bool folder = false;
        bool topLevel = false;
        uint32_t prefixLength = 0;
        std::string path;
    };

    bool StartNextEntry();
    bool AddCastFile(const std::string& path);
    void AddDirectoryFiles(const std::string& folder, uint32_t prefixLength, int depth);
    bool PutRecord(std::span<uint8_t> area, size_t& used, bool& last);
    void CopyFileBytes(std::span<uint8_t> area, size_t& used);
    void CloseFile();
    void EntryFailed();

    ItemSource m_source;
    OpenFailed m_openFailed;
    tagBLOCKHEADER m_header;
    CastBlockSizes m_sizes;
    uint32_t m_smallDue;
    std::deque<Pending> m_pending;
    uint16_t m_entryIndex = 0;
    uint32_t m_entryTotal = 0;
    uint32_t m_entryPacked = 0;
    bool m_entryFailed = false;
    int m_file = -1;  // descriptor of the file being packed
    uint32_t m_fileSize = 0;
    uint32_t m_fileDone = 0;
};
