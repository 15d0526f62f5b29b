// CCriticalSection: the recursive mutex that every core and network class embeds.
// Any thread; a holder may lock again and must unlock as often. Never copied.
#pragma once

#include <pthread.h>

class CCriticalSection {
public:
    CCriticalSection();
    virtual ~CCriticalSection();
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Lock();
    void Unlock();

private:
    pthread_mutex_t m_mutex;
};

// Holds a section for a scope, unlocking on every exit path.
class CAutoLock {
public:
    explicit CAutoLock(CCriticalSection& section) : m_section(section) { m_section.Lock(); }
    ~CAutoLock() { m_section.Unlock(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    CCriticalSection& m_section;
};
