#include "Library/LibMiniMediaClient/UmspMessages.h"

#include "Library/LibComm/ConvertUTF.h"

namespace umsp {

void Writer::U32(uint32_t value) {
    uint8_t b[4];
    CByteWriter(b).WriteU32(value);
    m_out.insert(m_out.end(), b, b + sizeof b);
}

void Writer::U64(uint64_t value) {
    uint8_t b[8];
    CByteWriter(b).WriteU64(value);
    m_out.insert(m_out.end(), b, b + sizeof b);
}

void Writer::Bytes(std::span<const uint8_t> bytes) {
    m_out.insert(m_out.end(), bytes.begin(), bytes.end());
}

void Writer::Utf16String(const std::u16string& text) {
    for (char16_t unit : text) {
        m_out.push_back(uint8_t(unit));
        m_out.push_back(uint8_t(unit >> 8));
    }
    m_out.push_back(0);
    m_out.push_back(0);
}

std::optional<_UMS_PACKET> ReadHeader(std::span<const uint8_t> bytes) {
    CByteReader reader(bytes);
    _UMS_PACKET header;
    if (!reader.ReadU32(header.version) || !reader.ReadU32(header.code) ||
        !reader.ReadU32(header.length)) {
        return std::nullopt;
    }
    return header;
}

void WriteHeader(uint8_t* out, uint32_t code, uint32_t length) {
    CByteWriter writer({out, kHeaderSize});
    writer.WriteU32(kVersion);
    writer.WriteU32(code);
    writer.WriteU32(length);
}

std::vector<uint8_t> BuildMessage(uint32_t code, std::span<const uint8_t> payload) {
    std::vector<uint8_t> out(kHeaderSize);
    WriteHeader(out.data(), code, uint32_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::string ReadUtf16String(std::span<const uint8_t> bytes) {
    return CConvertUTF::UTF16LEBytesToUTF8S(bytes);
}

std::optional<OpenChannelsRequest> ParseOpenChannels(std::span<const uint8_t> payload) {
    CByteReader reader(payload);
    OpenChannelsRequest request;
    if (!reader.ReadU32(request.count) || request.count > kMaxOpenChannels ||
        request.count > reader.Remaining() / 4) {
        return std::nullopt;
    }
    for (uint32_t i = 0; i < request.count; ++i) reader.ReadU32(request.ids[i]);
    return request;
}

std::optional<NameRequest> ParseNameConnection(std::span<const uint8_t> payload) {
    CByteReader reader(payload);
    NameRequest request;
    if (!reader.ReadU32(request.requestId)) return std::nullopt;
    request.name = ReadUtf16String(payload.subspan(reader.Position()));
    return request;
}

std::optional<DownloadRequest> ParseDownloadFile(std::span<const uint8_t> payload) {
    CByteReader reader(payload);
    DownloadRequest request;
    if (!reader.ReadU32(request.requestId) || !reader.ReadU64(request.offset)) {
        return std::nullopt;
    }
    request.path = ReadUtf16String(payload.subspan(reader.Position()));
    return request;
}

std::optional<UploadRequest> ParseUploadFile(std::span<const uint8_t> payload) {
    CByteReader reader(payload);
    UploadRequest request;
    uint32_t high = 0;
    uint32_t low = 0;
    uint64_t offset = 0;
    if (!reader.ReadU32(request.requestId) || !reader.ReadU32(high) || !reader.ReadU32(low) ||
        !reader.ReadU32(request.attributes) || !reader.ReadU64(request.time) ||
        !reader.ReadU64(offset)) {
        return std::nullopt;
    }
    request.size = (uint64_t(high) << 32) | low;
    request.offset = int64_t(offset);
    request.path = ReadUtf16String(payload.subspan(reader.Position()));
    return request;
}

std::optional<UploadBlock> ParseUploadBlock(std::span<const uint8_t> payload) {
    CByteReader reader(payload);
    UploadBlock block;
    if (!reader.ReadU32(block.requestId) || !reader.ReadU32(block.lastBlock)) {
        return std::nullopt;
    }
    block.data = payload.subspan(reader.Position());
    return block;
}

std::optional<PathRequest> ParsePathRequest(std::span<const uint8_t> payload) {
    CByteReader reader(payload);
    PathRequest request;
    if (!reader.ReadU32(request.requestId)) return std::nullopt;
    request.path = ReadUtf16String(payload.subspan(reader.Position()));
    return request;
}

std::optional<uint32_t> ParseRequestId(std::span<const uint8_t> payload) {
    CByteReader reader(payload);
    uint32_t id = 0;
    if (!reader.ReadU32(id)) return std::nullopt;
    return id;
}

std::vector<uint8_t> BuildResultReply(uint32_t code, uint32_t requestId, uint32_t result) {
    std::vector<uint8_t> payload;
    Writer writer(payload);
    writer.U32(requestId);
    writer.U32(result);
    return BuildMessage(code, payload);
}

std::vector<uint8_t> BuildDownloadReply(const DownloadReplyFields& fields) {
    std::vector<uint8_t> payload;
    Writer writer(payload);
    writer.U32(fields.requestId);
    writer.U32(fields.result);
    const uint64_t size = fields.exists ? fields.size : 0;
    const uint64_t time = fields.exists ? fields.modificationTime : 0;
    writer.U32(uint32_t(size >> 32));
    writer.U32(uint32_t(size));
    writer.U32(fields.exists ? kDownloadFileAttributes : 0);
    writer.U32(uint32_t(time >> 32));
    writer.U32(uint32_t(time));
    return BuildMessage(kDownloadReply, payload);
}

std::vector<uint8_t> BuildUploadReply(uint32_t requestId, uint32_t result, uint64_t offset) {
    std::vector<uint8_t> payload;
    Writer writer(payload);
    writer.U32(requestId);
    writer.U32(result);
    writer.U64(offset);
    return BuildMessage(kUploadReply, payload);
}

std::vector<uint8_t> BuildDownloadBlockHeader(uint32_t requestId, uint32_t dataLength) {
    std::vector<uint8_t> out(kHeaderSize + 4 + size_t(dataLength));
    WriteHeader(out.data(), kDownloadBlock, dataLength + 4);
    CByteWriter({out.data() + kHeaderSize, 4}).WriteU32(requestId);
    return out;
}

std::vector<uint8_t> BuildOpenChannels(std::span<const uint32_t> ids) {
    std::vector<uint8_t> payload;
    Writer writer(payload);
    writer.U32(uint32_t(ids.size()));
    for (uint32_t id : ids) writer.U32(id);
    return BuildMessage(kOpenChannels, payload);
}

std::vector<uint8_t> BuildChannelPacket(uint32_t channel, std::span<const uint8_t> data) {
    std::vector<uint8_t> payload;
    Writer writer(payload);
    writer.U32(channel);
    writer.Bytes(data);
    return BuildMessage(kChannelPacket, payload);
}

}  // namespace umsp
