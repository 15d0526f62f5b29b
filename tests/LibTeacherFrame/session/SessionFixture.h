// Fixture of the member and command tests: a joined, present class group session over a
// recording transport, three class members (none logged in), the shared state past its
// warm-up, and the command and member-action logic over recording services.
#pragma once

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibTeacherFrame/CommandSender.h"
#include "Library/LibTeacherFrame/MemberActions.h"
#include "tests/LibTeacherFrame/session/RecordingGroupTransport.h"
#include "tests/LibTeacherFrame/session/RecordingServices.h"

namespace session_test {

inline uint32_t Ip(int host) { return inet_addr(("10.200.0." + std::to_string(host)).c_str()); }

inline std::array<uint8_t, 6> Mac(int host) {
    return {0x02, 0x00, 0x00, 0x00, 0x00, static_cast<uint8_t>(host)};
}

inline std::vector<uint8_t> Command(uint64_t word, uint32_t length = 13,
                                    std::vector<uint8_t> payload = {}) {
    std::vector<uint8_t> bytes(std::max<size_t>(length, 12 + payload.size()));
    CByteWriter writer(bytes);
    writer.WriteU32(length);
    writer.WriteU32(static_cast<uint32_t>(word));
    writer.WriteU32(static_cast<uint32_t>(word >> 32));
    writer.WriteBytes(payload.data(), payload.size());
    return bytes;
}

inline uint64_t WordOf(std::span<const uint8_t> command) { return ReadCommandHead(command).word; }

// The tagCOMMANDPACKET inside a sent "MESS" datagram.
inline std::vector<uint8_t> MessCommand(const SentDatagram& sent) {
    GroupMessView view;
    if (ReadGroupMess(sent.bytes, view) != MessParse::kOk) return {};
    return {view.message.begin(), view.message.end()};
}

class SessionFixture : public ::testing::Test {
protected:
    SessionFixture()
        : group(std::make_unique<RecordingGroupTransport>(sent)),
          commands(group, members, state, services),
          actions(members, commands, state, services) {
        group.SetSessionId(1);
        EXPECT_TRUE(group.JoinSession("10.200.0.254", "225.2.1.1", 5000));
        EXPECT_TRUE(group.Present());
        state.warmUp = SessionState::kWarmUpTicks;
        state.started = true;
        for (int host = 1; host <= 3; ++host) {
            auto m = std::make_unique<tagMEMBERINFO>();
            m->macAddress = Mac(host);
            StoreMemberName(m->defaultName, "Student " + std::to_string(host));
            members.Append(std::move(m));
        }
    }

    tagMEMBERINFO StudentRecord(int host, const std::string& name) const {
        tagMEMBERINFO r;
        r.ipAddress = Ip(host);
        r.macAddress = Mac(host);
        StoreMemberName(r.defaultName, name);
        StoreMemberName(r.computerName, "pc" + std::to_string(host));
        r.platForm = 3;
        return r;
    }

    _ACTION_ITEM Action(int32_t kind, uint32_t from, std::span<const uint8_t> data = {},
                        uint32_t timeMs = 0) const {
        _ACTION_ITEM item;
        item.kind = kind;
        item.address = from;
        item.sessionId = 1;
        item.timeMs = timeMs;
        item.length = static_cast<uint32_t>(std::min(data.size(), item.data.size()));
        std::copy_n(data.begin(), item.length, item.data.begin());
        return item;
    }

    void LogIn(int host, const std::string& name) {
        const auto bytes = WriteMemberInfo(StudentRecord(host, name));
        actions.ProcessMemberAction(Action(kActionLogin, Ip(host), bytes));
    }

    // A student state report: word, battery, policy sequences.
    std::vector<uint8_t> Report(uint64_t word, uint32_t battery = 0,
                                std::array<uint32_t, 4> sequences = {}, size_t size = 48) const {
        std::vector<uint8_t> bytes(52);
        CByteWriter writer(bytes);
        writer.WriteU32(0);
        writer.WriteU32(static_cast<uint32_t>(word));
        writer.WriteU32(static_cast<uint32_t>(word >> 32));
        writer.WriteZeros(12);
        writer.WriteU32(battery);
        writer.WriteZeros(4);
        for (uint32_t s : sequences) writer.WriteU32(s);
        bytes.resize(size);
        return bytes;
    }

    std::vector<SentDatagram> sent;
    CQueuedGroupMember group;
    MemberList members;
    SessionState state;
    RecordingServices services;
    CommandSender commands;
    MemberActions actions;
};

}  // namespace session_test
