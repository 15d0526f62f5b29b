// Fuzz target: the bytes after the header of a canvas-file packet, with both pictures
// through the checked inflater.
#include "FuzzReadPackets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wbfuzz::ReadEveryPayload(
        wbfuzz::Wrap(wb::PT_OPTION, wb::ORVSB_SETCANVASFILE_PACKET, {data, size}));
    return 0;
}
