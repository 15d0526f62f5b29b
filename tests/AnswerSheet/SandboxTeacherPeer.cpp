#include "tests/AnswerSheet/SandboxTeacherPeer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace answersheet_sandbox {

namespace {

constexpr int kPatienceMs = 20000;  // bound on waiting, never a measurement
constexpr uint32_t kHeaderBytes = 28, kAnnouncementBytes = 12, kPieceFixedBytes = 34;

uint32_t U32At(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

constexpr uint32_t TypeOf(const char (&letters)[5]) {
    return uint32_t(uint8_t(letters[0])) << 24 | uint32_t(uint8_t(letters[1])) << 16 |
           uint32_t(uint8_t(letters[2])) << 8 | uint8_t(letters[3]);
}

// Calls `read` with the milliseconds left until it reports done or the patience runs out.
bool Within(const std::function<bool(int)>& read) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (read(static_cast<int>(left.count()))) return true;
    }
}

}  // namespace

SandboxTeacherPeer::SandboxTeacherPeer(const sandbox::SandboxHost& host, uint16_t port,
                                       uint32_t sheetValue)
    : m_sheetValue(sheetValue) {
    sandbox::ScopedHostNetns inside(host);
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = host.addressNetOrder;
    EXPECT_EQ(bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
}

SandboxTeacherPeer::~SandboxTeacherPeer() { close(m_fd); }

bool SandboxTeacherPeer::ReadOne(int leftMs, std::optional<ArrivedPiece>& piece) {
    piece.reset();
    pollfd p{m_fd, POLLIN, 0};
    if (poll(&p, 1, leftMs) != 1) return false;
    uint8_t datagram[2048];
    const ssize_t n = recv(m_fd, datagram, sizeof datagram, 0);
    if (n < static_cast<ssize_t>(kHeaderBytes)) return true;
    const uint32_t type = U32At(datagram), payloadLength = U32At(datagram + 8);
    if (payloadLength > static_cast<uint32_t>(n) - kHeaderBytes) return true;
    const uint8_t* payload = datagram + kHeaderBytes;
    if (type == TypeOf("ASAN") && payloadLength >= kAnnouncementBytes) {
        EXPECT_EQ(U32At(payload), m_sheetValue);
        announcements++;
        announcedStates.push_back(U32At(payload + 4));
        return true;
    }
    if (type != TypeOf("ASFR") || payloadLength < kPieceFixedBytes) return true;
    EXPECT_EQ(U32At(payload), m_sheetValue);
    const uint32_t pieceLength = U32At(payload + 16);
    if (pieceLength > payloadLength - kPieceFixedBytes) return true;
    ArrivedPiece a;
    a.question = U32At(payload + 4);
    a.answerLength = U32At(payload + 12);
    a.pieceIndex = U32At(payload + 24);
    a.pieceCount = U32At(payload + 30);
    a.piece.assign(payload + kPieceFixedBytes, payload + kPieceFixedBytes + pieceLength);
    piece = std::move(a);
    return true;
}

std::optional<ArrivedPiece> SandboxTeacherPeer::NextAnswer(std::optional<uint32_t> question) {
    std::optional<ArrivedPiece> found;
    Within([&](int leftMs) {
        if (!ReadOne(leftMs, found)) return true;  // the wait is over
        if (found && (!question || found->question == *question)) return true;
        found.reset();
        return false;
    });
    return found;
}

bool SandboxTeacherPeer::AwaitAnnouncedState(uint32_t state) {
    const auto heard = [&] {
        return std::find(announcedStates.begin(), announcedStates.end(), state) !=
               announcedStates.end();
    };
    std::optional<ArrivedPiece> ignored;
    return Within([&](int leftMs) { return heard() || !ReadOne(leftMs, ignored); }) && heard();
}

}  // namespace answersheet_sandbox
