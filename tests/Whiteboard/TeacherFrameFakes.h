// The teacher whiteboard view's test peers: a recording whiteboard server and members made
// from their wire records, each with its own hardware address.
#pragma once

#include <string>
#include <vector>

#include "Library/LibGroupSession/MemberRecord.h"
#include "Library/LibOcNetworkDataModel/MemberInfo.h"
#include "Library/LibWhiteboard/WhiteboardPacket.h"
#include "View/Whiteboard/WhiteboardServerLink.h"

namespace wbtest {

// 10.0.0.host with the hardware address 02:00:00:00:00:host.
inline fnd::Ref<MemberInfo> Student(int host, bool loggedIn) {
    tagMEMBERINFO record;
    record.ipAddress = 0x0000000A + (static_cast<uint32_t>(host) << 24);
    record.macAddress = {2, 0, 0, 0, 0, static_cast<uint8_t>(host)};
    StoreMemberName(record.defaultName, "Student " + std::to_string(host));
    const auto bytes = WriteMemberInfo(record);
    fnd::Ref<MemberInfo> member(new MemberInfo());
    member->initWithBufferSize(bytes.data(), static_cast<uint32_t>(bytes.size()));
    member->setBLoggedIn(loggedIn);
    return member;
}

inline uint32_t Address(int host) { return 0x0000000A + (static_cast<uint32_t>(host) << 24); }

// Every call as one line ("SetStusCodraw on 1,3"), the graphics sent and a settable state.
class RecordingServer final : public WhiteboardServerLink {
public:
    struct Sent {
        uint32_t canvasId, kind, type;
    };

    int StartWhiteBoard(const Addresses& a) override {
        log("StartWhiteBoard " + hosts(a));
        if (startResult) state = 1;
        return startResult;
    }
    void StopWhiteBoard() override { log("StopWhiteBoard"); }
    void SetStusCodraw(const Addresses& a, bool on) override {
        log(std::string("SetStusCodraw ") + (on ? "on " : "off ") + hosts(a));
    }
    void StopCodraw() override { log("StopCodraw"); }
    void StartFreeDraw() override { log("StartFreeDraw"); }
    void StopFreeDraw() override { log("StopFreeDraw"); }
    void SetStuDetail(uint32_t a, bool open) override {
        log("SetStuDetail " + host(a) + (open ? " on" : " off"));
    }
    void StartDemo(uint32_t a) override { log("StartDemo " + host(a)); }
    void StopDemo(uint32_t a) override { log("StopDemo " + host(a)); }
    void StartComment(uint32_t a) override { log("StartComment " + host(a)); }
    void StopComment(uint32_t a) override { log("StopComment " + host(a)); }
    int AddMember(uint32_t a) override {
        log("AddMember " + host(a));
        return addResult;
    }
    void SendWhiteBoardData(std::span<const uint8_t> packet) override {
        wb::ORVSB_PACKET h;
        if (wb::CheckPacket(packet, &h) != wb::PacketCheck::Ok) return;
        sent.push_back({h.dwCanvasId, h.dwKind, h.dwType});
        packets.emplace_back(packet.begin(), packet.end());
    }
    void SendReliableCommand(std::span<const uint8_t>) override { log("SendReliableCommand"); }
    void ResetPacketNo() override { ++resets; }
    std::optional<uint32_t> sessionState() override { return state; }

    // Canvas files (the last of a feedback) sent for that canvas id.
    size_t CanvasFiles(uint32_t canvasId) const {
        size_t n = 0;
        for (const Sent& s : sent)
            if (s.canvasId == canvasId && s.kind == wb::PT_OPTION && s.type == kCanvasFileType) ++n;
        return n;
    }

    static constexpr uint32_t kCanvasFileType = 17;
    std::vector<std::string> calls;
    std::vector<Sent> sent;
    std::vector<std::vector<uint8_t>> packets;  // the same, as sent
    int startResult = 1;
    int addResult = 1;
    int resets = 0;  // canvases reset their numbering often; counted apart
    std::optional<uint32_t> state;

private:
    void log(std::string line) { calls.push_back(std::move(line)); }
    static std::string host(uint32_t a) { return std::to_string(a >> 24); }
    static std::string hosts(const Addresses& a) {
        std::string out;
        for (uint32_t x : a) out += (out.empty() ? "" : ",") + host(x);
        return out;
    }
};

}  // namespace wbtest
