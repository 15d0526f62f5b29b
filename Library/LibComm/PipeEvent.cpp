#include "Library/LibComm/PipeEvent.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
constexpr int kDrainBytes = 1024;  // one read empties any realistic backlog of wake-ups
}

CPipeEvent::~CPipeEvent() { DestroyEvent(); }

bool CPipeEvent::InitEvent() {
    int fds[2] = {0, 0};
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    m_readFd = fds[0];
    m_writeFd = fds[1];
    // A full pipe already wakes the reader; a blocking write there would stall the signaller.
    fcntl(m_writeFd, F_SETFL, fcntl(m_writeFd, F_GETFL) | O_NONBLOCK);
    // Two threads may drain: the one that saw the pipe readable can find it emptied by the other
    // by the time it reads, and a blocking read would then wait for a signal that never comes.
    fcntl(m_readFd, F_SETFL, fcntl(m_readFd, F_GETFL) | O_NONBLOCK);
    return m_readFd != 0 && m_writeFd != 0;
}

int CPipeEvent::SetEvent() {
    if (m_writeFd == 0) return 0;
    const ssize_t written = write(m_writeFd, "S", 1);
    return written > 0 ? static_cast<int>(written) : 0;
}

void CPipeEvent::ResetEvent() {
    if (m_readFd == 0) return;
    char drain[kDrainBytes];
    (void)!read(m_readFd, drain, sizeof drain);
}

int CPipeEvent::UnlockResetEvent() {
    if (m_readFd == 0) return 0;
    // poll rather than select: a descriptor above FD_SETSIZE would overrun an fd_set.
    pollfd readable{m_readFd, POLLIN, 0};
    if (poll(&readable, 1, 0) <= 0 || (readable.revents & POLLIN) == 0) return 0;
    char drain[kDrainBytes];
    const ssize_t got = read(m_readFd, drain, sizeof drain);
    return got > 0 ? static_cast<int>(got) : 0;
}

void CPipeEvent::DestroyEvent() {
    if (m_readFd != 0) close(m_readFd);
    if (m_writeFd != 0) close(m_writeFd);
    m_readFd = 0;
    m_writeFd = 0;
}
