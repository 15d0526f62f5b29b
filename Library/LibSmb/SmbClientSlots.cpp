#include "Library/LibSmb/SmbClientSlots.h"

#include <dlfcn.h>
#include <libsmbclient.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <new>
#include <string_view>

#include "Library/LibComm/Log.h"

namespace smb {

namespace {

constexpr unsigned kLogModule = 9;  // the cloud-box client and its SMB layer

// The order of smbc_thread_impl's parameters, which is the table's layout. The entry that takes
// it is private, so the layout is only trusted on the releases it was checked against.
constexpr std::string_view kLayoutCheckedOn[] = {"4.17.12-Debian"};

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
constexpr int kNoRole = -1;
constexpr int kRoles = 2;

thread_local int t_role = kNoRole;
std::atomic<size_t> s_callsOutsideARole{0};
const char* s_versionForTest = nullptr;  // written before the first call only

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

// A slot the library made: one value a role (each read and written under its role's lock),
// and a thread's own for a call outside any role.
struct Slot {
    const void* roles[kRoles] = {};
    pthread_key_t outside;
};

int createTls(const char*, void** key, const char*) {
    auto* slot = new (std::nothrow) Slot;
    if (!slot) return -1;
    if (const int err = pthread_key_create(&slot->outside, nullptr); err != 0) {
        delete slot;
        return err;
    }
    *key = slot;
    return 0;
}

void destroyTls(void** key, const char*) {
    auto* slot = static_cast<Slot*>(*key);
    if (!slot) return;
    pthread_key_delete(slot->outside);
    delete slot;
    *key = nullptr;
}

void noteCallOutsideARole() {
    if (s_callsOutsideARole.fetch_add(1) == 0)
        ORV_LOG(1, kLogModule, "libsmbclient called outside a client role");
}

// The library asks for its slot before making it; an unmade slot holds nothing.
int setTls(void* key, const void* value, const char*) {
    auto* slot = static_cast<Slot*>(key);
    if (!slot) return -1;
    if (t_role != kNoRole) {
        slot->roles[t_role] = value;
        return 0;
    }
    noteCallOutsideARole();
    return pthread_setspecific(slot->outside, value);
}

void* getTls(void* key, const char*) {
    auto* slot = static_cast<Slot*>(key);
    if (!slot) return nullptr;
    if (t_role != kNoRole) return const_cast<void*>(slot->roles[t_role]);
    noteCallOutsideARole();
    return pthread_getspecific(slot->outside);
}

const ThreadFunctions kByRole = {createMutex, destroyMutex, lockMutex, createTls,
                                 destroyTls,  setTls,       getTls};

bool layoutChecked(const char* version) {
    return version && std::find(std::begin(kLayoutCheckedOn), std::end(kLayoutCheckedOn),
                                std::string_view(version)) != std::end(kLayoutCheckedOn);
}

bool install() {
    const char* version = s_versionForTest ? s_versionForTest : smbc_version();
    using SetFunctions = int (*)(const ThreadFunctions*);
    auto set = reinterpret_cast<SetFunctions>(::dlsym(RTLD_DEFAULT, "smb_thread_set_functions"));
    if (layoutChecked(version) && set && set(&kByRole) == 0) return true;
    ORV_LOG(1, kLogModule, "libsmbclient %s: no thread functions; one connection at a time",
            version ? version : "?");
    return false;
}

}  // namespace

bool clientSlotsReady() {
    static const bool ready = install();
    return ready;
}

ClientRoleScope::ClientRoleScope(ClientRole role) : m_outer(t_role) {
    clientSlotsReady();
    t_role = role == ClientRole::Lanes ? 1 : 0;
}

ClientRoleScope::~ClientRoleScope() { t_role = m_outer; }

size_t libraryCallsOutsideARole() { return s_callsOutsideARole.load(); }

void takeLibraryVersionForTest(const char* version) { s_versionForTest = version; }

}  // namespace smb
