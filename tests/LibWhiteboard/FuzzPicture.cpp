// Fuzz target: the picture inflater; the first word is the claimed uncompressed length,
// the rest the stored bytes.
#include "Library/LibComm/ByteCursor.h"
#include "Library/LibWhiteboard/Compress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CByteReader r({data, size});
    uint32_t uncompressed = 0;
    if (!r.ReadU32(uncompressed)) return 0;
    std::span<const uint8_t> stored;
    r.Take(r.Remaining(), stored);
    std::vector<uint8_t> png;
    wb::InflatePicture({static_cast<uint32_t>(stored.size()), uncompressed, stored}, png);
    return 0;
}
