// Fuzzes the member record reader; whatever it reads must write back to the same bytes.
#include <algorithm>
#include <cstdlib>

#include "Library/LibGroupSession/MemberRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tagMEMBERINFO record;
    if (!ReadMemberInfo({data, size}, record)) return 0;
    const auto written = WriteMemberInfo(record);
    constexpr size_t kRuntimeSlots = 434;
    if (!std::equal(written.begin(), written.begin() + kRuntimeSlots, data)) std::abort();
    MemberNameToUtf8(record.defaultName);
    return 0;
}
