#include "tests/LibMiniMediaClient/UmspTestPeer.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace umsptest {

Peer::~Peer() { Close(); }

void Peer::Close() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
}

bool Peer::Connect(uint16_t port, uint32_t fromAddress) {
    Close();
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(fromAddress);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(kLoopback);
    server.sin_port = htons(port);
    timeval wait{kWaitMs / 1000, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    const int on = 1;  // requests go out at once, not behind an unacknowledged one
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
           connect(m_fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
}

bool Peer::Send(std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool Peer::SendMessage(uint32_t code, std::span<const uint8_t> payload) {
    return Send(umsp::BuildMessage(code, payload));
}

bool Peer::ReadExactly(uint8_t* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = recv(m_fd, out + done, count - done, 0);
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

std::optional<Message> Peer::Read() {
    uint8_t head[umsp::kHeaderSize];
    if (!ReadExactly(head, sizeof head)) return std::nullopt;
    Message message;
    message.header = *umsp::ReadHeader(head);
    message.payload.resize(message.header.length);
    if (!ReadExactly(message.payload.data(), message.payload.size())) return std::nullopt;
    return message;
}

bool Peer::WaitForEnd() {
    std::vector<uint8_t> sink(65536);
    for (;;) {
        const ssize_t n = recv(m_fd, sink.data(), sink.size(), 0);
        if (n == 0) return true;
        if (n < 0) return errno == ECONNRESET;
    }
}

bool Peer::NothingPending() {
    pollfd entry{m_fd, POLLIN, 0};
    return poll(&entry, 1, 0) == 0;
}

std::vector<uint8_t> Utf16(const std::string& ascii) {
    std::vector<uint8_t> out;
    for (char c : ascii) {
        out.push_back(uint8_t(c));
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

std::vector<uint8_t> U32s(std::initializer_list<uint32_t> values) {
    std::vector<uint8_t> out;
    umsp::Writer writer(out);
    for (uint32_t v : values) writer.U32(v);
    return out;
}

std::vector<uint8_t> NamePayload(uint32_t id, const std::string& name) {
    std::vector<uint8_t> out = U32s({id});
    const auto text = Utf16(name);
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

std::vector<uint8_t> DownloadPayload(uint32_t id, uint64_t offset, const std::string& path) {
    std::vector<uint8_t> out;
    umsp::Writer writer(out);
    writer.U32(id);
    writer.U64(offset);
    writer.Bytes(Utf16(path));
    return out;
}

std::vector<uint8_t> UploadPayload(uint32_t id, uint64_t size, int64_t offset,
                                   const std::string& path, uint64_t time) {
    std::vector<uint8_t> out;
    umsp::Writer writer(out);
    writer.U32(id);
    writer.U32(uint32_t(size >> 32));
    writer.U32(uint32_t(size));
    writer.U32(0x20);  // attributes
    writer.U64(time);
    writer.U64(uint64_t(offset));
    writer.Bytes(Utf16(path));
    return out;
}

std::vector<uint8_t> BlockPayload(uint32_t id, bool last, const std::string& data) {
    std::vector<uint8_t> out = U32s({id, last ? 1u : 0u});
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> PathPayload(uint32_t id, const std::string& path) {
    return NamePayload(id, path);
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset) {
    if (offset + 4 > bytes.size()) return 0xDEADBEEF;
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
           uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24;
}

}  // namespace umsptest
