// A stream of screen records through a renderer: each record is a 16-bit length and its bytes,
// with the record's own length field set to match so the fuzzer reaches the bodies. One
// renderer serves every input (its work buffers are large); each input starts a new stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Library/LibDeskMonitor/DesktopRenderer.h"

namespace {

class Ignore final : public IDesktopRendererCallback {
    void SetScreenSize(_GdkRectangle*) override {}
    void UpdateRect(int, void*) override {}
    void OnFullFrameReady(_GdkRectangle*) override {}
    void UpdateRectH264(int, void*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Ignore callback;
    static CDesktopRenderer renderer;
    static const bool created = [] {
        renderer.SetCallback(&callback);
        return renderer.Create() == 1;
    }();
    if (!created) return 0;
    renderer.ResetContent();
    std::vector<uint8_t> record;
    while (size >= 2) {
        const size_t length = std::min<size_t>(data[0] | data[1] << 8, size - 2);
        record.assign(data + 2, data + 2 + length);
        if (length >= 8) {
            for (int i = 0; i < 4; ++i) record[4 + i] = static_cast<uint8_t>(length >> (8 * i));
        }
        renderer.XferData(record.data(), static_cast<int>(record.size()));
        data += 2 + length;
        size -= 2 + length;
    }
    return 0;
}
