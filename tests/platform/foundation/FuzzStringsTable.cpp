// Fuzzes the .strings table reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        fnd::Diag::setSink([](const fnd::DiagEntry&) {});
        return true;
    }();
    (void)quiet;
    fnd::parseStringsTable(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    return 0;
}
