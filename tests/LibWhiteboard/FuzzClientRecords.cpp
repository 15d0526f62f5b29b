// Fuzz target: what the student client hands its frame: a notification code (first byte) with
// its buffer, the buffer read as a command record and as a tip name.
#include <cstddef>
#include <cstdint>
#include <span>

#include "Library/LibWhiteboard/WhiteboardClientRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int code = static_cast<int8_t>(data[0]);
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    if (wb::CheckClientNotice(code, bytes) == wb::ClientNoticeCheck::Ok &&
        code == wb::kClientLocalAddress)
        wb::ClientLocalAddress(bytes);
    wb::ClientCommand command;
    wb::ReadClientCommand(bytes, command);
    wb::ReadTipName(bytes);
    return 0;
}
