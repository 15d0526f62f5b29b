// Fuzz target: one packet through the envelope check and every payload reader.
#include "FuzzReadPackets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wbfuzz::ReadEveryPayload({data, size});
    return 0;
}
