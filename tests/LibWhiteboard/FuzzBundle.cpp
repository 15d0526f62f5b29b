// Fuzz target: one received bundle through the bundle reader, every payload reader, the
// per-student ordering and the finish-order list.
#include "FuzzReadPackets.h"
#include "Library/LibWhiteboard/ListFinishPackets.h"
#include "Library/LibWhiteboard/StuPacketHandler.h"
#include "Library/LibWhiteboard/WhiteboardBundle.h"

namespace {
struct Sink : CStuPacketHandler::ICallback, CListFinishPackets::ICallback {
    CListFinishPackets* finish = nullptr;
    void SendStudentPackets(std::span<const uint8_t> packet, uint32_t, uint32_t) override {
        finish->AddPacket(packet);
    }
    void SendNeedLostPacketCmd(std::span<const uint8_t>, uint32_t, uint32_t) override {}
    bool IsNextPacketTobe(std::span<const uint8_t> packet) override {
        return packet.size() % 2 == 0;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wb::WbBundleView view;
    if (wb::ParseBundle({data, size}, view) != wb::BundleCheck::Ok) return 0;
    Sink sink;
    CListFinishPackets finish;
    finish.SetCallBack(&sink);
    sink.finish = &finish;
    CWhiteboardCounters counters;
    CStuPacketHandler handler(1, &sink, &counters);
    for (auto packet : view.packets) {
        wbfuzz::ReadEveryPayload(packet);
        handler.AddPacket(packet, static_cast<uint32_t>(packet.size()));
    }
    finish.SetFinishNo(view.header.sessionStamp % 64);
    return 0;
}
