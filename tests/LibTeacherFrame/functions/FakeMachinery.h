// Recording stand-ins for the machinery the class functions drive: screen media, monitor
// control, file distribution and whiteboard engine, and the core's timer 2. Each call becomes
// one line of text in a shared journal; failures are switched on by name. The journal is
// locked so a renderer thread of a test may write to it.
#pragma once

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Library/LibTeacherFrame/ClassFunctions.h"

namespace functions_test {

class Journal {
public:
    void Add(std::string line) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_lines.push_back(std::move(line));
    }
    std::vector<std::string> Lines() const {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_lines;
    }
    bool Has(const std::string& line) const {
        const auto lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    void Clear() {
        std::lock_guard<std::mutex> hold(m_lock);
        m_lines.clear();
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
};

class FakeScreen : public IScreenMedia {
public:
    explicit FakeScreen(Journal& j) : m_j(j) {}
    std::set<std::string> failing;  // names of the Create/Run steps that fail
    bool sourceAlways = false;
    IDesktopRendererCallback* renderer = nullptr;
    ScreenStreamSettings lastStream;
    CaptureSettings lastCapture;

    bool SourceRunsAlways() override { return sourceAlways; }
    void ForceStartSource() override { m_j.Add("source.start"); }
    void ForceStopSource() override { m_j.Add("source.stop"); }
    bool CreateCapture(const CaptureSettings& s) override {
        lastCapture = s;
        return Step("capture");
    }
    bool CreateTcpSender(uint32_t) override { return Step("tcpsender"); }
    bool CreateRmSender(const ScreenStreamSettings& s) override {
        lastStream = s;
        return Step("rmsender");
    }
    void RunBroadcast() override { m_j.Add("broadcast.run"); }
    void StopBroadcast() override { m_j.Add("broadcast.stop"); }
    void RequestFullScreen() override { m_j.Add("capture.fullscreen"); }
    bool CreateRenderer(IDesktopRendererCallback* cb) override {
        renderer = cb;
        return Step("renderer");
    }
    bool CreateTcpReceiver(uint32_t) override { return Step("tcpreceiver"); }
    bool CreateRmReceiver(const ScreenStreamSettings& s) override {
        lastStream = s;
        return Step("rmreceiver");
    }
    bool RunReceiver(uint32_t, uint32_t, uint16_t, uint32_t) override {
        return Step("receiver.run");
    }
    void DestroyPassive() override {
        renderer = nullptr;
        m_j.Add("passive.destroy");
    }

private:
    bool Step(const std::string& name) {
        const bool ok = failing.count(name) == 0;
        m_j.Add(name + (ok ? "" : " failed"));
        return ok;
    }
    Journal& m_j;
};

class FakeMonitor : public IMonitorControl {
public:
    explicit FakeMonitor(Journal& j) : m_j(j) {}
    IMonitorJNIBinderSendCallback* callback = nullptr;
    std::vector<uint32_t> watched;
    uint32_t first = 0;
    std::vector<uint8_t> record;
    std::vector<uint8_t> deskCommand;
    bool watching = false;

    void SetMonitorJNIBinderSendCallback(IMonitorJNIBinderSendCallback* cb) override {
        callback = cb;
    }
    void StartMonitor(bool, uint32_t, uint16_t, std::span<const uint8_t> r,
                      std::span<const uint32_t> a, uint32_t f, uint16_t) override {
        record.assign(r.begin(), r.end());
        watched.assign(a.begin(), a.end());
        first = f;
        watching = true;
        m_j.Add("monitor.start");
    }
    void StopMonitor() override {
        watching = false;
        m_j.Add("monitor.stop");
    }
    bool IsMonitorOthers() override { return watching; }
    void StrartMonitorNextMember() override { m_j.Add("monitor.nextmember"); }
    void OnFullFrameReady(const ScreenRect&) override { m_j.Add("monitor.fullframe"); }
    void RequestRefreshScreen() override { m_j.Add("monitor.refresh"); }
    void MemberConnected(uint32_t) override {}
    void MemberDisconnected(uint32_t) override {}
    void SyncMemberState(uint32_t) override {}
    void AddMember(uint32_t a) override {
        if (std::find(watched.begin(), watched.end(), a) == watched.end()) watched.push_back(a);
    }
    void MonitorNext() override { m_j.Add("monitor.next"); }
    void MonitorPrev() override { m_j.Add("monitor.prev"); }
    void MonitorPlay() override {}
    void SetSwitchSecond(int) override {}
    uint32_t GetMonitorMemberIp() override { return watching ? first : 0xFFFFFFFFu; }
    void OnControl() override {}
    void OnMonitor() override {}
    void OnMouseStatus(int, int, int) override {}
    int GetMemberCount() override { return static_cast<int>(watched.size()); }
    void OnRecVoice() override { m_j.Add("recvoice.on"); }
    void EndRecVoice() override { m_j.Add("recvoice.off"); }
    void OnDemoVoice(std::span<const uint8_t> c, uint32_t) override {
        deskCommand.assign(c.begin(), c.end());
        m_j.Add("demovoice.on");
    }
    void EndDemoVoice(std::span<const uint8_t> c) override {
        deskCommand.assign(c.begin(), c.end());
        m_j.Add("demovoice.off");
    }

private:
    Journal& m_j;
};

class FakeFileWork : public IFileCastWork {
public:
    FakeFileWork(Journal& j, std::vector<uint32_t> recipients)
        : m_j(j), m_recipients(std::move(recipients)) {}
    void Destroy() override { m_j.Add("filecast.destroy"); }
    int OnMemberLogout(uint32_t address) override {
        m_j.Add("filecast.memberlogout " + std::to_string(address));
        return 1;
    }
    void SetOnToast(std::span<const unsigned short, 32> name, int stopAll) override {
        std::string text;
        for (unsigned short unit : name) {
            if (unit == 0) break;
            text.push_back(static_cast<char>(unit));
        }
        m_j.Add("filecast.toast " + text + " " + std::to_string(stopAll));
    }
    void ClearItems() override { m_j.Add("filecast.clear"); }
    void AddItem(std::span<const uint8_t, 16>, const std::string& name, const std::string&,
                 uint64_t size, int count) override {
        m_j.Add("filecast.add " + name + " " + std::to_string(size) + " " + std::to_string(count));
    }
    // Only a recipient is news to the distribution.
    bool OnMemberBack(uint32_t address) override {
        if (std::find(m_recipients.begin(), m_recipients.end(), address) == m_recipients.end())
            return false;
        m_j.Add("filecast.memberback " + std::to_string(address));
        return true;
    }
    void StartCast() override { m_j.Add("filecast.startcast"); }
    void StartCastTo(std::span<const uint32_t> recipients) override {
        m_j.Add("filecast.startcastto " + std::to_string(recipients.size()));
    }
    void StopCast() override { m_j.Add("filecast.stopcast"); }
    bool IsRunning() override { return true; }

private:
    Journal& m_j;
    std::vector<uint32_t> m_recipients;
};

class FakeFileCast : public IFileCastFactory {
public:
    explicit FakeFileCast(Journal& j) : m_j(j) {}
    bool fail = false;
    std::vector<uint32_t> recipients;
    std::unique_ptr<IFileCastWork> CreateFileSender(const FileCastLaunch& launch) override {
        recipients.assign(launch.recipients.begin(), launch.recipients.end());
        m_j.Add(fail ? "filecast.create failed" : "filecast.create");
        if (fail) return nullptr;
        return std::make_unique<FakeFileWork>(m_j, recipients);
    }

private:
    Journal& m_j;
};

class FakeWhiteboard : public IWhiteboardEngine {
public:
    explicit FakeWhiteboard(Journal& j) : m_j(j) {}
    WhiteboardServerParam last;
    int CreateWhiteBoard(const WhiteboardServerParam& p) override {
        last = p;
        m_j.Add("whiteboard.create");
        return 1;
    }
    void DestroyWhiteBoard() override { m_j.Add("whiteboard.destroy"); }
    void RemoveMember(const MemberView&) override {}

private:
    Journal& m_j;
};

class FakeTimer : public IRefreshTimer {
public:
    explicit FakeTimer(Journal& j) : m_j(j) {}
    void StartRefreshTimer() override { m_j.Add("timer2.start"); }
    void StopRefreshTimer() override { m_j.Add("timer2.stop"); }

private:
    Journal& m_j;
};

}  // namespace functions_test
