// CCommandTransaction: the sending side of an acknowledged command. It sends one COMD to each
// listed member, repeats it every 1000 ms to those that have not acknowledged, reports
// 0x80002001 for each CMRT and, 15000 ms after the start, 0x80002002 for each member still
// silent, having first left the transaction manager (so its identifier is free again).
//
// Creation order: construct without an identifier, AddToTransactionManager, StartSendCommand,
// then Release the creator's reference. StartSendCommand on the creator's thread; the
// callbacks on the network thread; every entry point holds the transaction's own lock.
// A sender that needs each member's end of this very command (the events name the member
// alone) sets an end callback before StartSendCommand. Each COMD asks its receivers to remember
// the command for kSenderTimeoutMs, or for what a sender that will send it again later under
// the same identifier asks with RememberFor before StartSendCommand.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Library/LibBaseTrans/CommandPackets.h"
#include "Library/LibComm/CriticalSection.h"
#include "Library/LibCommChannel/CommunicationLayer.h"

class CCommandTransaction final : public CTransactionHandler {
public:
    static constexpr uint32_t kResendTimer = 0;
    static constexpr uint32_t kGiveUpTimer = 1;
    static constexpr uint32_t kResendMs = 1000;
    static constexpr uint32_t kGiveUpMs = 15000;

    // Told of each member's end besides the event: acknowledged (true) or given up (false).
    // A transaction released before its end (its layer shut down) gives up the members left.
    // Network thread (or the releasing thread), under the transaction's lock: it only passes
    // the news on.
    using EndCallback = std::function<void(uint32_t member, bool acknowledged)>;

    explicit CCommandTransaction(ICommunicationLayer* layer, const _GUID* id = nullptr);
    void SetEndCallback(EndCallback ended);
    void RememberFor(uint32_t ms);

    // members: count IPv4 addresses (network order); a member listed twice is sent to and
    // reported twice. 0, sending nothing, for a command over 1399 bytes (it cannot fit one
    // datagram) or a null list with a positive count; the transaction then leaves the manager.
    int StartSendCommand(uint32_t senderAddress, const uint32_t* members, int count,
                         const void* command, uint32_t length);

    void OnTimeout(uint32_t timerId) override;
    void OnSendComplete(const void*, uint32_t) override {}
    void OnReceiveComplete(const void* data, uint32_t length) override;

private:
    ~CCommandTransaction() override;
    void SendCommand(uint32_t member);
    void ReportSuccessEvent(uint32_t member);
    void ReportFailedEvent(uint32_t member);
    void Finish();

    CCriticalSection m_lock;
    std::vector<uint32_t> m_pending;  // in list order
    std::vector<uint8_t> m_command;
    uint32_t m_senderAddress = 0;
    uint32_t m_rememberMs = tagPACKET_COMMAND::kSenderTimeoutMs;
    EndCallback m_ended;
};
