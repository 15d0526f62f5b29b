// TCP objects of an I/O engine: a stream with queues of stream buffers, the client stream
// that reports to a callback, and a listener. Sending and receiving happen in the engine's
// deferred step and on its events; derived classes hear about them through the Process*
// hooks. Read interest is edge-triggered for the socket's life; write interest is armed only
// while a send has met a full socket (or a connection is being made). Engine thread only.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

#include "Library/LibMiniMediaClient/IOEngine.h"
#include "Library/LibMiniMediaClient/StreamBuffers.h"

// An IPv4 socket address.
class CSocketAddress {
public:
    CSocketAddress() = default;
    CSocketAddress(uint32_t hostOrderIp, uint16_t port);
    explicit CSocketAddress(const sockaddr_in& address) : m_address(address) {}

    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t Length() const { return sizeof m_address; }
    uint32_t HostOrderIp() const { return ntohl(m_address.sin_addr.s_addr); }
    uint16_t Port() const { return ntohs(m_address.sin_port); }

private:
    sockaddr_in m_address{AF_INET, 0, {0}, {}};
};

// A FIFO of stream buffers linked through the buffers themselves.
class CStreamBufferQueue {
public:
    bool Push(CTCPStreamBuffer* buffer);
    CTCPStreamBuffer* Front() const { return m_head; }
    CTCPStreamBuffer* Pop();
    void Clear();
    bool Empty() const { return m_head == nullptr; }

private:
    CTCPStreamBuffer* m_head = nullptr;
    CTCPStreamBuffer* m_tail = nullptr;
};

class CTCPStream : public CIOHandler {
public:
    explicit CTCPStream(CIOEngine& engine);
    ~CTCPStream() override;
    CTCPStream(const CTCPStream&) = delete;
    CTCPStream& operator=(const CTCPStream&) = delete;

    bool Create(const CSocketAddress& local);  // non-blocking socket, not yet connected
    bool Connect(const CSocketAddress& remote);
    bool Attach(int fd, bool connected);  // adopts an accepted descriptor
    void Destroy();                       // closes at once; buffers stay with their owners
    bool InitiateDestroy();               // closes in the deferred step, then ProcessDestroied
    bool ShutdownSend();                  // the peer sees the end of the stream

    bool QueueSend(CTCPStreamBuffer* buffer);
    bool QueueReceive(CTCPStreamBuffer* buffer);

    bool IsOpen() const { return m_fd >= 0; }
    bool IsPendingDestroy() const { return m_bPendingDestroy; }
    bool IsConnected() const { return m_bConnected; }
    CSocketAddress GetPeerAddress() const;
    CIOEngine& Engine() const { return m_engine; }

protected:
    virtual void ProcessConnected() {}
    virtual void ProcessDataReceived(CTCPStreamBuffer* /*buffer*/) {}
    virtual void ProcessDataSent(CTCPStreamBuffer* /*buffer*/) {}
    virtual void ProcessDisconnected() {}
    virtual void ProcessNetworkError(int /*error*/) {}
    virtual void ProcessDestroied() {}

private:
    void OnRead() override;
    void OnWrite() override;
    void OnError() override;
    void ProcessDeferredIO();
    void InternalProcessDestroied();
    void SendLoop();
    void CompleteSent(size_t sent);
    void ReceiveLoop();
    void DisconnectedPath();
    void ErrorPath(int error);
    void SetWriteInterest(bool armed);
    bool Usable() const { return !m_bPendingDestroy && !m_bFailed && m_fd >= 0; }

    static constexpr int kMaxGatheredBuffers = 64;  // of the queue's head, per send call

    CIOEngine& m_engine;
    int m_fd = -1;
    bool m_bPendingDestroy = false;
    bool m_bConnected = false;
    bool m_bWritable = true;
    bool m_bReadable = true;
    bool m_bWriteArmed = false;
    bool m_bFailed = false;  // the end was reported: later events are not news
    CStreamBufferQueue m_sendQueue;
    CStreamBufferQueue m_receiveQueue;
    CDeferredHandler m_deferredIO;
    CDeferredHandler m_destroyHandler;
};

// A stream that connects out and turns its hooks into callbacks. Once a connection has
// completed, every later failure (also of a new attempt) arrives as OnNetworkError.
class CClientTCPStream final : public CTCPStream {
public:
    class ICallback {
    public:
        virtual ~ICallback() = default;
        virtual void OnConnectSuccessful() = 0;
        virtual void OnConnectFailed(int error) = 0;
        virtual void OnDataReceived(CTCPStreamBuffer* buffer) = 0;
        virtual void OnDataSent(CTCPStreamBuffer* buffer) = 0;
        virtual void OnNetworkError(int error) = 0;
    };

    CClientTCPStream(CIOEngine& engine, ICallback& callback)
        : CTCPStream(engine), m_callback(callback) {}

private:
    void ProcessConnected() override;
    void ProcessDataReceived(CTCPStreamBuffer* buffer) override;
    void ProcessDataSent(CTCPStreamBuffer* buffer) override;
    void ProcessDisconnected() override;
    void ProcessNetworkError(int error) override;

    ICallback& m_callback;
    bool m_bConnectedNotified = false;
};

class CTCPListener : public CIOHandler {
public:
    explicit CTCPListener(CIOEngine& engine);
    ~CTCPListener() override;
    CTCPListener(const CTCPListener&) = delete;
    CTCPListener& operator=(const CTCPListener&) = delete;

    bool Create(const CSocketAddress& local, int backlog);
    void Close();
    bool InitiateDestroy();
    bool IsOpen() const { return m_fd >= 0; }
    uint16_t GetLocalPort() const;

protected:
    // Takes ownership of fd; the base closes it.
    virtual void ProcessClientConnect(int fd, const CSocketAddress& peer);
    virtual void ProcessError(int /*error*/) {}
    virtual void ProcessDestroied() {}

private:
    void OnRead() override;
    void InternalProcessDestroied();

    CIOEngine& m_engine;
    int m_fd = -1;
    bool m_bPendingDestroy = false;
    CDeferredHandler m_destroyHandler;
};
