// Fuzz target: the bytes after the header of a feedback packet (L, count, entries).
#include "FuzzReadPackets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wbfuzz::ReadEveryPayload(wbfuzz::Wrap(wb::PT_OPTION, wb::ORVSB_FEEDBACK_PACKET, {data, size}));
    return 0;
}
