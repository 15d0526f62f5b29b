// Wire records of a file cast: the 552-byte block header, the 536-byte file record, the
// 16-byte report and the 272-byte entry result. Readers go through the checked cursor and
// say why they refused; writers fill every unspecified byte with zero. Plain functions on
// caller-owned buffers; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Library/LibComm/ConvertUTF.h"

namespace filecast {
constexpr size_t kBlockHeaderSize = 552;
constexpr size_t kFileRecordSize = 536;
constexpr size_t kRecordStartMin = kFileRecordSize + 1;  // a record starts only with this left
constexpr size_t kReportSize = 16;
constexpr size_t kItemResultSize = 272;
constexpr size_t kPathUnits = 260;  // UTF-16 units of a path field, terminator included
constexpr size_t kItemResultPathBytes = 260;
constexpr uint32_t kAttrFile = 0x20;
constexpr uint32_t kAttrFolder = 0x10;
constexpr uint32_t kReportJoined = 1;
constexpr uint32_t kReportProgress = 2;
// A member that cannot place an entry says so with the code of its failure as the type; the
// block number names a block of that entry. The sender echoes it, so the member repeats it
// until the echo comes.
constexpr uint32_t kReportCreateFailed = 0x80000008;
constexpr uint32_t kReportWriteFailed = 0x80000009;
inline bool IsFailureReport(uint32_t type) {
    return type == kReportCreateFailed || type == kReportWriteFailed;
}
constexpr size_t kMaxControlDatagram = 2048;
}  // namespace filecast

struct tagBLOCKHEADER {
    uint32_t dwSessionId = 0;
    uint32_t dwBlockNo = 0;
    uint32_t dwItemNo = 0;
    uint32_t bLastBlock = 0;
    uint32_t nMode = 0;
    uint32_t dwItemTotal = 0;
    uint32_t dwItemSent = 0;
    uint32_t dwDataLength = 0;
    UTF16String wszSaveFolder;  // at most 259 units
};

struct tagCASTFILERECORD {
    uint32_t dwFileSize = 0;
    uint32_t dwAttributes = 0;
    uint32_t dwPrefixLength = 0;
    uint32_t bTopLevel = 0;
    UTF16String wszRelativePath;  // '\' separated, at most 259 units
};

struct tagREPORTBASE {
    uint32_t dwSessionId = 0;
    uint32_t dwMemberIp = 0;  // network order
    uint32_t dwType = 0;
    uint32_t dwBlockNo = 0;
};

struct tagCASTITEMRESULT {
    uint32_t dwAttributes = 0;
    uint32_t dwFileSize = 0;
    std::string szPath;  // UTF-8; cut to 259 bytes on the wire
    uint32_t dwResult = 0;
};

enum class BlockDrop { kNone, kShortHeader, kDataLength };

// Header plus a view of the data area; refuses a frame shorter than its declared data area.
// A frame longer than that is accepted (padding after the data area is ignored).
bool ReadCastBlock(std::span<const uint8_t> frame, tagBLOCKHEADER& header,
                   std::span<const uint8_t>& data, BlockDrop& why);
bool WriteBlockHeader(std::span<uint8_t> out, const tagBLOCKHEADER& header);
// The session id alone (0 marks padding); false when fewer than 4 bytes.
bool PeekSessionId(std::span<const uint8_t> frame, uint32_t& sessionId);

bool ReadFileRecord(std::span<const uint8_t> bytes, tagCASTFILERECORD& record);
bool WriteFileRecord(std::span<uint8_t> out, const tagCASTFILERECORD& record);

bool ReadReport(std::span<const uint8_t> bytes, tagREPORTBASE& report);
bool WriteReport(std::span<uint8_t> out, const tagREPORTBASE& report);

bool WriteItemResult(std::span<uint8_t> out, const tagCASTITEMRESULT& result);
bool ReadItemResult(std::span<const uint8_t> bytes, tagCASTITEMRESULT& result);

// Text as a path field: UTF-8 in, UTF-16 out; false when it needs more than 259 units.
bool ToWirePath(const std::string& utf8, UTF16String& out);
