#include "Library/LibSmb/SmbClientThreads.h"

#include <dlfcn.h>
#include <libsmbclient.h>
#include <pthread.h>
#include <talloc.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace smb {

namespace {

// The order of smbc_thread_impl's parameters, which is the table's layout.
struct ThreadFunctions {
    int (*createMutex)(const char* name, void** lock, const char* location);
    void (*destroyMutex)(void* lock, const char* location);
    int (*lockMutex)(void* lock, int type, const char* location);
    int (*createTls)(const char* name, void** key, const char* location);
    void (*destroyTls)(void** key, const char* location);
    int (*setTls)(void* key, const void* value, const char* location);
    void* (*getTls)(void* key, const char* location);
};

constexpr int kUnlock = 2;  // 1 locks

int createMutex(const char*, void** lock, const char*) {
    auto* mutex = new (std::nothrow) pthread_mutex_t;
    if (!mutex) return -1;
    pthread_mutex_init(mutex, nullptr);
    *lock = mutex;
    return 0;
}

void destroyMutex(void* lock, const char*) {
    auto* mutex = static_cast<pthread_mutex_t*>(lock);
    pthread_mutex_destroy(mutex);
    delete mutex;
}

int lockMutex(void* lock, int type, const char*) {
    auto* mutex = static_cast<pthread_mutex_t*>(lock);
    return type == kUnlock ? pthread_mutex_unlock(mutex) : pthread_mutex_lock(mutex);
}

// What the library keeps in its one slot: a thread's stack of memory frames (malloc'd), whose
// array is the talloc parent of its frames. The layout is the library's own, as its build here
// makes it.
struct FrameStack {
    int depth;
    int capacity;
    void** frames;
};

// A thread that ends with no frame open takes its stack with it; the library leaves that to
// whoever keeps the slots, and threads come and go with every transfer. One still in use is
// left alone: its frames' destructors look the stack up again.
void freeFrameStack(void* value) {
    auto* stack = static_cast<FrameStack*>(value);
    if (!stack || stack->depth != 0) return;
    talloc_free(stack->frames);
    std::free(stack);
}

int createTls(const char*, void** key, const char*) {
    auto* k = new (std::nothrow) pthread_key_t;
    if (!k) return -1;
    if (const int err = pthread_key_create(k, freeFrameStack); err != 0) {
        delete k;
        return err;
    }
    *key = k;
    return 0;
}

void destroyTls(void** key, const char*) {
    auto* k = static_cast<pthread_key_t*>(*key);
    if (!k) return;
    pthread_key_delete(*k);
    delete k;
    *key = nullptr;
}

// The library asks for its slot before making it; an unmade slot holds nothing.
int setTls(void* key, const void* value, const char*) {
    return key ? pthread_setspecific(*static_cast<pthread_key_t*>(key), value) : -1;
}

void* getTls(void* key, const char*) {
    return key ? pthread_getspecific(*static_cast<pthread_key_t*>(key)) : nullptr;
}

const ThreadFunctions kPosix = {createMutex, destroyMutex, lockMutex, createTls,
                                destroyTls,  setTls,       getTls};

// The frame stack's layout above was read off this release series; another may lay it out
// otherwise, so there the transfers keep to one connection rather than guess.
constexpr const char* kCheckedSeries = "4.17.";

bool install() {
    const char* version = smbc_version();
    if (!version || std::strncmp(version, kCheckedSeries, std::strlen(kCheckedSeries)) != 0)
        return false;
    using SetFunctions = int (*)(const ThreadFunctions*);
    auto set = reinterpret_cast<SetFunctions>(::dlsym(RTLD_DEFAULT, "smb_thread_set_functions"));
    return set && set(&kPosix) == 0;
}

}  // namespace

bool clientThreadsReady() {
    static const bool ready = install();
    return ready;
}

}  // namespace smb
