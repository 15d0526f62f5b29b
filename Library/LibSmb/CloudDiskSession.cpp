#include "Library/LibSmb/CloudDiskSession.h"

CloudDiskSession::CloudDiskSession(fnd::Ref<QZSMBManager> manager)
    : m_manager(std::move(manager)),
      m_queue(DispatchQueue::create("Cloud disk queue")),
      m_open(std::make_shared<bool>(true)) {}

CloudDiskSession::~CloudDiskSession() { close(); }

void CloudDiskSession::post(std::function<void()> work, std::function<void()> onMain) {
    m_queue->async([work = std::move(work), onMain = std::move(onMain), open = m_open]() mutable {
        work();
        DispatchQueue::main().async([onMain = std::move(onMain), open] {
            if (*open) onMain();
        });
    });
}

void CloudDiskSession::close() {
    if (!m_queue) return;
    *m_open = false;
    // The last block holds the queue: when it ends, the queue goes on its own thread, which
    // then detaches instead of being joined by the main queue.
    m_queue->async([queue = m_queue, manager = m_manager] { manager->disconnect(); });
    m_queue = nullptr;
    m_manager = nullptr;
}
