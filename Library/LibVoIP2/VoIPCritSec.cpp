#include "Library/LibVoIP2/VoIPCritSec.h"

namespace VoIP2 {

CVoIPCritSec::CVoIPCritSec() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

CVoIPCritSec::~CVoIPCritSec() { pthread_mutex_destroy(&m_mutex); }

void CVoIPCritSec::Lock() { pthread_mutex_lock(&m_mutex); }

void CVoIPCritSec::Unlock() { pthread_mutex_unlock(&m_mutex); }

}  // namespace VoIP2
