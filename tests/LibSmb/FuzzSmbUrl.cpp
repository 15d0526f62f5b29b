// Names from the server and URLs from callers go through the escaping helpers: any bytes
// must round-trip through encode/decode, and decoding must never read past the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Library/LibSmb/QZSMBItem.h"
#include "Library/LibSmb/SmbUrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const std::string encoded = smb::encodePathComponent(raw);
    if (encoded.find_first_of("/?# ") != std::string::npos) std::abort();
    if (smb::decodePathComponent(encoded) != raw) std::abort();
    (void)smb::decodePathComponent(raw);
    const std::string url = smb::childURL("smb://h/s", raw);
    if (QZSMBItem::itemWithTypePathStat(8, url, std::nullopt)->name() != raw) std::abort();
    return 0;
}
