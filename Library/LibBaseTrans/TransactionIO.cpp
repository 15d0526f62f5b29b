#include "Library/LibBaseTrans/TransactionIO.h"

#include "Library/LibCommChannel/RefPtr.h"

bool SendTransactionPacket(ICommunicationLayer& layer, const _GUID& id, uint32_t destinationIp,
                           const std::function<bool(CByteWriter&)>& write) {
    IBufferItem* item = layer.AllocBufferItem();
    if (!item) return false;
    CByteWriter out(std::span<uint8_t>(item->GetData(), item->GetSize()));
    const bool ok = write(out);
    // A failed write still goes back through the queue, with nothing to send.
    item->SetLength(ok ? static_cast<uint32_t>(out.Written()) : 0);
    item->SetTransactionID(&id);
    item->SetDstIpAddress(CIpAddress::FromHostPort(destinationIp, layer.GetComPort()));
    layer.AddToSendBuffer(item);
    return ok;
}

bool ReportTransactionEvent(ICommunicationLayer& layer, uint32_t code,
                            std::span<const uint8_t> payload) {
    auto events = RefPtr<IEventItemManager>::Adopt(layer.GetEventManager());
    if (!events) return false;
    constexpr uint64_t kRecordHeader = 8;
    if (payload.size() > UINT32_MAX - kRecordHeader) return false;
    const auto length = static_cast<uint32_t>(payload.size());
    IEventItem* item = events->GetFreeEvent(length + kRecordHeader);
    if (!item) return false;
    WriteEventRecord(*item, code, payload.data(), length);
    events->PutPendingEvent(item);
    return true;
}
