#include "tools/student-sim/JpegMaker.h"

#include <cstdio>
#include <cstdlib>
#include <random>

// jpeglib.h uses size_t and FILE without including their headers.
// clang-format off
#include <jpeglib.h>
// clang-format on

std::vector<uint8_t> MakeTestJpeg(uint32_t width, uint32_t height, uint32_t seed, int quality,
                                  uint32_t noise) {
    std::vector<uint8_t> rgb(size_t{width} * height * 3);
    std::minstd_rand random(seed + 1);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* pixel = &rgb[(size_t{y} * width + x) * 3];
            const uint32_t jitter = noise ? random() % (noise + 1) : 0;
            pixel[0] = static_cast<uint8_t>(x * 255 / (width ? width : 1) + jitter);
            pixel[1] = static_cast<uint8_t>(y * 255 / (height ? height : 1) + jitter);
            pixel[2] = static_cast<uint8_t>(seed * 37 + jitter);
        }
    }
    return EncodeJpeg(rgb, static_cast<int>(width), static_cast<int>(height), 3, quality);
}

std::vector<uint8_t> EncodeJpeg(std::span<const uint8_t> rows, int width, int height,
                                int components, int quality) {
    jpeg_compress_struct compress{};
    jpeg_error_mgr errors{};
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&compress, &out, &outSize);
    compress.image_width = static_cast<JDIMENSION>(width);
    compress.image_height = static_cast<JDIMENSION>(height);
    compress.input_components = components;
    compress.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, quality, TRUE);
    jpeg_start_compress(&compress, TRUE);
    while (compress.next_scanline < compress.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(
            &rows[static_cast<size_t>(compress.next_scanline) * width * components]);
        jpeg_write_scanlines(&compress, &row, 1);
    }
    jpeg_finish_compress(&compress);
    std::vector<uint8_t> jpeg(out, out + outSize);
    jpeg_destroy_compress(&compress);
    std::free(out);
    return jpeg;
}

bool LooksLikeJpeg(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8 &&
           bytes[bytes.size() - 2] == 0xFF && bytes.back() == 0xD9;
}
