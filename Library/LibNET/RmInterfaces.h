// The reliable multicast as its users see it: the sender, the receiver with its callback, and
// the frame assembler that joins a receiver's chunks into frames. Objects made by the RMCreate*
// factories end with Release. Which thread runs what is stated per operation.
#pragma once

#include <cstdint>

class IReliableMulticastSender {
public:
    // Before each repair burst: groups to repair, groups in the sender's window. Send thread.
    class IRepairCallback {
    public:
        virtual void OnRepair(uint32_t groupsToRepair, uint32_t windowGroups) = 0;

    protected:
        virtual ~IRepairCallback() = default;
    };

    virtual void Release() = 0;
    // Caller's thread. kbps counts 1,024-bit units; payloadSize at most 8,191; k 1..128.
    virtual bool JoinSession(const char* localIp, const char* groupIp, uint16_t port, float kbps,
                             float windowSeconds, int flush, int horizonMode, float repairFactor,
                             uint16_t payloadSize, uint16_t k, int adaptiveRate) = 0;
    virtual void LeaveSession() = 0;
    // Queues one payload; blocks up to timeoutMs (0xFFFFFFFF: no limit) while the queue is full.
    virtual bool SendPayload(const void* data, uint16_t length, uint32_t timeoutMs, int first,
                             int last, int newHorizon) = 0;
    virtual bool SendFrame(const void* data, uint32_t length, uint32_t timeoutMs,
                           int newHorizon) = 0;
    // Nothing more to send for now: the receivers are asked for their losses as soon as the
    // queued payloads are out, not when the current query round would end.
    virtual void QueryWhenSent() {}
    // Before JoinSession: the send queue holds this long of the session's rate (never fewer
    // than 16 payloads), so a caller that waits long for a core on a busy machine still finds
    // the send thread with payloads to send.
    virtual void SetQueueSeconds(float) {}
    virtual uint32_t GetSentPacketCount() = 0;
    virtual double GetSentBytes() = 0;
    virtual void SetRepairCallback(IRepairCallback* callback) = 0;

protected:
    virtual ~IReliableMulticastSender() = default;
};

class IReliableMulticastReceiver {
public:
    // Called on the receiver's thread, under its callback lock.
    class ICallback {
    public:
        virtual void OnNewSession(uint32_t session, uint32_t context) = 0;
        virtual void OnPayload(const void* data, uint16_t length, uint32_t context, int first,
                               int last) = 0;
        virtual void OnPayloadLost(uint16_t group, uint8_t index, uint32_t context) = 0;

    protected:
        virtual ~ICallback() = default;
    };

    virtual void Release() = 0;
    virtual bool JoinSession(const char* localIp, const char* groupIp, uint16_t port, float kbps,
                             float windowSeconds, uint16_t payloadSize, uint16_t k) = 0;
    virtual void LeaveSession() = 0;
    virtual uint32_t GetPendingGroupCount() = 0;
    virtual uint32_t GetWindowGroupCount() = 0;
    // Accepts packets only from that source: ip in network order, port in host order; 0 = any.
    virtual void SetSenderFilter(uint32_t ip, uint16_t port) = 0;
    virtual void SetCallback(ICallback* callback, uint32_t context) = 0;

protected:
    virtual ~IReliableMulticastReceiver() = default;
};

class IFrameAssembler {
public:
    // Called on the thread that feeds the assembler (the receiver's).
    class ICallback {
    public:
        virtual void OnNewSession(uint32_t session, uint32_t context) = 0;
        virtual void OnFrame(const void* data, int length, uint32_t context) = 0;
        virtual void OnIncompleteFrame(const void* data, int length, uint32_t context) = 0;

    protected:
        virtual ~ICallback() = default;
    };

    virtual void Release() = 0;
    virtual IReliableMulticastReceiver::ICallback* GetCallback() = 0;

protected:
    virtual ~IFrameAssembler() = default;
};

IReliableMulticastSender* RMCreateSender();
IReliableMulticastReceiver* RMCreateReceiver(IReliableMulticastReceiver::ICallback* callback,
                                             uint32_t context);
// Null when the buffer cannot be allocated.
IFrameAssembler* RMCreateFrameAssembler(uint32_t bufferSize, IFrameAssembler::ICallback* callback,
                                        uint32_t context);
