// UMSP wire records: the 12-byte message header, the request records that peers send to the
// mini media server and the replies it sends back. Pure format code: no sockets, threads or
// clock, so the server, the channel client, the tests and the fuzzer share one reader.
// Every function here may run on any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Library/LibComm/ByteCursor.h"

// The common header of every UMSP message (all fields little-endian on the wire).
struct _UMS_PACKET {
    uint32_t version = 0;
    uint32_t code = 0;
    uint32_t length = 0;  // payload bytes after the header
};

namespace umsp {

constexpr uint32_t FourCC(const char (&text)[5]) {
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
           (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

constexpr uint32_t kVersion = 0x00010000;
constexpr size_t kHeaderSize = 12;

// Requests (peer to server).
constexpr uint32_t kKeep = FourCC("KEEP");
constexpr uint32_t kZero = 0;
constexpr uint32_t kOpenChannels = FourCC("OCHS");
constexpr uint32_t kBrowse = FourCC("BROW");
constexpr uint32_t kNameConnection = FourCC("NAMC");
constexpr uint32_t kDownloadFile = FourCC("DFIL");
constexpr uint32_t kUploadFile = FourCC("UPFI");
constexpr uint32_t kUploadBlock = FourCC("UPFB");
constexpr uint32_t kCreateDir = FourCC("CDIR");
constexpr uint32_t kDeleteFile = FourCC("DELT");
constexpr uint32_t kCancel = FourCC("CAOP");

// Replies and data (server to peer).
constexpr uint32_t kNameReply = FourCC("NAMR");
constexpr uint32_t kDownloadReply = FourCC("DFRT");
constexpr uint32_t kDownloadBlock = FourCC("DFRB");
constexpr uint32_t kUploadReply = FourCC("UPFR");
constexpr uint32_t kUploadBlockReply = FourCC("UPBR");
constexpr uint32_t kCreateDirReply = FourCC("CDRT");
constexpr uint32_t kDeleteReply = FourCC("DTRT");
constexpr uint32_t kChannelPacket = FourCC("CPKT");

// Result values of the replies.
constexpr uint32_t kResultOk = 0;
constexpr uint32_t kResultNoMemory = 4;               // NAMR
constexpr uint32_t kResultNotFound = 5;               // DFRT
constexpr uint32_t kResultCannotOpen = 6;             // DFRT, UPFR
constexpr uint32_t kResultOffsetTooLarge = 7;         // DFRT
constexpr uint32_t kResultDirFailed = 8;              // CDRT
constexpr uint32_t kResultShortWrite = 11;            // UPBR
constexpr uint32_t kResultDeleteFailed = 0xFFFFFFFF;  // DTRT

constexpr uint32_t kMaxOpenChannels = 10;       // ids an OCHS may carry
constexpr uint32_t kMaxChannelPayload = 1500;   // channel data bytes in one CPKT
constexpr uint32_t kDownloadBlockSize = 65536;  // file bytes in one DFRB
constexpr uint32_t kDownloadFileAttributes = 0x80;
constexpr uint64_t kResumeOffset = ~uint64_t{0};  // UPFI offset -1: resume after what exists

// Appends little-endian fields to a message under construction.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : m_out(out) {}
    void U32(uint32_t value);
    void U64(uint64_t value);
    void Bytes(std::span<const uint8_t> bytes);
    void Utf16String(const std::u16string& text);  // with its 16-bit terminator

private:
    std::vector<uint8_t>& m_out;
};

// Reads the header at the front of bytes; nothing when fewer than 12 bytes are there.
std::optional<_UMS_PACKET> ReadHeader(std::span<const uint8_t> bytes);
void WriteHeader(uint8_t* out, uint32_t code, uint32_t length);

// A whole message: header plus payload.
std::vector<uint8_t> BuildMessage(uint32_t code, std::span<const uint8_t> payload = {});

// A UTF-16LE string running to its first 16-bit zero or to the end of bytes (an odd last byte
// is not a unit), converted to UTF-8.
std::string ReadUtf16String(std::span<const uint8_t> bytes);

// Request records. Each parser takes the payload (after the header) and refuses a payload
// shorter than its fixed part or a count that does not fit.
struct OpenChannelsRequest {
    uint32_t count = 0;
    std::array<uint32_t, kMaxOpenChannels> ids{};
};
std::optional<OpenChannelsRequest> ParseOpenChannels(std::span<const uint8_t> payload);

struct NameRequest {
    uint32_t requestId = 0;
    std::string name;
};
std::optional<NameRequest> ParseNameConnection(std::span<const uint8_t> payload);

struct DownloadRequest {
    uint32_t requestId = 0;
    uint64_t offset = 0;
    std::string path;
};
std::optional<DownloadRequest> ParseDownloadFile(std::span<const uint8_t> payload);

struct UploadRequest {
    uint32_t requestId = 0;
    uint64_t size = 0;  // high word * 2^32 + low word
    uint32_t attributes = 0;
    uint64_t time = 0;
    int64_t offset = 0;  // -1: resume
    std::string path;
};
std::optional<UploadRequest> ParseUploadFile(std::span<const uint8_t> payload);

struct UploadBlock {
    uint32_t requestId = 0;
    uint32_t lastBlock = 0;
    std::span<const uint8_t> data;  // points into the payload
};
std::optional<UploadBlock> ParseUploadBlock(std::span<const uint8_t> payload);

struct PathRequest {  // CDIR and DELT
    uint32_t requestId = 0;
    std::string path;
};
std::optional<PathRequest> ParsePathRequest(std::span<const uint8_t> payload);

std::optional<uint32_t> ParseRequestId(std::span<const uint8_t> payload);  // CAOP

// Replies.
std::vector<uint8_t> BuildResultReply(uint32_t code, uint32_t requestId, uint32_t result);
struct DownloadReplyFields {
    uint32_t requestId = 0;
    uint32_t result = 0;
    uint64_t size = 0;
    uint64_t modificationTime = 0;  // seconds since 1970
    bool exists = false;            // size, attributes and time are zero when false
};
std::vector<uint8_t> BuildDownloadReply(const DownloadReplyFields& fields);
std::vector<uint8_t> BuildUploadReply(uint32_t requestId, uint32_t result, uint64_t offset);
// DFRB header with room for dataLength bytes after it; the caller fills the data.
std::vector<uint8_t> BuildDownloadBlockHeader(uint32_t requestId, uint32_t dataLength);

// Requests as peers build them (the channel client, tests and test peers).
std::vector<uint8_t> BuildOpenChannels(std::span<const uint32_t> ids);
std::vector<uint8_t> BuildChannelPacket(uint32_t channel, std::span<const uint8_t> data);

}  // namespace umsp
