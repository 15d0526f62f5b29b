// What every party of a file cast shares: the report codes, the owner callbacks, the
// parameter records and the 32-byte cast group block of the distribution start command, and
// the block-size arithmetic both ends derive from the parameters. Plain values; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Report codes a cast session hands to its owner's sink.
constexpr uint32_t CAST_MEMBER_JOINED = 0x80000001;
constexpr uint32_t CAST_SEND_FAILED = 0x80000002;
constexpr uint32_t CAST_NO_MEMBER = 0x80000003;
constexpr uint32_t CAST_PERCENT = 0x80000005;
constexpr uint32_t CAST_FINISHED = 0x80000006;
constexpr uint32_t CAST_CREATE_FILE_FAILED = 0x80000008;
constexpr uint32_t CAST_WRITE_FILE_FAILED = 0x80000009;
constexpr uint32_t CAST_NEW_ITEM = 0x8000000c;
constexpr uint32_t CAST_ITEM_LAST_BLOCK = 0x8000000d;
constexpr uint32_t CAST_ITEM_PERCENT = 0x8000000e;
constexpr uint32_t CAST_ITEM_RESULT = 0x8000000f;
constexpr uint32_t CAST_OPEN_FAILED = 0x90000007;
constexpr uint32_t CAST_ITEM_PROGRESS = 0x90000008;
// A member's last reported block lies this far into an entry: CastMemberProgress* below.
constexpr uint32_t CAST_MEMBER_PROGRESS = 0x90000009;

// A member's report passed the last block of an entry: it holds the entry. The argument as
// for CAST_MEMBER_PROGRESS, with percent 100.
constexpr uint32_t CAST_MEMBER_ENTRY_DONE = 0x9000000a;
// A member said it could not place an entry (it lacks it, whatever its reports passed). The
// argument as for CAST_MEMBER_PROGRESS, with percent 0.
constexpr uint32_t CAST_MEMBER_ENTRY_FAILED = 0x9000000b;
// A member the others went past said nothing for filecast::kSilentGraceMs: taken to be gone,
// it no longer holds the cast back. The argument is its address.
constexpr uint32_t CAST_MEMBER_SILENT = 0x9000000c;

// The argument of CAST_MEMBER_PROGRESS: the member's address, the entry's index and the
// percent of that entry it holds (100 once its last block is in).
struct CastMemberProgress {
    uint32_t memberIp = 0;
    uint16_t entryIndex = 0;
    uint8_t percent = 0;
};
static_assert(sizeof(unsigned long) == 8, "a member's progress travels in one argument");
inline unsigned long CastMemberProgressArgument(const CastMemberProgress& p) {
    return static_cast<unsigned long>(p.memberIp) | static_cast<unsigned long>(p.entryIndex) << 32 |
           static_cast<unsigned long>(p.percent) << 48;
}
inline CastMemberProgress ReadCastMemberProgress(unsigned long argument) {
    return {static_cast<uint32_t>(argument), static_cast<uint16_t>(argument >> 32),
            static_cast<uint8_t>(argument >> 48)};
}

// Receives every report of a session, on the session's worker thread; must only queue.
class IPostMessage {
public:
    virtual void PostMessage(unsigned long context, uint32_t messageId, uint32_t code,
                             unsigned long argument) = 0;

protected:
    virtual ~IPostMessage() = default;
};

// Turns a save-folder template into a local folder (receiver's worker thread).
class IFilePathTranslator {
public:
    static constexpr size_t kOutputBytes = 520;
    virtual void TranslateFilePath(const char* pathTemplate, char* output) = 0;

protected:
    virtual ~IFilePathTranslator() = default;
};

// The sender's item source: 1 with a path and its index, 0 when the list is exhausted.
using PFN_GETADDFILE = int (*)(std::string& path, uint16_t& itemIndex, void* context);

namespace filecast {
constexpr size_t kCastGroupBlockSize = 32;
constexpr uint32_t kMaxMembers = 1024;
constexpr uint32_t kDefaultJoinTimeoutMs = 60000;
// A receiver reports its progress at most this often, and at once after a quiet spell.
constexpr double kReportIntervalMs = 201;
// A computer switched off says no goodbye: a member left behind by the others and silent for
// a few report intervals is gone, while one that is alive reports as soon as it moves.
constexpr double kSilentGraceMs = 5 * kReportIntervalMs;
// A program stalled as the cast ends (a busy disk, swapping) holds the last blocks in its socket
// and reports once it runs again: a member heard in the cast and then found silent keeps this
// long to report before the cast's end becomes its final word.
constexpr double kLateReportGraceMs = 20 * kReportIntervalMs;
constexpr size_t kSaveFolderBytes = 260;
// Payload and group caps of the reliable multicast beneath.
constexpr uint32_t kMaxPacketSize = 8191;
constexpr uint32_t kMaxGroupSize = 128;
// Large blocks are cut to whole groups within this: at high rates the window formula asks for
// hundreds of megabytes per block, while four blocks of this size in flight keep a LAN busy.
constexpr uint64_t kMaxBlockBytes = 16ull << 20;
// A receiver's frame buffer never grows beyond this, whatever the parameters say.
constexpr uint64_t kMaxFrameBufferBytes = 64ull << 20;
}  // namespace filecast

// The tail of the distribution start command, as carried on the wire (little-endian, packed).
struct tagCASTGROUPBLOCK {
    uint32_t dwControlIp = 0;  // network order
    uint16_t wControlPort = 0;
    uint32_t dwDataIp = 0;  // network order
    uint16_t wDataPort = 0;
    uint32_t nBitRate = 2048;  // units of 1,024 bit/s
    uint32_t nPacketSize = 1440;
    uint32_t nWindowSeconds = 16;
    uint32_t nGroupSize = 96;
    uint32_t nBlocksInFlight = 4;
};

bool ReadCastGroupBlock(std::span<const uint8_t> bytes, tagCASTGROUPBLOCK& out);
// Exactly kCastGroupBlockSize bytes; false when out is smaller.
bool WriteCastGroupBlock(std::span<uint8_t> out, const tagCASTGROUPBLOCK& block);
// The group and ports of class channel c: "225.2.(c+1).12", c×512+5030 and c×512+5033.
tagCASTGROUPBLOCK MakeCastGroupBlock(uint32_t teacherIp, int channel, bool broadcastMode);

// Set-up record of the file-distribution work object.
struct LIB_FILECAST_PARAMS {
    uint32_t dwLocalIp = 0;
    uint32_t nMode = 0;
    const uint32_t* pdwMemberIps = nullptr;
    uint32_t nMemberCount = 0;
    tagCASTGROUPBLOCK group;
};

// Parameters of one cast session, sender or receiver.
struct __tagCASTPROPARAMS {
    uint32_t nMode = 0;
    char szSaveFolder[filecast::kSaveFolderBytes] = {};
    PFN_GETADDFILE pfnGetAddFile = nullptr;
    void* pGetAddFileContext = nullptr;
    uint32_t dwControlIp = 0;
    uint16_t wControlPort = 0;
    uint32_t dwDataIp = 0;
    uint16_t wDataPort = 0;
    int32_t nBitRate = 2048;
    uint32_t nPacketSize = 1440;
    int32_t nWindowSeconds = 16;
    uint32_t nGroupSize = 96;
    int32_t nBlocksInFlight = 4;
    uint32_t dwLocalIp = 0;
    float fRedundancy = 1.2f;
    unsigned long pSinkContext = 0;
    int32_t nMessageId = 0;
    IPostMessage* pEventSink = nullptr;
    IFilePathTranslator* pPathTranslator = nullptr;
    // Not on the wire: how long the sender waits for silent members (tests shorten it).
    uint32_t nJoinTimeoutMs = filecast::kDefaultJoinTimeoutMs;
};
using CASTPROPARAMS = __tagCASTPROPARAMS;

void ApplyCastGroupBlock(CASTPROPARAMS& params, const tagCASTGROUPBLOCK& block);

// Block sizes derived from the parameters, headers included.
struct CastBlockSizes {
    uint32_t small = 0;   // the first nBlocksInFlight blocks: one error-correction group
    uint32_t large = 0;   // later blocks; never below small, so one buffer fits both
    uint64_t window = 0;  // bytes of one error-correction window
    uint32_t Largest() const { return large > small ? large : small; }
};

// False for parameters no cast can run with (zero or negative rates, windows or counts,
// packets or groups beyond the multicast's caps, blocks too small for one record).
// Large blocks never fall below small ones, so one buffer of Largest() fits every block.
bool ComputeCastBlockSizes(const CASTPROPARAMS& params, CastBlockSizes& out);
// The receiver's frame buffer: a window's share per block, at least the largest block.
uint32_t CastFrameBufferBytes(const CASTPROPARAMS& params, const CastBlockSizes& sizes);

// A control or data address whose last octet is 255 (network order).
bool IsCastBroadcastAddress(uint32_t addressNetOrder);
