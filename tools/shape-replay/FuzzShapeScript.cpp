// Any bytes given to the script reader: a step list or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/shape-replay/ShapeScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    shape_replay::parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
