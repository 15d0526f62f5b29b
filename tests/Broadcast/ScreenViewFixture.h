// The student screen view's test fixture: the view in the harness's window over a recording
// stand-in for the facade, and the renderer's notifications built from synthetic RGBA tiles and
// posted as the teacher core posts them. Main thread only.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Broadcast/BroadcastView.h"

namespace screen_view_test {

// Every call of the view into the facade, one line each.
class RecordingScreenClassroom final : public ScreenViewClassroom {
public:
    std::vector<std::string> calls;
    int memberCount = 3;
    uint32_t shown = 0;
    uint32_t demonstrating = 0;
    std::vector<fnd::Ref<MemberInfo>> members;

    void setMembersDemoFromMember(const Members& m, bool on, MemberInfo* from) override {
        calls.push_back(std::string("demo ") + (on ? "on" : "off") +
                        (m.empty() && !from ? "" : " with members"));
    }
    void setMembersMonitor(const Members& m, bool on) override {
        calls.push_back(std::string("monitor ") + (on ? "on" : "off") +
                        (m.empty() ? "" : " with members"));
    }
    void deskMonitorPrev() override { calls.push_back("prev"); }
    void deskMonitorNext() override { calls.push_back("next"); }
    void deskMonitorPlay() override { calls.push_back("play"); }
    void deskMonitorSetSwitchSecond(int s) override {
        calls.push_back("switch " + std::to_string(s));
    }
    int deskMonitorMemberCount() override { return memberCount; }
    uint32_t getDeskMonitorMemberIp() override { return shown; }
    uint32_t demoMemberIp() override { return demonstrating; }
    MemberInfo* FinderMemberByIp(uint32_t address) override {
        for (const auto& m : members)
            if (m->ipAddress() == address) return m.get();
        return nullptr;
    }
    void deskMonitorOnControl() override { calls.push_back("control"); }
    void deskMonitorOnMonitor() override { calls.push_back("view only"); }
    void deskMonitorOnMouseStatusOnPoint(int status, CGPoint p) override {
        calls.push_back("mouse " + std::to_string(status) + " " +
                        std::to_string(static_cast<int>(p.x)) + " " +
                        std::to_string(static_cast<int>(p.y)));
    }
};

inline void PutI32(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// A synthetic screen: each pixel's red and green give its frame position, blue a pattern.
inline std::vector<uint8_t> Tile(int x0, int y0, int width, int height) {
    std::vector<uint8_t> tile;
    tile.reserve(static_cast<size_t>(width) * height * 4);
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            tile.insert(tile.end(),
                        {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                         static_cast<uint8_t>((x / 16 + y / 16) % 2 ? 0xC0 : 0x40), 0xFF});
    return tile;
}

inline void Post(const char* name, const char* className, NSObject* payload) {
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        name, nullptr, fnd::Dictionary{{className, fnd::Value(payload)}});
}

// The core's events, as the event centre makes their parameter objects from the bytes.
inline void Announce(int width, int height) {
    std::vector<uint8_t> bytes;
    for (int v : {0, 0, width, height}) PutI32(bytes, v);
    auto area = fnd::make<Rectangle>();
    area->initWithBufferSize(bytes.data(), static_cast<uint32_t>(bytes.size()));
    Post("boradcastScreenSize", "Rectangle", area.get());
}

inline void SendRaw(int x, int y, int width, int height, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> bytes;
    for (int v : {x, y, width, height, static_cast<int>(pixels.size())}) PutI32(bytes, v);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    auto params = fnd::make<RenderParams>();
    params->initWithBufferSize(bytes.data(), static_cast<uint32_t>(bytes.size()));
    Post("broadcastUpdate", "RenderParams", params.get());
}

inline void SendTile(int x, int y, int width, int height) {
    SendRaw(x, y, width, height, Tile(x, y, width, height));
}

inline void SendH264(const std::vector<uint8_t>& pixels) {
    auto params = fnd::make<H264RenderParams>();
    params->initWithBufferSize(pixels.data(), static_cast<uint32_t>(pixels.size()));
    Post("broadcastUpdateH264", "H264RenderParams", params.get());
}

inline void FrameComplete() {
    std::vector<uint8_t> bytes(16, 0);
    auto area = fnd::make<Rectangle>();
    area->initWithBufferSize(bytes.data(), 16);
    Post("broadcastFullScreenReady", "Rectangle", area.get());
}

inline void MemberChanged(uint32_t address) {
    std::vector<uint8_t> bytes;
    PutI32(bytes, static_cast<int32_t>(address));
    auto changed = fnd::make<MonitorMemberChangedParam>();
    changed->initWithBufferSize(bytes.data(), 4);
    Post("monitorMemberChanged", "MonitorMemberChangedParam", changed.get());
}

inline fnd::Ref<MemberInfo> Member(uint32_t address, const std::string& name, bool loggedIn) {
    auto m = fnd::make<MemberInfo>();
    m->setIpAddress(address);
    m->setDefaultName(name);
    m->setBLoggedIn(loggedIn);
    return m;
}

// The view over the whole 1024 x 768 window, started as the console starts it.
class ScreenViewTest : public uik::test::UITestCase {
protected:
    void TearDown() override {
        if (m_view) m_view->removeFromSuperview();
        m_view = nullptr;
        UITestCase::TearDown();
    }

    BroadcastView& makeView(bool monitor, std::unique_ptr<ScreenViewClassroom> classroom = {}) {
        if (m_view) m_view->removeFromSuperview();
        if (!classroom) {
            auto recorder = std::make_unique<RecordingScreenClassroom>();
            recorder->members = {Member(0x0100000A, "Student 1", true),
                                 Member(0x0200000A, "Student 2", false)};
            recorder->shown = 0x0100000A;
            m_calls = recorder.get();
            classroom = std::move(recorder);
        }
        m_view = fnd::make<BroadcastView>(std::move(classroom));
        m_view->initWithFrame({{0, 0}, {1024, 768}});
        window()->addSubview(m_view.get());
        m_view->setBroadcastParams(fnd::make<BroadcastPassiveParams>());
        m_view->setFullScreenMode(false);
        if (monitor) m_view->setMonitorView(true);
        runUntilIdle();
        return *m_view;
    }
    std::vector<std::string> takeCalls() { return std::exchange(m_calls->calls, {}); }
    void press(NSInteger item) {
        tap(m_view->toolbarItem(item));
        runUntilIdle();
    }

    fnd::Ref<BroadcastView> m_view;
    RecordingScreenClassroom* m_calls = nullptr;
};

}  // namespace screen_view_test
