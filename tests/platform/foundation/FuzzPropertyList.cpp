// Fuzzes the property-list reader (and the writer on whatever it accepts).
#include <cstddef>
#include <cstdint>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        fnd::Diag::setSink([](const fnd::DiagEntry&) {});
        return true;
    }();
    (void)quiet;
    fnd::Ref<NSError> error;
    auto v =
        NSPropertyListSerialization::propertyListWithData(fnd::Data(data, data + size), &error);
    if (v) {
        auto again = NSPropertyListSerialization::dataWithPropertyList(*v);
        if (again) NSPropertyListSerialization::propertyListWithData(*again);
    }
    return 0;
}
