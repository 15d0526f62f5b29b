// CAsyncClientSocket: a non-blocking TCP client driven by one thread of its own. It connects,
// sends a queue of caller-owned buffers in order, fills a caller-owned receive buffer, fires
// registered time-outs and runs requests on its thread, reporting everything to ICallback.
//
// Threads: Initialize/Deinitialize on the owner's thread; Create, Destroy, Connect, Send,
// Receive, the timer and request calls from any thread. Every callback runs on the socket's
// thread (a SyncRequest made on that thread calls OnRequest in place) under the callback lock.
// Locks: the state lock guards the socket, buffers and flags; the timer lock the heap; the
// request lock the requests and the send queue. None of them is held while a callback runs
// except the state lock around the I/O callbacks, which only the socket's thread takes.
#pragma once

#include <semaphore.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "Library/LibComm/PipeEvent.h"
#include "Library/LibNET/ClientSocket.h"
#include "Library/LibNET/TimeoutHeap.h"

class CAsyncClientSocket : public CClientSocket {
public:
    enum State { kClosed = 0, kCreated = 1, kConnecting = 2, kConnected = 3 };
    enum IoFlags { kSending = 1, kReceiving = 2 };

    class ICallback {
    public:
        virtual void OnConnected() = 0;
        virtual void OnConnectFailed(int error) = 0;
        virtual void OnSendComplete() = 0;  // the current buffer is all sent
        virtual void OnSendFailed(int error) = 0;
        virtual void OnReceiveComplete() = 0;  // the receive buffer is full
        virtual void OnReceiveFailed(int error) = 0;
        virtual void OnClosed() = 0;  // the peer closed
        virtual void OnDataReceived(const void* data, uint32_t length) = 0;
        virtual void OnDataSent(const void* data, uint32_t length) = 0;
        virtual void OnTimeout(uint64_t a, uint64_t b, uint64_t c) = 0;
        virtual uint32_t OnRequest(uint32_t a, uint32_t b, uint32_t c) = 0;
        virtual void OnSendBufferDone(void* buffer, uint32_t length) = 0;       // may be reused
        virtual void OnSendBufferDiscarded(void* buffer, uint32_t length) = 0;  // by Destroy

    protected:
        ~ICallback() = default;
    };

    explicit CAsyncClientSocket(ICallback* callback) : m_callback(callback) {}
    ~CAsyncClientSocket() override;

    bool Initialize();
    void Deinitialize();

    int Create() override;
    int Destroy() override;
    using CClientSocket::Connect;  // the blocking connect stays reachable
    using CClientSocket::Receive;
    using CClientSocket::Send;
    int Connect(uint32_t ip, uint32_t port);
    int Send(void* buffer, uint32_t length);
    int Receive(void* buffer, uint32_t size);
    bool RegisterTimeout(uint32_t ms, uint64_t a, uint64_t b, uint64_t c);
    void UnregisterTimeout(uint64_t a);
    void UnregisterTimeout(uint64_t a, uint64_t b);
    bool SyncRequest(uint32_t a, uint32_t b, uint32_t c, uint32_t* result);
    bool AsyncRequest(uint32_t a, uint32_t b, uint32_t c, uint32_t* result, sem_t* done);
    uint32_t GetSocketIOState();
    size_t GetSendQueueCount();
    int GetState();

private:
    struct Request {
        uint32_t a, b, c;
        uint32_t* result;
        sem_t* done;     // AsyncRequest: posted when run
        bool* finished;  // SyncRequest: set when run, under the request lock
    };

    void ThreadProc();
    int WaitMs();
    void RunRequests();
    void ServiceSocket(short events);  // state lock held
    void SendSome();                   // state lock held
    void ReceiveSome();                // state lock held
    void FireTimeouts();

    ICallback* const m_callback;
    std::recursive_mutex m_callbackLock;

    std::recursive_mutex m_stateLock;
    int m_state = kClosed;
    uint32_t m_io = 0;
    uint8_t* m_sendBuffer = nullptr;
    uint32_t m_sendLength = 0;
    uint32_t m_sent = 0;
    uint8_t* m_receiveBuffer = nullptr;
    uint32_t m_receiveSize = 0;
    uint32_t m_received = 0;

    std::mutex m_timerLock;
    CTimeoutHeap* m_timers = nullptr;

    std::mutex m_requestLock;
    std::condition_variable m_requestDone;
    std::deque<Request> m_requests;
    std::deque<std::pair<uint8_t*, uint32_t>> m_sendQueue;

    CPipeEvent m_dataEvent;     // wakes the thread to send
    CPipeEvent m_controlEvent;  // wakes it for everything else
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<std::thread::id> m_threadId{};
};
