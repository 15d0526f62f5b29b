// Arbitrary bytes as one delivered screen record through the checked reader.
#include <cstddef>
#include <cstdint>

#include "Library/LibDeskMonitor/ScreenFrameFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    screen::ScreenRecord record;
    if (screen::ParseScreenRecord({data, size}, record) == screen::RecordDrop::None) {
        // Every view the reader hands out must lie inside the input.
        for (auto view : {record.body, record.bitmapInfo}) {
            if (!view.empty() && (view.data() < data || view.data() + view.size() > data + size)) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
