// The teacher's end of a quiz between sandbox hosts: a datagram socket on the teacher's host
// that reads the student's packets with a reader of its own, written from the wire layout
// rather than with the student's code: a 28-byte header (type, version, payload length,
// conversation id, little-endian), then for ASAN the sheet value, state and working question,
// and for ASFR the sheet value, question, creation time, answer length, piece length, next
// piece, piece index, a 2-byte piece size, the piece count and the piece. Every wait is
// bounded by poll.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/sandbox/Sandbox.h"

namespace answersheet_sandbox {

struct ArrivedPiece {
    uint32_t question = 0, answerLength = 0, pieceIndex = 0, pieceCount = 0;
    std::vector<uint8_t> piece;
};

class SandboxTeacherPeer {
public:
    SandboxTeacherPeer(const sandbox::SandboxHost& host, uint16_t port, uint32_t sheetValue);
    ~SandboxTeacherPeer();
    SandboxTeacherPeer(const SandboxTeacherPeer&) = delete;
    SandboxTeacherPeer& operator=(const SandboxTeacherPeer&) = delete;

    // The next answer piece to the question (any question when none is named); announcements
    // read on the way are counted and their states kept. None when nothing comes in time.
    std::optional<ArrivedPiece> NextAnswer(std::optional<uint32_t> question = std::nullopt);
    // Reads until an announcement of the state arrives; false when none comes in time.
    bool AwaitAnnouncedState(uint32_t state);

    int announcements = 0;
    std::vector<uint32_t> announcedStates;

private:
    // Reads one datagram within the time left; false when the wait is over.
    bool ReadOne(int leftMs, std::optional<ArrivedPiece>& piece);

    int m_fd = -1;
    uint32_t m_sheetValue;
};

}  // namespace answersheet_sandbox
