// Arbitrary bytes as a screen stream into the renderer's chain: video decoder module (format and
// set-up data from the input) -> colour-space convertor module -> a sink that reads every byte.
//
// Input: [format selector u8][set-up length u16 LE][set-up bytes]
//        then frames of [length u16 LE][key flag u8][bytes], to the end.
#include <cstddef>
#include <cstdint>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibVoIP2/ColorSpace.h"
#include "Library/LibVoIP2/Modules/VideoModules.h"

namespace {

using namespace VoIP2;

class ReadingSink : public IVoIPSink {
public:
    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t*, int32_t) override {
        uint32_t sum = 0;
        for (int32_t i = 0; i < length; ++i) sum += frame[i];
        if (length != 60 * 44 * 4) __builtin_trap();
        checksum += sum;
    }
    uint32_t checksum = 0;
};

constexpr uint32_t kFormats[] = {MakeFourCC("H264"), MakeFourCC("MJPG"), MakeFourCC("XVID"),
                                 MakeFourCC("H263")};

// Zero once the input runs out, so the fuzzer always has a length to try.
uint16_t ReadU16(CByteReader& reader) {
    uint16_t value = 0;
    reader.ReadU16(value);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CByteReader reader({data, size});
    uint8_t selector = 0;
    if (!reader.ReadInto(&selector, 1)) return 0;
    const uint16_t setupLength = ReadU16(reader);
    std::span<const uint8_t> setup;
    if (!reader.Ok() || !reader.Take(setupLength, setup)) return 0;

    IVideoDecoderModule* rawDecoder = nullptr;
    if (IMPEG4DecoderModule::Create(64, 48, kFormats[selector % std::size(kFormats)], setup.data(),
                                    int32_t(setup.size()), &rawDecoder) != kVoIPOk) {
        return 0;
    }
    ModulePtr<IVideoDecoderModule> decoder(rawDecoder);
    IH264DecColorSpaceConvertorModule* rawConvertor = nullptr;
    if (IH264DecColorSpaceConvertorModule::Create(60, 44, fourcc::kI420, fourcc::kRG32, 1, 240,
                                                  &rawConvertor) != kVoIPOk) {
        __builtin_trap();
    }
    ModulePtr<IH264DecColorSpaceConvertorModule> convertor(rawConvertor);
    ReadingSink sink;
    decoder->SetSink(convertor->GetSink());
    convertor->SetSink(&sink);

    while (reader.Remaining() > 0) {
        const uint16_t length = ReadU16(reader);
        uint8_t key = 0;
        std::span<const uint8_t> frame;
        if (!reader.ReadInto(&key, 1)) break;
        if (!reader.Take(length, frame)) frame = {};
        if (frame.empty()) break;
        const KEYED_FRAME_INFO info{key & 1, 0};
        decoder->GetSink()->PutFrame(frame.data(), int32_t(frame.size()),
                                     (key & 2) ? nullptr : InfoBytes(info),
                                     (key & 2) ? 0 : int32_t(sizeof info));
    }
    return 0;
}
