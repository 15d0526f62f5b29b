#include "Library/LibImageCodec/JpegCodec.h"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

// jpeglib.h uses size_t and FILE without including their headers.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace {

// The library's standard handler ends the process; this one returns to the wrapper instead.
struct ReturningErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void JumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ReturningErrors*>(info->err)->jump, 1);
}

void Quiet(j_common_ptr) {}

void InstallReturningErrors(ReturningErrors& errors) {
    jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpBack;
    errors.base.output_message = Quiet;
}

// Offers the whole input at once; past its end an end-of-image marker, so a truncated
// stream still ends.
struct MemorySource {
    jpeg_source_mgr base;
    bool started;
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
    auto* source = reinterpret_cast<MemorySource*>(info->src);
    if (!source->started) ERREXIT(info, JERR_INPUT_EMPTY);
    WARNMS(info, JWRN_JPEG_EOF);
    source->base.next_input_byte = kEndOfImage;
    source->base.bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr& source = *info->src;
    if (static_cast<unsigned long>(count) > source.bytes_in_buffer) {
        source.next_input_byte += source.bytes_in_buffer;
        source.bytes_in_buffer = 0;
        return;
    }
    source.next_input_byte += count;
    source.bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

void UseMemorySource(j_decompress_ptr info, MemorySource& source, const unsigned char* data,
                     unsigned int length) {
    source.base.init_source = InitSource;
    source.base.fill_input_buffer = FillInput;
    source.base.skip_input_data = SkipInput;
    source.base.resync_to_restart = jpeg_resync_to_restart;
    source.base.term_source = TermSource;
    source.base.next_input_byte = data;
    source.base.bytes_in_buffer = length;
    source.started = length != 0;
    info->src = &source.base;
}

// Writes into the caller's buffer; running out of room is an error, not a silent cut.
void InitDestination(j_compress_ptr) {}

boolean EmptyOutput(j_compress_ptr info) {
    ERREXIT(info, JERR_BUFFER_SIZE);
    return FALSE;
}

void TermDestination(j_compress_ptr) {}

}  // namespace

int EncodeToJPEGBuffer(const unsigned char* pixels, unsigned int width, unsigned int height,
                       unsigned int stride, unsigned char* out, unsigned int* outLength,
                       int quality, int, int) {
    if (pixels == nullptr || out == nullptr || outLength == nullptr || width == 0 || height == 0 ||
        width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION ||
        uint64_t{stride} < uint64_t{width} * 3) {
        return 0;
    }
    const unsigned int capacity = *outLength;
    *outLength = 0;
    jpeg_compress_struct info{};
    ReturningErrors errors;
    InstallReturningErrors(errors);
    info.err = &errors.base;
    jpeg_destination_mgr destination{};
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        return 0;
    }
    jpeg_create_compress(&info);
    destination.init_destination = InitDestination;
    destination.empty_output_buffer = EmptyOutput;
    destination.term_destination = TermDestination;
    destination.next_output_byte = out;
    destination.free_in_buffer = capacity;
    info.dest = &destination;
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + uint64_t{info.next_scanline} * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    *outLength = capacity - static_cast<unsigned int>(destination.free_in_buffer);
    jpeg_destroy_compress(&info);
    return 1;
}

int DecodeFromJPEGBufferEx(const unsigned char* jpeg, unsigned int length, unsigned char* out,
                           unsigned int* width, unsigned int* height, unsigned int* components, int,
                           int, unsigned int outCapacity, unsigned int* outBytes) {
    if (jpeg == nullptr || out == nullptr) return 0;
    jpeg_decompress_struct info{};
    ReturningErrors errors;
    InstallReturningErrors(errors);
    info.err = &errors.base;
    MemorySource source{};
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    jpeg_create_decompress(&info);
    UseMemorySource(&info, source, jpeg, length);
    jpeg_read_header(&info, TRUE);
    jpeg_calc_output_dimensions(&info);
    const uint64_t rowBytes = uint64_t{info.output_width} * info.output_components;
    const uint64_t total = rowBytes * info.output_height;
    if (total == 0 || total > outCapacity) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    if (width) *width = info.output_width;
    if (height) *height = info.output_height;
    if (components) *components = static_cast<unsigned int>(info.output_components);
    if (outBytes) *outBytes = static_cast<unsigned int>(total);
    jpeg_destroy_decompress(&info);
    return 1;
}

namespace {

// The largest reduction, 8, 4 or 2, whose picture still covers the wanted size.
unsigned int ReductionFor(unsigned int width, unsigned int height, unsigned int atLeastWidth,
                          unsigned int atLeastHeight) {
    if (atLeastWidth == 0 && atLeastHeight == 0) return 1;
    for (unsigned int reduction : {8u, 4u, 2u}) {
        if ((width + reduction - 1) / reduction >= atLeastWidth &&
            (height + reduction - 1) / reduction >= atLeastHeight) {
            return reduction;
        }
    }
    return 1;
}

}  // namespace

BgrxPicture DecodeJpegToBgrx(const unsigned char* jpeg, size_t length, unsigned int atLeastWidth,
                             unsigned int atLeastHeight, unsigned int maxSide) {
    if (jpeg == nullptr || length == 0 || length > UINT32_MAX) return {};
    // Everything the decoder changes lives behind one pointer that the jump leaves unchanged.
    struct Decoding {
        jpeg_decompress_struct info{};
        ReturningErrors errors;
        MemorySource source{};
        BgrxPicture picture;
    };
    const auto d = std::make_unique<Decoding>();
    jpeg_decompress_struct& info = d->info;
    InstallReturningErrors(d->errors);
    info.err = &d->errors.base;
    if (setjmp(d->errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    UseMemorySource(&info, d->source, jpeg, static_cast<unsigned int>(length));
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > maxSide ||
        info.image_height > maxSide) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    info.scale_num = 1;
    info.scale_denom =
        ReductionFor(info.image_width, info.image_height, atLeastWidth, atLeastHeight);
    info.out_color_space = JCS_EXT_BGRA;  // the fourth byte set to 255, not left undefined
    jpeg_calc_output_dimensions(&info);
    BgrxPicture& picture = d->picture;
    picture.rowBytes = info.output_width * 4;
    picture.pixels.reset(new unsigned char[size_t{picture.rowBytes} * info.output_height]);
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.pixels.get() + size_t{picture.rowBytes} * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    picture.width = info.output_width;
    picture.height = info.output_height;
    jpeg_destroy_decompress(&info);
    return std::move(picture);
}
