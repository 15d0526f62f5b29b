// Fuzz target: what the whiteboard server hands the teacher's whiteboard screen, through the
// view itself drawn offscreen: students' frames of any data type (thumbnails with any length
// word, any PNG), resend requests of any length and own packets, in any session state. No
// crash, no leak, no read outside the bytes given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "Library/LibOcNetworkDataModel/NotificationNames.h"
#include "Library/LibOcNetworkDataModel/WhiteboardParams.h"
#include "View/Whiteboard/WBTeacherFrameView.h"
#include "tests/Whiteboard/FuzzOffscreen.h"

namespace {

// A server that takes every call and reports the state the input chose.
class NullServer final : public WhiteboardServerLink {
public:
    int StartWhiteBoard(const Addresses&) override { return 1; }
    void StopWhiteBoard() override {}
    void SetStusCodraw(const Addresses&, bool) override {}
    void StopCodraw() override {}
    void StartFreeDraw() override {}
    void StopFreeDraw() override {}
    void SetStuDetail(uint32_t, bool) override {}
    void StartDemo(uint32_t) override {}
    void StopDemo(uint32_t) override {}
    void StartComment(uint32_t) override {}
    void StopComment(uint32_t) override {}
    int AddMember(uint32_t) override { return 1; }
    void SendWhiteBoardData(std::span<const uint8_t>) override {}
    void SendReliableCommand(std::span<const uint8_t>) override {}
    void ResetPacketNo() override {}
    std::optional<uint32_t> sessionState() override { return state; }
    uint32_t state = 0;
};

template <class Param>
void Post(const char* name, const char* key, std::span<const uint8_t> bytes, uint32_t type = 0) {
    auto param = fnd::make<Param>();
    param->initWithBufferSize(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if constexpr (std::is_same_v<Param, WhiteboardServerPutFrame>) {
        param->setNDataType(type);
        param->setDwAddress(0x0100000A);
    }
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        name, nullptr, fnd::Dictionary{{key, fnd::Value(param.get())}});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static char mallocLimit[] = "-malloc_limit_mb=256";
    wbfuzz::AddMallocLimit(argc, argv, mallocLimit);
    return 0;
}

// Steps of [kind, state, length word (2 bytes), bytes]: kind % 6 below 4 is a frame of data
// type kind, 4 a command, 5 an own packet.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static char name[] = "teacher_frames_fuzzer";
    wbfuzz::StartOffscreenApplication(name);
    static NullServer* server = nullptr;
    static WBTeacherFrameView* view = [] {
        auto link = std::make_unique<NullServer>();
        server = link.get();
        auto* v = new WBTeacherFrameView(std::move(link));
        v->initWithFrame(CGRectMake(0, 0, 640, 480));
        return v;
    }();

    std::span<const uint8_t> in(data, size);
    for (int step = 0; step < 16 && in.size() >= 4; ++step) {
        const uint8_t kind = in[0] % 6;
        server->state = in[1] % 12;
        const size_t length = std::min<size_t>(in[2] | (size_t(in[3]) << 8), in.size() - 4);
        const auto bytes = in.subspan(4, length);
        in = in.subspan(4 + length);
        namespace names = notification_name;
        if (kind < 4)
            Post<WhiteboardServerPutFrame>(names::kWhiteboardPutFrame, "frameinfo", bytes, kind);
        else if (kind == 4)
            Post<WhiteboardServerRecvCmd>(names::kWhiteboardRecvCmd, "WhiteboardServerRecvCmd",
                                          bytes);
        else
            Post<WhiteboardServerAddSelfPacket>(names::kWhiteboardAddSelfPacket,
                                                "WhiteboardServerAddSelfPacket", bytes);
    }
    view->freeDrawPage()->reset();
    return 0;
}
