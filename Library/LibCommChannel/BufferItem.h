// Outgoing datagrams of a communication layer. IBufferItem is one datagram (at most 1440
// bytes) with its transaction identifier and destination; CBufferItemManager pools them: a
// free list for reuse and a pending list the network thread sends from. Items are never freed
// while the manager lives, so no datagram allocates once the pool has warmed up.
// Any thread; each list has its own lock.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "Library/LibComm/Guid.h"
#include "Library/LibNET/IpAddress.h"

class IBufferItem {
public:
    virtual uint8_t* GetData() = 0;
    virtual uint32_t GetLength() = 0;
    virtual void SetLength(uint32_t length) = 0;
    virtual uint32_t GetSize() = 0;
    virtual _GUID* GetTransactionID() = 0;
    virtual void SetTransactionID(const _GUID* id) = 0;
    virtual CIpAddress GetDstIpAddress() = 0;
    virtual void SetDstIpAddress(const CIpAddress& address) = 0;

protected:
    virtual ~IBufferItem() = default;
};

class CBufferItem final : public IBufferItem {
public:
    explicit CBufferItem(uint32_t size) : m_data(new uint8_t[size]()), m_size(size) {}
    ~CBufferItem() override = default;

    uint8_t* GetData() override { return m_data.get(); }
    uint32_t GetLength() override { return m_length; }
    // Clamped to the size, so a sender's mistake can never send bytes past the block.
    void SetLength(uint32_t length) override { m_length = length < m_size ? length : m_size; }
    uint32_t GetSize() override { return m_size; }
    _GUID* GetTransactionID() override { return &m_id; }
    void SetTransactionID(const _GUID* id) override { m_id = id ? *id : _GUID{}; }
    CIpAddress GetDstIpAddress() override { return m_destination; }
    void SetDstIpAddress(const CIpAddress& address) override { m_destination = address; }

private:
    std::unique_ptr<uint8_t[]> m_data;
    uint32_t m_length = 0;
    uint32_t m_size;
    _GUID m_id;
    CIpAddress m_destination;
};

class CBufferItemManager {
public:
    explicit CBufferItemManager(uint32_t itemSize) : m_itemSize(itemSize) {}
    CBufferItemManager(const CBufferItemManager&) = delete;
    CBufferItemManager& operator=(const CBufferItemManager&) = delete;

    IBufferItem* GetFreeBufferItem();
    // True when the pending list was empty before: the moment a sleeping sender needs waking.
    bool PutPendingBufferItem(IBufferItem* item);
    IBufferItem* GetItem();  // oldest pending, or null
    void RecycleBufferItem(IBufferItem* item);
    size_t PendingCount();

private:
    const uint32_t m_itemSize;
    std::mutex m_pendingMutex;
    std::deque<IBufferItem*> m_pending;
    std::mutex m_freeMutex;
    std::vector<IBufferItem*> m_free;
    std::vector<std::unique_ptr<CBufferItem>> m_all;  // owner of every item; under m_freeMutex
};
