// Fuzz target: arbitrary bytes as UTF-8 and as little-endian UTF-16, converted in one call
// with ample room and again through small target windows (which keep the block paths out):
// both ways must agree on result, cursor and output, and stay inside their buffers.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Library/LibComm/ConvertUTF.h"

namespace {

constexpr size_t kWindow = 24;  // below the size at which the block paths start

template <typename In, typename Out, typename Convert>
void CheckBothWays(const std::vector<In>& in, size_t room, ConversionFlags flags, Convert convert) {
    std::vector<Out> whole(room + 1);
    const In* from = in.data();
    Out* to = whole.data();
    const ConversionResult result =
        convert(&from, in.data() + in.size(), &to, whole.data() + room, flags);
    if (from < in.data() || from > in.data() + in.size() || to < whole.data() ||
        to > whole.data() + room) {
        std::abort();
    }

    std::vector<Out> windowed(room + 1);
    const In* windowedFrom = in.data();
    Out* windowedTo = windowed.data();
    ConversionResult windowedResult = conversionOK;
    for (;;) {
        Out* const windowEnd =
            windowedTo +
            std::min<size_t>(kWindow, static_cast<size_t>(windowed.data() + room - windowedTo));
        windowedResult =
            convert(&windowedFrom, in.data() + in.size(), &windowedTo, windowEnd, flags);
        if (windowedResult != targetExhausted || windowEnd == windowed.data() + room) break;
    }
    if (windowedResult != result || windowedFrom != from ||
        windowedTo - windowed.data() != to - whole.data() ||
        std::memcmp(whole.data(), windowed.data(),
                    static_cast<size_t>(to - whole.data()) * sizeof(Out)) != 0) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const ConversionFlags flags = (data[0] & 1) != 0 ? lenientConversion : strictConversion;
    const bool tight = (data[0] & 2) != 0;
    const std::vector<unsigned char> bytes(data + 1, data + size);
    std::vector<unsigned short> units(bytes.size() / 2);
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<unsigned short>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    const size_t byteRoom = tight ? bytes.size() / 2 : bytes.size() + 2;
    const size_t unitRoom = tight ? units.size() : 3 * units.size() + 2;
    CheckBothWays<unsigned char, unsigned short>(bytes, byteRoom, flags,
                                                 CConvertUTF::ConvertUTF8toUTF16);
    CheckBothWays<unsigned short, unsigned char>(units, unitRoom, flags,
                                                 CConvertUTF::ConvertUTF16toUTF8);
    return 0;
}
