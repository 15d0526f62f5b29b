// Buffers that a TCP stream sends from and receives into. A buffer sits in at most one
// stream queue at a time (its intrusive link); its owner, not the stream, frees it.
// Used on the I/O engine's thread only; no locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CTCPStreamBuffer {
public:
    virtual ~CTCPStreamBuffer() = default;

    virtual int GetDataLength() const = 0;
    // First unread byte, or null when fewer than len bytes wait (0: all of them).
    virtual uint8_t* GetData(int len) = 0;
    virtual bool Consume(int len) = 0;
    virtual int GetFreeSpace() const = 0;
    virtual uint8_t* GetWritePointer(int len) = 0;
    virtual bool Commit(int len) = 0;
    virtual int GetSize() const = 0;

    // Link in a stream's send or receive queue.
    CTCPStreamBuffer* m_pNextInQueue = nullptr;
    bool m_bQueued = false;
};

// A linear buffer over storage it owns: data between the read and write positions.
class CSimpleTCPStreamBuffer : public CTCPStreamBuffer {
public:
    explicit CSimpleTCPStreamBuffer(int size = 0) : m_storage(size_t(size)) {}
    // Takes a whole prepared message as its data.
    explicit CSimpleTCPStreamBuffer(std::vector<uint8_t> message)
        : m_storage(std::move(message)), m_write(int(m_storage.size())) {}

    int GetDataLength() const override { return m_write - m_read; }
    uint8_t* GetData(int len) override;
    bool Consume(int len) override;
    int GetFreeSpace() const override { return int(m_storage.size()) - m_write; }
    uint8_t* GetWritePointer(int len) override;
    bool Commit(int len) override;
    int GetSize() const override { return int(m_storage.size()); }

    void Reset() { m_read = m_write = 0; }

private:
    std::vector<uint8_t> m_storage;
    int m_read = 0;
    int m_write = 0;
};

// A reply buffer that remembers which request (and which handler of that id) it answers.
class CRequestIDSimpleTCPStreamBuffer : public CSimpleTCPStreamBuffer {
public:
    CRequestIDSimpleTCPStreamBuffer(std::vector<uint8_t> message, uint32_t requestId,
                                    uint64_t handlerSerial)
        : CSimpleTCPStreamBuffer(std::move(message)),
          m_requestId(requestId),
          m_handlerSerial(handlerSerial) {}
    uint32_t GetRequestID() const { return m_requestId; }
    uint64_t GetHandlerSerial() const { return m_handlerSerial; }

private:
    uint32_t m_requestId;
    uint64_t m_handlerSerial;
};

// A ring of capacity C over 2C bytes of storage: writes may run past C (folded back on
// Commit) and a read that wraps is made contiguous in the second half, so a parser always
// sees a whole message in one piece without allocating.
class CRingTCPStreamBuffer : public CTCPStreamBuffer {
public:
    explicit CRingTCPStreamBuffer(int capacity = 0) { Allocate(capacity); }

    void Allocate(int capacity);
    void Free() { Allocate(0); }
    void Empty() { m_read = m_write = m_length = m_mirrored = 0; }

    int GetDataLength() const override { return m_length; }
    uint8_t* GetData(int len) override;
    bool Consume(int len) override;
    int GetFreeSpace() const override { return m_capacity - m_length; }
    uint8_t* GetWritePointer(int len) override;
    bool Commit(int len) override;
    int GetSize() const override { return m_capacity; }

    int ReadPosition() const { return m_read; }
    int WritePosition() const { return m_write; }

private:
    std::vector<uint8_t> m_storage;
    int m_capacity = 0;
    int m_read = 0;
    int m_write = 0;
    int m_length = 0;
    int m_mirrored = 0;  // bytes from the start already copied to storage + C
};
