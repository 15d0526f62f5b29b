#include "Library/LibComm/PipeEvent.h"

#include <sys/select.h>
#include <unistd.h>

namespace {
constexpr int kDrainBytes = 1024;  // one read empties any realistic backlog of wake-ups
}

CPipeEvent::~CPipeEvent() { DestroyEvent(); }

bool CPipeEvent::InitEvent() {
    int fds[2] = {0, 0};
    if (pipe(fds) != 0) return false;
    m_readFd = fds[0];
    m_writeFd = fds[1];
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
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(m_readFd, &readable);
    timeval noWait{0, 0};
    if (select(m_readFd + 1, &readable, nullptr, nullptr, &noWait) <= 0) return 0;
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
