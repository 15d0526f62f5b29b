#include "Library/LibFileCollect/HistoryConnection.h"

#include <sys/stat.h>

#include <iterator>
#include <unordered_map>
#include <vector>

#include "Library/LibComm/Log.h"

struct HistoryConnection::Shared {
    std::recursive_mutex mutex;
    SqliteDatabase db;
    dev_t device = 0;
    ino_t inode = 0;
    int transactionDepth = 0;  // under `mutex`
};

namespace {

struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
};

FileIdentity Identify(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return {};
    return {true, info.st_dev, info.st_ino};
}

// Whether the handle's file is still the one at its path.
bool Names(const HistoryConnection::Shared& shared, const FileIdentity& file) {
    return file.exists && file.device == shared.device && file.inode == shared.inode;
}

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<HistoryConnection::Shared>> byPath;
};

// Never destroyed: queues may still use a database while the process ends.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

HistoryConnection::Lock::Lock(std::shared_ptr<Shared> shared)
    : m_shared(std::move(shared)), m_lock(m_shared->mutex) {}

SqliteDatabase& HistoryConnection::Lock::db() const { return m_shared->db; }

HistoryConnection::Lock HistoryConnection::open(const std::string& path,
                                                SqliteDatabase::OpenMode mode) {
    const FileIdentity file = Identify(path);
    std::shared_ptr<Shared> shared;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> guard(registry.mutex);
        const auto found = registry.byPath.find(path);
        if (found != registry.byPath.end() && Names(*found->second, file)) {
            shared = found->second;
        } else {
            if (!file.exists && mode == SqliteDatabase::OpenMode::kExisting) return {};
            // A handle whose file is gone is dropped here, once nobody holds it, so handles
            // of removed folders do not pile up.
            for (auto it = registry.byPath.begin(); it != registry.byPath.end();)
                it = it->second.use_count() == 1 && !Names(*it->second, Identify(it->first))
                         ? registry.byPath.erase(it)
                         : std::next(it);
            auto fresh = std::make_shared<Shared>();
            if (!fresh->db.Open(path, mode)) return {};
            const FileIdentity opened = Identify(path);
            fresh->device = opened.device;
            fresh->inode = opened.inode;
            registry.byPath[path] = fresh;
            shared = std::move(fresh);
        }
    }
    return Lock(std::move(shared));
}

void HistoryConnection::closeIdle() {
    std::vector<std::shared_ptr<Shared>> idle;  // closed once the registry's lock is let go
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    for (auto it = registry.byPath.begin(); it != registry.byPath.end();) {
        if (it->second.use_count() == 1) {
            idle.push_back(std::move(it->second));
            it = registry.byPath.erase(it);
        } else {
            ++it;
        }
    }
}

HistoryTransaction::HistoryTransaction(const std::string& path, SqliteDatabase::OpenMode mode)
    : m_lock(HistoryConnection::open(path, mode)) {
    if (!m_lock) return;
    const bool first = m_lock.m_shared->transactionDepth++ == 0;
    m_outermost = first && m_lock.db().Execute("BEGIN");
    if (first && !m_outermost)
        ORV_LOG(2, 6, "history transaction cannot begin: %s", m_lock.db().ErrorMessage().c_str());
}

HistoryTransaction::~HistoryTransaction() {
    if (!m_lock) return;
    --m_lock.m_shared->transactionDepth;
    if (!m_outermost) return;
    if (!m_lock.db().Execute("COMMIT")) {
        ORV_LOG(2, 6, "history transaction cannot commit: %s", m_lock.db().ErrorMessage().c_str());
        m_lock.db().Execute("ROLLBACK");  // never leave the shared handle inside a transaction
    }
}
