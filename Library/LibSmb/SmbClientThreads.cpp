#include "Library/LibSmb/SmbClientThreads.h"

#include <dlfcn.h>
#include <libsmbclient.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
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

thread_local bool t_onClientThread = false;
std::atomic<size_t> s_callsOffClientThreads{0};
bool s_withoutThreadFunctions = false;  // written before the first call only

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

// No destructor: a slot's value lives as long as its thread, and the client threads never end.
int createTls(const char*, void** key, const char*) {
    auto* slot = new (std::nothrow) pthread_key_t;
    if (!slot) return -1;
    if (const int err = pthread_key_create(slot, nullptr); err != 0) {
        delete slot;
        return err;
    }
    *key = slot;
    return 0;
}

void destroyTls(void** key, const char*) {
    auto* slot = static_cast<pthread_key_t*>(*key);
    if (!slot) return;
    pthread_key_delete(*slot);
    delete slot;
    *key = nullptr;
}

void noteSlotUse() {
    if (t_onClientThread) return;
    if (s_callsOffClientThreads.fetch_add(1) == 0)
        ORV_LOG(1, kLogModule, "libsmbclient called off its client threads");
}

// The library asks for its slot before making it; an unmade slot holds nothing.
int setTls(void* key, const void* value, const char*) {
    if (!key) return -1;
    noteSlotUse();
    return pthread_setspecific(*static_cast<pthread_key_t*>(key), value);
}

void* getTls(void* key, const char*) {
    if (!key) return nullptr;
    noteSlotUse();
    return pthread_getspecific(*static_cast<pthread_key_t*>(key));
}

const ThreadFunctions kPosix = {createMutex, destroyMutex, lockMutex, createTls,
                                destroyTls,  setTls,       getTls};

bool installThreadFunctions() {
    using SetFunctions = int (*)(const ThreadFunctions*);
    auto set = reinterpret_cast<SetFunctions>(::dlsym(RTLD_DEFAULT, "smb_thread_set_functions"));
    if (!s_withoutThreadFunctions && set && set(&kPosix) == 0) return true;
    const char* version = smbc_version();
    ORV_LOG(1, kLogModule, "libsmbclient %s: no thread functions; one connection at a time",
            version ? version : "?");
    return false;
}

// One thread that runs the calls handed to it in order, each while its caller waits.
class ClientWorker {
public:
    ClientWorker() {
        std::thread([this] { loop(); }).detach();
    }

    // Never from its own thread, which would wait on itself: no call calls back into a manager.
    void run(const std::function<void()>& call) {
        Job job{&call};
        std::unique_lock<std::mutex> lock(m_mutex);
        m_jobs.push_back(&job);
        m_wake.notify_one();
        m_done.wait(lock, [&] { return job.done; });
        errno = job.err;
    }

private:
    struct Job {
        const std::function<void()>* call;
        int err = 0;
        bool done = false;  // m_mutex
    };

    [[noreturn]] void loop() {
        t_onClientThread = true;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_jobs.empty(); });
            Job* job = m_jobs.front();
            m_jobs.pop_front();
            lock.unlock();
            (*job->call)();
            const int err = errno;
            lock.lock();
            job->err = err;
            job->done = true;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;  // guards m_jobs and every job's done
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job*> m_jobs;
};

// A context initialised at the start and never freed, so the library stays up for the process:
// when its last initialised context goes it shuts down, losing its log file's name each time.
SMBCCTX* keepLibraryUp() {
    SMBCCTX* ctx = smbc_new_context();
    if (ctx && !smbc_init_context(ctx)) {
        smbc_free_context(ctx, 1);
        return nullptr;
    }
    return ctx;
}

struct ClientThreads {
    // Before either thread makes a call: the library takes the table before its first frame.
    const bool ready = installThreadFunctions();
    ClientWorker contexts;
    ClientWorker lanes;
    SMBCCTX* const keptUp = [this] {  // held here, where the leak checker sees it kept
        SMBCCTX* ctx = nullptr;
        contexts.run([&] { ctx = keepLibraryUp(); });
        return ctx;
    }();
};

ClientThreads& clientThreads() {
    // Never deleted: its threads wait on it until the process ends.
    static ClientThreads* const threads = new ClientThreads;
    return *threads;
}

}  // namespace

bool clientThreadsReady() { return clientThreads().ready; }

void runOnClientThread(ClientThread thread, const std::function<void()>& call) {
    ClientThreads& threads = clientThreads();
    (thread == ClientThread::Lanes ? threads.lanes : threads.contexts).run(call);
}

size_t libraryCallsOffClientThreads() { return s_callsOffClientThreads.load(); }

void withoutThreadFunctionsForTest() { s_withoutThreadFunctions = true; }

}  // namespace smb
