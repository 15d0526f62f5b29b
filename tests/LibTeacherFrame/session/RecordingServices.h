// A recording ISessionServices for unit tests: every call becomes one line of text, every
// event keeps its id and bytes, and every acknowledged command its addresses and bytes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Library/LibFrameServices/SessionServices.h"

struct RaisedEvent {
    int id = 0;
    std::vector<uint8_t> payload;
};

struct ReliableSend {
    std::vector<uint32_t> addresses;
    std::vector<uint8_t> command;
};

class RecordingServices : public ISessionServices {
public:
    std::vector<RaisedEvent> events;
    std::vector<ReliableSend> reliable;
    std::vector<std::string> calls;
    bool teacherFinder = true;

    std::vector<int> EventIds() const {
        std::vector<int> ids;
        for (const auto& e : events) ids.push_back(e.id);
        return ids;
    }
    void Clear() {
        events.clear();
        reliable.clear();
        calls.clear();
    }

    void RaiseEvent(int id, std::span<const uint8_t> p) override {
        events.push_back({id, {p.begin(), p.end()}});
    }
    bool SendReliable(std::span<const uint32_t> a, std::span<const uint8_t> c) override {
        reliable.push_back({{a.begin(), a.end()}, {c.begin(), c.end()}});
        return true;
    }
    bool HasTeacherFinder() override { return teacherFinder; }
    void RejectConnect(uint32_t address, uint32_t code) override { Call("reject", address, code); }
    void NamesAddClient(const tagMEMBERINFO& m) override { Call("names.add", m.ipAddress); }
    void NamesRemoveClient(const tagMEMBERINFO& m) override { Call("names.remove", m.ipAddress); }
    void NamesLogin(const tagMEMBERINFO& m) override { Call("names.login", m.ipAddress); }
    void NamesLogout(const tagMEMBERINFO& m) override { Call("names.logout", m.ipAddress); }
    void NamesSetClientName(const tagMEMBERINFO& m) override { Call("names.set", m.ipAddress); }
    void NamesNameChanged(const tagMEMBERINFO& m) override { Call("names.changed", m.ipAddress); }
    void NamesNameConflicted(const tagMEMBERINFO& m) override {
        Call("names.conflict", m.ipAddress);
    }
    void StudentLoggedIn(uint32_t a) override { Call("students.in", a); }
    void StudentLoggedOut(uint32_t a) override { Call("students.out", a); }
    void StopThumbnailStream(uint32_t a) override { Call("thumbnail.stop", a); }
    void SaveClassModel() override { calls.push_back("classmodel.save"); }
    void StopAllFunctions() override { calls.push_back("functions.stopall"); }
    void MonitorMemberConnected(uint32_t a) override { Call("monitor.connected", a); }
    void MonitorMemberDisconnected(uint32_t a) override { Call("monitor.disconnected", a); }
    void MonitorSyncMember(uint32_t a) override { Call("monitor.sync", a); }
    void RequestFullScreen() override { calls.push_back("capture.fullscreen"); }
    void OtherTeacherOnChannel(uint32_t a) override { Call("otherteacher", a); }
    void StopFunction(int32_t function, uint32_t a) override { Call("function.stop", a, function); }
    void DemoSourceBack(uint32_t a) override { Call("demo.back", a); }
    void FileSenderMemberLeft(uint32_t a) override { Call("filesender.left", a); }
    bool FileSenderMemberBack(uint32_t a) override {
        Call("filesender.back", a);
        return false;
    }
    void FileSenderToast(const MemberName&, int stopAll) override {
        calls.push_back("filesender.toast " + std::to_string(stopAll));
    }

private:
    void Call(const char* what, uint32_t a, int64_t b = -1) {
        char text[96];
        if (b < 0)
            std::snprintf(text, sizeof text, "%s %08x", what, a);
        else
            std::snprintf(text, sizeof text, "%s %08x %lld", what, a, static_cast<long long>(b));
        calls.push_back(text);
    }
};
