#include "Library/LibBaseTrans/QueuedEvents.h"

#include <cstdlib>
#include <span>

#include "Library/LibBaseTrans/BlockReceiver.h"
#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibComm/ByteCursor.h"

namespace {

// The application and web-site records' heap pointer sits after three u32 fields.
void FreeStudentRecord(std::span<const uint8_t> payload) {
    CByteReader reader(payload);
    uint32_t low = 0, high = 0;
    if (reader.Skip(12) && reader.ReadU32(low) && reader.ReadU32(high))
        std::free(reinterpret_cast<void*>(static_cast<uintptr_t>(uint64_t{high} << 32 | low)));
}

void FreeCarriedRecord(uint32_t code, std::span<const uint8_t> payload) {
    if (code == event_code::kBlockArrived) {
        BlockArrived arrived;  // takes the copy over and lets it go
        TakeBlockArrived(payload.data(), static_cast<uint32_t>(payload.size()), arrived);
    } else if (code == event_code::kProcessStarted || code == event_code::kWebSiteOpened) {
        FreeStudentRecord(payload);
    }
}

}  // namespace

void DiscardQueuedEvents(IEventItemManager& events) {
    while (IEventItem* item = events.GetPendingEvent()) {
        const std::span<const uint8_t> record(static_cast<const uint8_t*>(item->GetData()),
                                              item->GetLength());
        CByteReader reader(record);
        uint32_t code = 0, length = 0;
        if (reader.ReadU32(code) && reader.ReadU32(length) && length <= reader.Remaining())
            FreeCarriedRecord(code, record.subspan(8, length));
        events.RecycleEvent(item);
    }
}
