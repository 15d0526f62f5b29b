// CloudDiskSession: a browser's SMB session: its manager and a serial worker queue on which
// every blocking call of the browser runs (connect, listings: up to the manager's timeout),
// so the main queue never waits for the server. Results come back on the main queue in the
// order the work was queued, and only while the session is open.
// Owned by one browser. Its methods: main queue. The work: the worker queue.
// close(): results still on their way are dropped; the manager is disconnected behind the work
// already queued, on the worker, and the worker ends itself there (the main queue never joins it).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Library/LibSmb/QZSMBManager.h"
#include "Platform/Foundation/Dispatch.h"

class CloudDiskSession {
public:
    explicit CloudDiskSession(fnd::Ref<QZSMBManager> manager);
    ~CloudDiskSession();
    CloudDiskSession(const CloudDiskSession&) = delete;
    CloudDiskSession& operator=(const CloudDiskSession&) = delete;

    QZSMBManager* manager() const { return m_manager.get(); }
    bool isOpen() const { return m_queue != nullptr; }

    // Runs `work(manager)` on the worker, then `done(result)` on the main queue while open.
    template <class Result>
    void run(std::function<Result(QZSMBManager&)> work, std::function<void(Result)> done) {
        if (!m_queue) return;
        auto result = std::make_shared<std::optional<Result>>();
        post([manager = m_manager, work = std::move(work), result] { *result = work(*manager); },
             [done = std::move(done), result] { done(std::move(**result)); });
    }

    void close();

private:
    void post(std::function<void()> work, std::function<void()> onMain);

    fnd::Ref<QZSMBManager> m_manager;
    fnd::Ref<DispatchQueue> m_queue;
    std::shared_ptr<bool> m_open;  // read and written on the main queue only
};
