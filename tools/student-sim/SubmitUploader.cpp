#include "tools/student-sim/SubmitUploader.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "Library/LibComm/ConvertUTF.h"

namespace {
// The UTF-8 path as the UTF-16 text the request carries.
void Utf16Path(umsp::Writer& writer, const std::string& utf8) {
    std::vector<unsigned short> units(utf8.size() + 1, 0);
    CConvertUTF::UTF8ToUTF16(units.data(), static_cast<long>(units.size()),
                             reinterpret_cast<const unsigned char*>(utf8.data()),
                             static_cast<long>(utf8.size()));
    std::u16string text;
    for (const unsigned short unit : units) {
        if (unit == 0) break;
        text.push_back(static_cast<char16_t>(unit));
    }
    writer.Utf16String(text);
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    CByteReader reader(bytes);
    if (reader.Skip(offset)) reader.ReadU32(value);
    return value;
}
}  // namespace

SimSubmitUploader::~SimSubmitUploader() { Close(); }

void SimSubmitUploader::Close() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
}

bool SimSubmitUploader::Connect(uint32_t teacher, uint16_t port, const std::string& namePrefix) {
    char name[13];
    const auto& mac = m_host.mac;
    std::snprintf(name, sizeof name, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3],
                  mac[4], mac[5]);
    return ConnectNamed(teacher, port, namePrefix + name);
}

bool SimSubmitUploader::ConnectNamed(uint32_t teacher, uint16_t port, const std::string& name) {
    Close();
    {
        sandbox::ScopedHostNetns inside(m_host);
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    }
    if (m_fd < 0) return false;
    timeval wait{kWaitMs / 1000, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    const int on = 1;
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = teacher;
    server.sin_port = htons(port);
    if (connect(m_fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) return false;

    std::vector<uint8_t> payload;
    umsp::Writer writer(payload);
    const uint32_t id = m_nextRequest++;
    writer.U32(id);
    Utf16Path(writer, name);
    return SendMessage(umsp::kBrowse, {}) && SendMessage(umsp::kNameConnection, payload) &&
           ExpectResult(umsp::kNameReply, id);
}

bool SimSubmitUploader::Upload(const std::string& folder, const std::string& path,
                               std::span<const uint8_t> bytes, size_t blockBytes, Ending ending,
                               size_t stopAfter, Start start) {
    if (m_fd < 0 || blockBytes == 0) return false;
    // The teacher makes the dated folder; the file's own sub-folders are the student's to ask.
    for (size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::vector<uint8_t> dir;
        umsp::Writer writer(dir);
        const uint32_t id = m_nextRequest++;
        writer.U32(id);
        Utf16Path(writer, "FILESUBMIT|" + folder + "|" + path.substr(0, slash));
        if (!SendMessage(umsp::kCreateDir, dir) || !ExpectResult(umsp::kCreateDirReply, id))
            return false;
    }
    const uint32_t id = m_nextRequest++;
    std::vector<uint8_t> request;
    umsp::Writer writer(request);
    writer.U32(id);
    writer.U32(static_cast<uint32_t>(bytes.size() >> 32));
    writer.U32(static_cast<uint32_t>(bytes.size()));
    writer.U32(0x20);  // attributes: an ordinary file
    writer.U64(start.time);
    writer.U64(static_cast<uint64_t>(start.offset));
    Utf16Path(writer, "FILESUBMIT|" + folder + "|" + path);
    if (!SendMessage(umsp::kUploadFile, request)) return false;
    const auto answer = ReadReply();
    if (!answer || answer->first != umsp::kUploadReply || answer->second.size() < 16 ||
        U32At(answer->second, 0) != id || U32At(answer->second, 4) != umsp::kResultOk)
        return false;
    m_resumedAt = uint64_t{U32At(answer->second, 12)} << 32 | U32At(answer->second, 8);
    if (m_resumedAt > bytes.size()) return false;
    const auto sendBlock = [&](std::span<const uint8_t> data, bool last) {
        std::vector<uint8_t> block;
        umsp::Writer out(block);
        out.U32(id);
        out.U32(last ? 1 : 0);
        out.Bytes(data);
        return SendMessage(umsp::kUploadBlock, block) && ExpectResult(umsp::kUploadBlockReply, id);
    };
    // An empty file is one empty flagged block either way: the teacher ends a file at its
    // first empty block.
    const bool emptyBlockEnds = ending == Ending::kEmptyBlock && !bytes.empty();
    size_t done = static_cast<size_t>(m_resumedAt);
    size_t sent = 0;
    do {
        if (sent == stopAfter) return true;
        const size_t count = std::min(blockBytes, bytes.size() - done);
        const bool last = done + count == bytes.size();
        if (!sendBlock(bytes.subspan(done, count), last && !emptyBlockEnds)) return false;
        done += count;
        ++sent;
    } while (done < bytes.size());
    return !emptyBlockEnds || sendBlock({}, true);
}

bool SimSubmitUploader::Delete(const std::string& folder, const std::string& path) {
    if (m_fd < 0) return false;
    std::vector<uint8_t> payload;
    umsp::Writer writer(payload);
    const uint32_t id = m_nextRequest++;
    writer.U32(id);
    Utf16Path(writer, "FILESUBMIT|" + folder + "|" + path);
    return SendMessage(umsp::kDeleteFile, payload) && ExpectResult(umsp::kDeleteReply, id);
}

std::optional<std::vector<uint8_t>> SimSubmitUploader::Download(const std::string& path) {
    if (m_fd < 0) return std::nullopt;
    const uint32_t id = m_nextRequest++;
    std::vector<uint8_t> request;
    umsp::Writer writer(request);
    writer.U32(id);
    writer.U64(0);  // from the start
    Utf16Path(writer, path);
    if (!SendMessage(umsp::kDownloadFile, request)) return std::nullopt;
    const auto reply = ReadReply();
    if (!reply || reply->first != umsp::kDownloadReply || U32At(reply->second, 0) != id ||
        U32At(reply->second, 4) != umsp::kResultOk)
        return std::nullopt;
    const uint64_t size = uint64_t{U32At(reply->second, 8)} << 32 | U32At(reply->second, 12);
    if (size > kMaxDownload) return std::nullopt;
    std::vector<uint8_t> file;
    for (;;) {
        const auto block = ReadReply(umsp::kDownloadBlockSize + 4);
        if (!block || block->first != umsp::kDownloadBlock || block->second.size() < 4 ||
            U32At(block->second, 0) != id)
            return std::nullopt;
        if (block->second.size() == 4) break;  // the empty block ends the file
        if (block->second.size() - 4 > size - file.size()) return std::nullopt;
        file.insert(file.end(), block->second.begin() + 4, block->second.end());
    }
    if (file.size() != size) return std::nullopt;
    return file;
}

bool SimSubmitUploader::SendMessage(uint32_t code, std::span<const uint8_t> payload) {
    const auto message = umsp::BuildMessage(code, payload);
    size_t done = 0;
    while (done < message.size()) {
        const ssize_t n = send(m_fd, message.data() + done, message.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool SimSubmitUploader::ReadExactly(uint8_t* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = recv(m_fd, out + done, count - done, 0);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::optional<std::pair<uint32_t, std::vector<uint8_t>>> SimSubmitUploader::ReadReply(
    uint32_t maxPayload) {
    uint8_t head[umsp::kHeaderSize];
    if (!ReadExactly(head, sizeof head)) return std::nullopt;
    const auto header = umsp::ReadHeader(head);
    if (!header || header->length > maxPayload) return std::nullopt;
    std::vector<uint8_t> payload(header->length);
    if (!ReadExactly(payload.data(), payload.size())) return std::nullopt;
    return std::make_pair(header->code, std::move(payload));
}

bool SimSubmitUploader::ExpectResult(uint32_t code, uint32_t requestId) {
    const auto reply = ReadReply();
    return reply && reply->first == code && U32At(reply->second, 0) == requestId &&
           U32At(reply->second, 4) == umsp::kResultOk;
}
