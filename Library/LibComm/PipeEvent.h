// CPipeEvent: a wake-up signal on a pipe. One thread waits on GetReadEvent() with
// select/poll beside its sockets and drains it; SetEvent may be called from any thread.
#pragma once

class CPipeEvent {
public:
    CPipeEvent() = default;
    virtual ~CPipeEvent();
    CPipeEvent(const CPipeEvent&) = delete;
    CPipeEvent& operator=(const CPipeEvent&) = delete;

    bool InitEvent();
    int SetEvent();          // writes "S"; bytes written, 0 without a pipe or when full
    void ResetEvent();       // drain; returns at once when another thread drained first
    int UnlockResetEvent();  // non-blocking drain; bytes read, 0 when nothing waits
    int GetReadEvent() const { return m_readFd; }
    void DestroyEvent();

private:
    int m_readFd = 0;
    int m_writeFd = 0;
};
