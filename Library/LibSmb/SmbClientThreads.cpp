#include "Library/LibSmb/SmbClientThreads.h"

#include <dlfcn.h>
#include <libsmbclient.h>
#include <pthread.h>
#include <talloc.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <thread>

#include "Library/LibComm/Log.h"

namespace smb {

namespace {

constexpr unsigned kLogModule = 9;  // the cloud-box client and its SMB layer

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

// What the library keeps in its frame slot: a thread's stack of memory frames (malloc'd), whose
// array is the talloc parent of its frames. The layout is the library's own, not published:
// the start checks it (frameStackHolds) before anything is freed by it.
struct FrameStack {
    int depth;
    int capacity;
    void** frames;
};

constexpr FrameStackLayout kFreedBy{offsetof(FrameStack, depth), offsetof(FrameStack, capacity),
                                    offsetof(FrameStack, frames)};

// The name the library gives its frame slot when it makes it.
constexpr const char* kFrameSlotName = "talloc_stackframe";

// How the library's slots hold their values: per thread while the start checks the layout and
// once it held; one for the process, as the library keeps them itself, when it did not.
enum class Slots { Unchecked, PerThread, Shared };
std::atomic<Slots> s_slots{Slots::Unchecked};

struct Slot {
    pthread_key_t key;
    std::atomic<const void*> shared{nullptr};  // Slots::Shared
};
std::atomic<Slot*> s_frameSlot{nullptr};
// The stack of the start's own thread where the layout did not hold: kept, never freed.
std::atomic<void*> s_kept{nullptr};

FrameStackLayout s_checkedAtStart = kFreedBy;  // written before the first install only

// A thread that ends with no frame open takes its stack with it; the library leaves that to
// whoever keeps the slots, and threads come and go with every transfer. One still in use is
// left alone: its frames' destructors look the stack up again.
void freeFrameStack(void* value) {
    if (s_slots.load() != Slots::PerThread) {
        s_kept.store(value);
        return;
    }
    auto* stack = static_cast<FrameStack*>(value);
    if (!stack || stack->depth != 0) return;
    talloc_free(stack->frames);
    std::free(stack);
}

int createTls(const char* name, void** key, const char*) {
    const bool frames = name && std::strcmp(name, kFrameSlotName) == 0;
    auto* slot = new (std::nothrow) Slot;
    if (!slot) return -1;
    if (const int err = pthread_key_create(&slot->key, frames ? freeFrameStack : nullptr);
        err != 0) {
        delete slot;
        return err;
    }
    if (frames) s_frameSlot.store(slot);
    *key = slot;
    return 0;
}

void destroyTls(void** key, const char*) {
    auto* slot = static_cast<Slot*>(*key);
    if (!slot) return;
    Slot* frames = slot;
    s_frameSlot.compare_exchange_strong(frames, nullptr);
    pthread_key_delete(slot->key);
    delete slot;
    *key = nullptr;
}

// The library asks for its slot before making it; an unmade slot holds nothing.
int setTls(void* key, const void* value, const char*) {
    auto* slot = static_cast<Slot*>(key);
    if (!slot) return -1;
    if (s_slots.load() == Slots::Shared) {
        slot->shared.store(value);
        return 0;
    }
    return pthread_setspecific(slot->key, value);
}

void* getTls(void* key, const char*) {
    auto* slot = static_cast<Slot*>(key);
    if (!slot) return nullptr;
    if (s_slots.load() == Slots::Shared) return const_cast<void*>(slot->shared.load());
    return pthread_getspecific(slot->key);
}

const ThreadFunctions kPosix = {createMutex, destroyMutex, lockMutex, createTls,
                                destroyTls,  setTls,       getTls};

using PushFrame = void* (*)(const char* location);
constexpr const char* kCheck = "frame stack check";

// Bounds of what a plausible layout reads and holds.
constexpr size_t kMostExtent = 64;
constexpr int kMostCapacity = 1 << 16;

// Copies the first bytes of the block the slot points at, whose size is not known until they
// are checked: past the sanitizers, byte by byte (volatile: never a checked memcpy).
__attribute__((no_sanitize("address", "thread"))) void copyRaw(const void* from, size_t n,
                                                               unsigned char* into) {
    const auto* p = static_cast<const volatile unsigned char*>(from);
    for (size_t i = 0; i < n; ++i) into[i] = p[i];
}

struct Seen {
    int depth = 0;
    int capacity = 0;
    void** frames = nullptr;
};

std::optional<Seen> look(const void* stack, const FrameStackLayout& l) {
    const size_t extent =
        std::max({l.depthAt + sizeof(int), l.capacityAt + sizeof(int), l.framesAt + sizeof(void*)});
    if (!stack || extent > kMostExtent) return std::nullopt;
    unsigned char bytes[kMostExtent];
    copyRaw(stack, extent, bytes);
    Seen seen;
    std::memcpy(&seen.depth, bytes + l.depthAt, sizeof(int));
    std::memcpy(&seen.capacity, bytes + l.capacityAt, sizeof(int));
    std::memcpy(&seen.frames, bytes + l.framesAt, sizeof(void*));
    return seen;
}

// `depth` frames, the array being `array` (a talloc block of the library, so its size bounds
// what is read of it) and `top` the last.
bool holdsFrames(const std::optional<Seen>& seen, int depth, const void* array, const void* top) {
    if (!seen || seen->depth != depth || seen->capacity < depth || seen->capacity > kMostCapacity ||
        !array || seen->frames != array)
        return false;
    if (talloc_get_size(seen->frames) < static_cast<size_t>(seen->capacity) * sizeof(void*))
        return false;
    return depth == 0 || seen->frames[depth - 1] == top;
}

// On a thread of its own, with no frame open: two frames pushed show in the stack its slot
// holds, in an array that is the talloc parent of the first (the stack was empty), the second
// a child of the first; each freed in turn leaves the one below on top.
bool checkOnThisThread(const FrameStackLayout& layout, PushFrame push) {
    void* first = push(kCheck);
    if (!first) return false;
    Slot* slot = s_frameSlot.load();  // made by the first push
    const void* stack = slot ? pthread_getspecific(slot->key) : nullptr;
    bool holds = holdsFrames(look(stack, layout), 1, talloc_parent(first), first);
    void* second = holds ? push(kCheck) : nullptr;
    const void* array = talloc_parent(first);
    holds = second && talloc_parent(second) == first && pthread_getspecific(slot->key) == stack &&
            holdsFrames(look(stack, layout), 2, array, second);
    if (second) talloc_free(second);
    holds = holds && holdsFrames(look(stack, layout), 1, array, first);
    talloc_free(first);
    return holds && holdsFrames(look(stack, layout), 0, array, nullptr);
}

PushFrame pushFrame() {
    return reinterpret_cast<PushFrame>(::dlsym(RTLD_DEFAULT, "_talloc_stackframe"));
}

bool install() {
    using SetFunctions = int (*)(const ThreadFunctions*);
    auto set = reinterpret_cast<SetFunctions>(::dlsym(RTLD_DEFAULT, "smb_thread_set_functions"));
    const PushFrame push = pushFrame();
    const char* version = smbc_version();
    if (!set || !push) {
        ORV_LOG(1, kLogModule, "libsmbclient %s: no thread functions; one connection at a time",
                version ? version : "?");
        return false;
    }
    bool holds = false;
    if (set(&kPosix) == 0) {
        std::thread([&] {
            holds = checkOnThisThread(s_checkedAtStart, push);
            // Decided before this thread ends: its own stack is freed or kept by it.
            s_slots.store(holds ? Slots::PerThread : Slots::Shared);
        }).join();
    } else {
        s_slots.store(Slots::Shared);
    }
    if (!holds)
        ORV_LOG(1, kLogModule,
                "libsmbclient %s: its frame stack is not the one checked; one connection at a time",
                version ? version : "?");
    return holds;
}

}  // namespace

bool clientThreadsReady() {
    static const bool ready = install();
    return ready;
}

FrameStackLayout frameStackLayout() { return kFreedBy; }

bool frameStackHolds(const FrameStackLayout& layout) {
    const PushFrame push = pushFrame();
    if (!clientThreadsReady() || !push) return false;
    bool holds = false;
    std::thread([&] { holds = checkOnThisThread(layout, push); }).join();
    return holds;
}

void checkLayoutAtStartForTest(const FrameStackLayout& layout) { s_checkedAtStart = layout; }

}  // namespace smb
