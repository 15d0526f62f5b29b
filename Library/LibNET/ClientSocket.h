// CClientSocket: a thin blocking IPv4 TCP client socket (create, bind, options, connect with
// a time-out). Results follow the system-call convention: 0 for success, otherwise the error
// number (-1 when none is available). Addresses are IPv4 in network order, ports in host
// order. One owner thread; no lock.
#pragma once

#include <cstdint>

class CClientSocket {
public:
    CClientSocket() = default;
    virtual ~CClientSocket();
    CClientSocket(const CClientSocket&) = delete;
    CClientSocket& operator=(const CClientSocket&) = delete;

    // Closes any old socket and opens a new stream socket.
    virtual int Create();
    virtual int Destroy();
    // On failure the socket is closed.
    int Bind(uint32_t ip, uint32_t port);
    int SetReuseAddr(int on);
    int SetRecvBufferSize(int bytes);
    // Connects within timeoutMs; -1 when the time ran out, the error when the connection failed.
    virtual int Connect(uint32_t ip, uint32_t port, uint32_t timeoutMs);
    // The blocking class moves no data itself.
    virtual int Send(void*, uint32_t, uint32_t) { return 0; }
    virtual int Receive(void*, uint32_t, uint32_t) { return 0; }

    int GetDescriptor() const { return m_fd; }

protected:
    int m_fd = -1;
};

// CStreamRingBuffer: the store of a byte ring: 2 x capacity bytes and two positions, so a
// reader can always take a contiguous run. Owner's thread only.
class CStreamRingBuffer {
public:
    CStreamRingBuffer() = default;
    ~CStreamRingBuffer() { Destroy(); }
    CStreamRingBuffer(const CStreamRingBuffer&) = delete;
    CStreamRingBuffer& operator=(const CStreamRingBuffer&) = delete;

    // Frees any old store; false for a negative capacity or a failed allocation.
    bool Create(int capacity);
    void Destroy();
    int Capacity() const { return m_capacity; }
    uint8_t* Store() { return m_store; }
    int ReadPosition() const { return m_read; }
    int WritePosition() const { return m_write; }

private:
    uint8_t* m_store = nullptr;
    int m_capacity = 0;
    int m_read = 0;
    int m_write = 0;
};
