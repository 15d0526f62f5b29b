// Fixture of the class-function tests: a joined class group session over a recording
// transport, three members (hosts 1 to 3, logged in by the tests that need it), the command
// and member-action logic over recording services, and the class functions over recording
// machinery, on the main loop's virtual clock.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Library/LibTeacherFrame/ClassFunctions.h"
#include "Library/LibTeacherFrame/MemberActions.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tests/LibTeacherFrame/functions/FakeMachinery.h"
#include "tests/LibTeacherFrame/session/SessionFixture.h"

namespace functions_test {

using session_test::Ip;
using session_test::MessCommand;
using session_test::WordOf;

inline constexpr uint64_t kStartBit = 1ull << 63;
inline constexpr uint64_t kStopBit = 1ull << 60;

class FunctionsFixture : public fnd::test::MainLoopTest {
protected:
    FunctionsFixture()
        : group(std::make_unique<RecordingGroupTransport>(sent)),
          commands(group, members, state, services),
          actions(members, commands, state, services),
          screen(journal),
          monitor(journal),
          fileCast(journal),
          whiteboard(journal),
          timer(journal),
          functions(commands, members, state, settings, services, timer) {
        group.SetSessionId(1);
        EXPECT_TRUE(group.JoinSession("10.200.0.254", "225.2.1.1", 5000));
        EXPECT_TRUE(group.Present());
        state.warmUp = SessionState::kWarmUpTicks;
        state.started = true;
        state.localAddress = Ip(254);
        settings.autoCleanHandUp = 0;
        for (int host = 1; host <= 3; ++host) {
            auto m = std::make_unique<tagMEMBERINFO>();
            m->macAddress = session_test::Mac(host);
            m->ipAddress = Ip(host);
            StoreMemberName(m->defaultName, "Student " + std::to_string(host));
            members.Append(std::move(m));
        }
        functions.SetTeacherName("Teacher");
        functions.SetMachinery({&screen, &monitor, &fileCast, &whiteboard});
    }

    void LogIn(int host) {
        members.At(static_cast<size_t>(host - 1)).bLoggedIn = 1;
        ++members.loggedIn;
    }

    // Commands sent on the class group session since the last Clear, with their targets.
    struct Sent {
        uint32_t to = 0;  // 0 = the group
        std::vector<uint32_t> addresses;
        std::vector<uint8_t> command;
    };
    std::vector<Sent> Commands() const {
        std::vector<Sent> out;
        for (const auto& d : sent) {
            GroupMessView view;
            if (ReadGroupMess(d.bytes, view) != MessParse::kOk) continue;
            Sent s;
            s.to = d.to;
            for (uint32_t i = 0; i < view.count; ++i) {
                uint32_t a = 0;
                std::memcpy(&a, view.addresses.data() + 4 * i, 4);
                s.addresses.push_back(a);
            }
            s.command.assign(view.message.begin(), view.message.end());
            out.push_back(std::move(s));
        }
        return out;
    }
    std::vector<uint64_t> Words() const {
        std::vector<uint64_t> words;
        for (const auto& s : Commands()) words.push_back(WordOf(s.command));
        return words;
    }
    // Events 37/38 and 40/41 as "37:n" texts.
    std::vector<std::string> FunctionEvents() const {
        std::vector<std::string> out;
        for (const auto& e : services.events) {
            std::string text = std::to_string(e.id);
            if (e.payload.size() == 4) text += ":" + std::to_string(e.payload[0]);
            out.push_back(text);
        }
        return out;
    }
    void ClearAll() {
        sent.clear();
        services.Clear();
        journal.Clear();
    }

    std::vector<SentDatagram> sent;
    CQueuedGroupMember group;
    MemberList members;
    SessionState state;
    TeacherCoreSettings settings;
    RecordingServices services;
    CommandSender commands;
    MemberActions actions;
    Journal journal;
    FakeScreen screen;
    FakeMonitor monitor;
    FakeFileCast fileCast;
    FakeWhiteboard whiteboard;
    FakeTimer timer;
    ClassFunctions functions;
};

}  // namespace functions_test
