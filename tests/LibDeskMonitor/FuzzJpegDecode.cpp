// Arbitrary bytes through the JPEG decoder wrappers: into a 1 MiB buffer, failures must come
// back as 0 and a success must not claim more bytes than the buffer holds; the direct 4-byte
// decode must report the size of the buffer it made.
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
    // The thumbnails' direct decode, reduced towards a wall cell: the size it reports is the
    // buffer it made.
    const BgrxPicture picture = DecodeJpegToBgrx(data, size, 80, 60, 1024);
    if (picture.pixels && (picture.width == 0 || picture.width > 1024 || picture.height > 1024 ||
                           picture.rowBytes != picture.width * 4)) {
        __builtin_trap();
    }
    if (picture.pixels) {
        volatile uint8_t last =
            picture.pixels[size_t{picture.rowBytes} * picture.height - 1];  // within the buffer
        (void)last;
    }
    return 0;
}
