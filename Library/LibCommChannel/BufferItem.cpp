#include "Library/LibCommChannel/BufferItem.h"

IBufferItem* CBufferItemManager::GetFreeBufferItem() {
    std::lock_guard<std::mutex> hold(m_freeMutex);
    if (!m_free.empty()) {
        IBufferItem* item = m_free.back();
        m_free.pop_back();
        return item;
    }
    m_all.push_back(std::make_unique<CBufferItem>(m_itemSize));
    return m_all.back().get();
}

bool CBufferItemManager::PutPendingBufferItem(IBufferItem* item) {
    std::lock_guard<std::mutex> hold(m_pendingMutex);
    const bool wasEmpty = m_pending.empty();
    m_pending.push_back(item);
    return wasEmpty;
}

IBufferItem* CBufferItemManager::GetItem() {
    std::lock_guard<std::mutex> hold(m_pendingMutex);
    if (m_pending.empty()) return nullptr;
    IBufferItem* item = m_pending.front();
    m_pending.pop_front();
    return item;
}

void CBufferItemManager::RecycleBufferItem(IBufferItem* item) {
    std::lock_guard<std::mutex> hold(m_freeMutex);
    m_free.push_back(item);
}

size_t CBufferItemManager::PendingCount() {
    std::lock_guard<std::mutex> hold(m_pendingMutex);
    return m_pending.size();
}
