// CVoIPCritSec: the recursive mutex each media module owns to guard its state and its downstream
// link. A module holds it while it pushes downstream, so along one graph locks are taken in the
// direction of the data flow. Any thread; a holder may lock again and must unlock as often.
#pragma once

#include <pthread.h>

namespace VoIP2 {

class CVoIPCritSec {
public:
    CVoIPCritSec();
    virtual ~CVoIPCritSec();
    CVoIPCritSec(const CVoIPCritSec&) = delete;
    CVoIPCritSec& operator=(const CVoIPCritSec&) = delete;

    void Lock();
    void Unlock();

private:
    pthread_mutex_t m_mutex;
};

// Holds a module lock for a scope.
class CVoIPAutoLock {
public:
    explicit CVoIPAutoLock(CVoIPCritSec& section) : m_section(section) { m_section.Lock(); }
    ~CVoIPAutoLock() { m_section.Unlock(); }
    CVoIPAutoLock(const CVoIPAutoLock&) = delete;
    CVoIPAutoLock& operator=(const CVoIPAutoLock&) = delete;

private:
    CVoIPCritSec& m_section;
};

}  // namespace VoIP2
