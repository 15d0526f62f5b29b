// Arbitrary bytes through the JPEG decoder wrapper into a 1 MiB buffer: failures must come
// back as 0 and a success must not claim more bytes than the buffer holds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Library/LibImageCodec/JpegCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> out(1 << 20);
    unsigned width = 0, height = 0, components = 0, bytes = 0;
    if (DecodeFromJPEGBufferEx(data, static_cast<unsigned>(size), out.data(), &width, &height,
                               &components, 0, 0, static_cast<unsigned>(out.size()), &bytes) == 1 &&
        (bytes > out.size() || uint64_t{width} * height * components != bytes)) {
        __builtin_trap();
    }
    return 0;
}
