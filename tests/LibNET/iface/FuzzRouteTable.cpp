// Fuzz target: the default-route reader on arbitrary route-table text. It must never read
// outside the text, and whatever it names must be a whole field of one of the lines.
#include <cstdlib>
#include <string>
#include <string_view>

#include "Library/LibNET/NetworkInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string name = netif::DefaultRouteInterface(text);
    if (!name.empty() && (name.find_first_of(" \t\n") != std::string::npos ||
                          text.find(name) == std::string::npos)) {
        std::abort();
    }
    return 0;
}
