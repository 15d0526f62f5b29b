// The box list fed with announcements, probe answers and ageing passes directly: no
// sockets, no threads, no waiting.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/LibCloud/CloudTestSupport.h"

namespace {

using namespace cloudtest;

class BoxList : public ::testing::Test {
protected:
    void SetUp() override { CloudProcess::ResetLoginTextsForTesting(); }
    void TearDown() override { CloudProcess::ResetLoginTextsForTesting(); }

    // Remembers logins for the given boxes in the folder's store.
    void RememberLogins(const std::vector<std::string>& hwids) {
        CloudProcess process(&m_ignored, m_folder.path(), m_folder.path());
        for (const std::string& hwid : hwids)
            process.LoginSucc("teacher1", hwid, "pw", LoginMemory::WithPassword);
        CloudProcess::ResetLoginTextsForTesting();
    }
    void Age(CloudProcess& process, int passes) {
        for (int i = 0; i < passes; ++i) process.AgeOnce();
    }

    TempFolder m_folder;
    RecordingNetwork m_events;
    RecordingNetwork m_ignored;
};

TEST_F(BoxList, NewBoxesRaiseFoundEventsByWhatTheStoreKnows) {
    RememberLogins({"H1", "H2"});
    CloudProcess process(&m_events, m_folder.path(), m_folder.path());
    EXPECT_EQ(process.ProcessPacket(Json(MakeBox("H1"))), 1);
    EXPECT_EQ(process.ProcessPacket(Json(MakeBox("H2"))), 1);
    EXPECT_EQ(process.ProcessPacket(Json(MakeBox("H3"))), 1);
    const std::vector<Event> events = m_events.Take();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].code, NOTIFY_AP_ONLY_KNOWN);
    EXPECT_EQ(events[0].box.m_strAccountName, "teacher1");
    EXPECT_EQ(events[0].box.m_strPassword, "pw");
    EXPECT_EQ(events[1].code, NOTIFY_AP_FOUND);
    EXPECT_EQ(events[2].code, NOTIFY_AP_UNRECOGNISED);
    EXPECT_TRUE(events[2].box.m_strAccountName.empty());
    ASSERT_EQ(process.GetAPList().size(), 3u);
    EXPECT_EQ(process.GetAPList()[2].m_strHWID, "H3");
}

TEST_F(BoxList, KnownBoxUpdatesOnlyItsCountSmbAndNamedTexts) {
    CloudProcess process(&m_events, m_folder.path(), m_folder.path());
    CloudBoxState box = MakeBox("H1");
    process.ProcessPacket(Json(box));
    m_events.Take();
    Age(process, 3);

    box.sambaState = "1,0";
    box.ipList = {"10.9.9.9:255.0.0.0"};
    box.macList = {"ff"};
    EXPECT_EQ(process.ProcessPacket(Json(box)), 0);
    EXPECT_TRUE(m_events.Take().empty());
    AP_Entity_Struct listed = process.GetAPList().at(0);
    EXPECT_EQ(listed.m_nTimestamp, 0);
    EXPECT_EQ(listed.m_strSmbStatus, "1,0");
    EXPECT_EQ(listed.m_strIp, "192.168.1.9");  // addresses never change by announcement
    EXPECT_EQ(listed.m_listMac, std::vector<std::string>{"02:00:00:00:00:01"});

    box.description = "moved";
    EXPECT_EQ(process.ProcessPacket(Json(box)), 0);
    const std::vector<Event> events = m_events.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, NOTIFY_AP_CHANGED);
    EXPECT_EQ(events[0].box.m_strDescription, "moved");
    EXPECT_EQ(events[0].box.m_strIp, "10.9.9.9");  // the announcement's own record
    EXPECT_EQ(process.GetAPList().at(0).m_strDescription, "moved");
}

TEST_F(BoxList, SilentBoxAsksForOneProbeAtFiveSeconds) {
    CloudProcess process(&m_events, m_folder.path(), m_folder.path());
    process.ProcessPacket(Json(MakeBox("H1")));
    m_events.Take();
    Age(process, 4);
    EXPECT_TRUE(m_events.Take().empty());
    Age(process, 1);
    std::vector<Event> events = m_events.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, NOTIFY_PROBE_REQUEST);
    EXPECT_EQ(events[0].box.m_strHWID, "H1");
    EXPECT_EQ(events[0].box.m_nTimestamp, 5);
    Age(process, 10);
    EXPECT_TRUE(m_events.Take().empty());

    process.ProcessPacket(Json(MakeBox("H1")));  // heard again, then silent again
    Age(process, 5);
    EXPECT_EQ(m_events.TakeCodes(), std::vector<int>{NOTIFY_PROBE_REQUEST});
}

TEST_F(BoxList, FailedProbeRemovesSilentBoxesAndMarksTheNextFound) {
    CloudProcess process(&m_events, m_folder.path(), m_folder.path());
    process.ProcessPacket(Json(MakeBox("H1")));
    Age(process, 1);
    process.ProcessPacket(Json(MakeBox("H2")));
    Age(process, 4);  // H1 silent 5 s, H2 4 s
    m_events.Take();

    process.ProcessLumoraPacket(Json(MakeBox("H2")).c_str());  // a listed box answers
    EXPECT_TRUE(m_events.Take().empty());
    EXPECT_EQ(process.GetAPList().size(), 2u);

    process.ProcessLumoraPacket(nullptr);
    std::vector<Event> events = m_events.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, NOTIFY_AP_REMOVED);
    EXPECT_EQ(events[0].box, [] {
        AP_Entity_Struct r;
        r.m_strHWID = "H1";
        return r;
    }());
    ASSERT_EQ(process.GetAPList().size(), 1u);
    EXPECT_EQ(process.GetAPList()[0].m_strHWID, "H2");

    process.ProcessPacket(Json(MakeBox("H9")));  // unknown, but counts as found after a probe
    EXPECT_EQ(m_events.TakeCodes(), std::vector<int>{NOTIFY_AP_FOUND});
    process.ProcessPacket(Json(MakeBox("H8")));
    EXPECT_EQ(m_events.TakeCodes(), std::vector<int>{NOTIFY_AP_UNRECOGNISED});
}

TEST_F(BoxList, UnacceptedProbeAnswerAlsoRemovesSilentBoxes) {
    CloudProcess process(&m_events, m_folder.path(), m_folder.path());
    process.ProcessPacket(Json(MakeBox("H1")));
    Age(process, 5);
    m_events.Take();
    process.ProcessLumoraPacket(R"({"hwid":["H1"]})");
    EXPECT_EQ(m_events.TakeCodes(), std::vector<int>{NOTIFY_AP_REMOVED});
    EXPECT_TRUE(process.GetAPList().empty());
}

TEST_F(BoxList, ClearEmptiesAtTheNextPassWithoutEvents) {
    CloudProcess process(&m_events, m_folder.path(), m_folder.path());
    process.ProcessPacket(Json(MakeBox("H1")));
    m_events.Take();
    process.clearAPList();
    Age(process, 1);
    EXPECT_TRUE(process.GetAPList().empty());
    EXPECT_TRUE(m_events.Take().empty());
    EXPECT_EQ(process.ProcessPacket(Json(MakeBox("H1"))), 1);
    EXPECT_EQ(m_events.TakeCodes(), std::vector<int>{NOTIFY_AP_UNRECOGNISED});
}

TEST_F(BoxList, IgnoredAnnouncementChangesNothing) {
    CloudProcess process(&m_events, m_folder.path(), m_folder.path());
    process.ProcessPacket(Json(MakeBox("H1")));
    m_events.Take();
    EXPECT_EQ(process.ProcessPacket(R"({"hwid":"H1","hostname":["x"],"mode":"new"})"), 1);
    EXPECT_EQ(process.ProcessPacket("not json"), 1);
    EXPECT_TRUE(m_events.Take().empty());
    EXPECT_EQ(process.GetAPList().at(0).m_strHostName, "host-H1");
    EXPECT_EQ(process.IgnoredAnnouncements(), 2u);
}

TEST_F(BoxList, DatagramsAreUnpackedOrCountedAsDrops) {
    CloudProcess process(&m_events, m_folder.path(), m_folder.path());
    std::vector<uint8_t> datagram = WriteAnnouncementDatagram(Json(MakeBox("H1")));
    process.ProcessBroadcastPacket(datagram);
    std::vector<uint8_t> claimsMore = datagram;
    claimsMore[7] = static_cast<uint8_t>(claimsMore[7] + 1);
    process.ProcessBroadcastPacket(claimsMore);
    std::swap(datagram[0], datagram[3]);
    process.ProcessBroadcastPacket(datagram);
    process.ProcessBroadcastPacket(std::span<const uint8_t>(datagram.data(), 3));
    // Under the receiver's 1,024 bytes and deeper than any reader should follow.
    const std::vector<uint8_t> deep = WriteAnnouncementDatagram(std::string(1001, '['));
    ASSERT_LE(deep.size(), cloud::kAnnounceReadBytes);
    process.ProcessBroadcastPacket(deep);
    EXPECT_EQ(process.IgnoredAnnouncements(), 1u);
    EXPECT_EQ(process.GetAPList().size(), 1u);
    EXPECT_EQ(process.DropCount(AnnouncementDrop::LengthTooLarge), 1u);
    EXPECT_EQ(process.DropCount(AnnouncementDrop::BadMagic), 1u);
    EXPECT_EQ(process.DropCount(AnnouncementDrop::TooShort), 1u);
}

// Events 4 and 5: each announcement is compared with the box of the last login.
struct LoginCase {
    const char* name;
    bool login;             // log into box L first
    std::string loginMode;  // L's mode at login
    CloudBoxState announced;
    std::vector<int> expected;  // events before the found/changed event
};

TEST_F(BoxList, AnnouncementsAreComparedWithTheLoggedInBox) {
    CloudBoxState loggedInSameMode = MakeBox("L", "192.168.1.1", "routed-AP");
    CloudBoxState loggedInNetOff = loggedInSameMode;
    loggedInNetOff.netMgnt = "0";
    const std::vector<LoginCase> cases = {
        {"same_box_same_mode", true, "routed-AP", loggedInSameMode, {NOTIFY_SMB_STATUS}},
        {"same_box_net_management_off",
         true,
         "routed-AP",
         loggedInNetOff,
         {NOTIFY_LOGIN_AP_CHANGED}},
        {"routed_login_other_box_same_segment",
         true,
         "routed-AP",
         MakeBox("X", "192.168.1.50", "bridge"),
         {NOTIFY_LOGIN_AP_CHANGED}},
        {"routed_other_box_same_segment",
         true,
         "bridge",
         MakeBox("X", "192.168.1.50", "routed-AP"),
         {NOTIFY_LOGIN_AP_CHANGED}},
        {"routed_login_other_segment", true, "routed-AP", MakeBox("X", "10.0.0.50", "bridge"), {}},
        {"neither_routed", true, "bridge", MakeBox("X", "192.168.1.50", "bridge"), {}},
        {"bad_address", true, "routed-AP", MakeBox("X", "300.1.1.1", "bridge"), {}},
        {"before_any_login", false, "", MakeBox("L", "192.168.1.1", "routed-AP"), {}},
    };
    for (const LoginCase& c : cases) {
        CloudProcess::ResetLoginTextsForTesting();
        TempFolder folder;
        CloudProcess process(&m_events, folder.path(), folder.path());
        if (c.login) {
            process.ProcessPacket(Json(MakeBox("L", "192.168.1.1", c.loginMode)));
            process.LoginSucc("teacher1", "L", "pw", LoginMemory::WithPassword);
        }
        m_events.Take();
        process.ProcessPacket(Json(c.announced));
        std::vector<int> codes = m_events.TakeCodes();
        if (!codes.empty() && codes.back() != NOTIFY_SMB_STATUS &&
            codes.back() != NOTIFY_LOGIN_AP_CHANGED) {
            codes.pop_back();  // the found or changed event that follows
        }
        EXPECT_EQ(codes, c.expected) << c.name;
    }
}

TEST_F(BoxList, SmbStatusEventCarriesTheStatusText) {
    CloudProcess process(&m_events, m_folder.path(), m_folder.path());
    CloudBoxState box = MakeBox("L");
    box.sambaState = "1,0";
    process.ProcessPacket(Json(box));
    process.LoginSucc("teacher1", "L", "pw", LoginMemory::WithPassword);
    std::vector<Event> events = m_events.Take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].code, NOTIFY_SMB_STATUS);
    EXPECT_EQ(events[1].text, "0");
    box.smbMgnt = "0";
    process.ProcessPacket(Json(box));
    events = m_events.Take();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].text, "-2");
}

// Announcements, probe answers, ageing, reads, clears and logins at once: the list lock
// must serialise them (run under the sanitizer builds).
TEST_F(BoxList, ConcurrentFeedersKeepTheListConsistent) {
    CloudProcess process(&m_events, m_folder.path(), m_folder.path());
    std::atomic<bool> go{false};
    auto feeder = [&](int seed) {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < 300; ++i) {
            process.ProcessPacket(Json(MakeBox("H" + std::to_string((i + seed) % 7))));
            if (i % 50 == 0) process.ProcessLumoraPacket(nullptr);
        }
    };
    std::thread a(feeder, 0), b(feeder, 3);
    std::thread ager([&] {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < 300; ++i) {
            process.AgeOnce();
            if (i % 40 == 0) process.clearAPList();
        }
    });
    go = true;
    for (int i = 0; i < 100; ++i) {
        for (const AP_Entity_Struct& box : process.GetAPList()) EXPECT_FALSE(box.m_strHWID.empty());
        if (i % 20 == 0)
            process.LoginSucc("t", "H" + std::to_string(i % 7), "pw", LoginMemory::WithPassword);
    }
    a.join();
    b.join();
    ager.join();
    std::vector<AP_Entity_Struct> list = process.GetAPList();
    EXPECT_LE(list.size(), 7u);
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = i + 1; j < list.size(); ++j)
            EXPECT_NE(list[i].m_strHWID, list[j].m_strHWID);
    }
}

}  // namespace
