// Whole-file reads and crash-safe whole-file writes shared by the teacher's documents.
// A document is never rewritten in place: its new bytes go to a temporary file beside it,
// which is flushed and then renamed over the old one, so a crash leaves either the old or
// the new file. Free functions; any thread, one writer per path at a time.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Mode of every document: class data is the teacher's alone.
inline constexpr mode_t kDocumentMode = 0600;

// What reading one of the console's own documents found.
enum class StoredRead {
    kMissing,      // no file: a first start
    kWhole,        // read whole, with the expected root
    kKeptAside,    // damaged: moved aside, what was read is held; write that back
    kHeldInPlace,  // damaged and could not be moved: write nothing at its path
};

// Replaces the file at path with bytes; false (old file untouched) on any failure.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                         mode_t mode = kDocumentMode);
bool WriteFileAtomically(const std::string& path, const std::string& text,
                         mode_t mode = kDocumentMode);

// The file's bytes, or nothing when it cannot be read or is larger than maxBytes.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, size_t maxBytes);

// True when the file can be opened for reading.
bool FileIsReadable(const std::string& path);
