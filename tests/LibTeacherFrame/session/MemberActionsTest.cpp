#include <cstdio>
#include <string>
#include <vector>

#include "Library/LibFrameServices/FunctionRecords.h"
#include "tests/LibTeacherFrame/session/SessionFixture.h"

namespace session_test {
namespace {

using ::testing::ElementsAre;

class MemberActionsTest : public SessionFixture {};

TEST_F(MemberActionsTest, KnownStudentLogsInIsGreetedAndReloginKeepsTheCount) {
    state.mediaPort = 4806;
    LogIn(1, "Anna");
    const tagMEMBERINFO& m = *members.FindMember(Mac(1).data());
    EXPECT_EQ(m.bLoggedIn, 1u);
    EXPECT_EQ(m.ipAddress, Ip(1));
    EXPECT_EQ(MemberNameToUtf8(m.defaultName), "Anna");
    EXPECT_EQ(members.loggedIn, 1);
    EXPECT_THAT(services.EventIds(), ElementsAre(kEvMemberLogin, kEvMemberListChanged));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, Ip(1));
    const auto greeting = MessCommand(sent[0]);
    ASSERT_EQ(greeting.size(), 27u);
    EXPECT_EQ(WordOf(greeting), cmdword::kGreeting);
    EXPECT_EQ(greeting[16] | greeting[17] << 8, 4806);

    services.Clear();
    sent.clear();
    LogIn(1, "Anna");
    EXPECT_EQ(members.loggedIn, 1);
    EXPECT_THAT(services.EventIds(), ElementsAre(kEvMemberRelogin, kEvMemberListChanged));
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::count_if(services.calls.begin(), services.calls.end(),
                            [](const std::string& c) { return c.rfind("thumbnail.stop", 0) == 0; }),
              1);
}

TEST_F(MemberActionsTest, StrangersAreRejectedOrAskToConnect) {
    LogIn(1, "Student 1");
    services.Clear();
    struct Case {
        const char* name;
        tagMEMBERINFO record;
        std::string expectedCall;
        int expectedEvent;
    };
    tagMEMBERINFO sameName = StudentRecord(9, "Student 2");
    tagMEMBERINFO takenAddress = StudentRecord(1, "Somebody");
    takenAddress.macAddress = Mac(8);
    tagMEMBERINFO fresh = StudentRecord(7, "Newcomer");
    char refused[32], nameInUse[32];
    std::snprintf(refused, sizeof refused, "reject %08x 0", Ip(1));
    std::snprintf(nameInUse, sizeof nameInUse, "reject %08x 1", Ip(9));
    const Case cases[] = {{"display name in use", sameName, nameInUse, -1},
                          {"address of a logged-in member", takenAddress, refused, -1},
                          {"connection request", fresh, "", kEvConnectRequest}};
    for (const Case& c : cases) {
        services.Clear();
        const auto bytes = WriteMemberInfo(c.record);
        actions.ProcessMemberAction(Action(kActionLogin, c.record.ipAddress, bytes));
        if (!c.expectedCall.empty()) {
            EXPECT_THAT(services.calls, ElementsAre(c.expectedCall)) << c.name;
        }
        if (c.expectedEvent >= 0) {
            ASSERT_EQ(services.events.size(), 1u) << c.name;
            EXPECT_EQ(services.events[0].id, c.expectedEvent);
            EXPECT_EQ(services.events[0].payload.size(), kMemberInfoSize);
        }
    }
}

TEST_F(MemberActionsTest, RecordClaimingAnotherAddressIsNotTrusted) {
    tagMEMBERINFO record = StudentRecord(1, "Student 1");
    const auto bytes = WriteMemberInfo(record);
    actions.ProcessMemberAction(Action(kActionLogin, Ip(5), bytes));  // sent from .5
    EXPECT_EQ(members.loggedIn, 0);
    EXPECT_TRUE(services.events.empty());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(actions.Drops().loginAddressMismatch, 1u);
    actions.ProcessMemberAction(Action(kActionLogin, Ip(1), std::span(bytes).first(100)));
    EXPECT_EQ(actions.Drops().shortRecord, 1u);
}

TEST_F(MemberActionsTest, StateReportsDriveBatteryHandsAndPolicies) {
    LogIn(1, "Student 1");
    tagMEMBERINFO& m = *members.FindMember(Mac(1).data());
    m.webPolicySequence = 4;
    services.Clear();
    sent.clear();
    actions.ProcessMemberAction(Action(kActionAnnounce, Ip(1), Report(0, 0xA0000, {0, 4, 0, 0})));
    actions.ProcessMemberAction(Action(kActionAnnounce, Ip(1), Report(0, 0xA0000, {0, 4, 0, 0})));
    EXPECT_THAT(services.EventIds(), ElementsAre(kEvBattery));
    EXPECT_TRUE(sent.empty());  // sequences equal: no policy reply

    services.Clear();
    actions.ProcessMemberAction(
        Action(kActionAnnounce, Ip(1), Report(cmdword::kHandUp, 0x50000, {0, 5, 0, 0})));
    EXPECT_THAT(services.EventIds(),
                ElementsAre(kEvLowBattery, kEvBattery, kEvHandUp, kEvMemberStateChanged));
    ASSERT_EQ(sent.size(), 1u);
    const auto reply = MessCommand(sent[0]);
    EXPECT_EQ(reply.size(), 865u);
    EXPECT_EQ(WordOf(reply), cmdword::kTeacherReply);
    EXPECT_EQ(reply[12], 23);
    EXPECT_EQ(reply[20], 4);  // the teacher's web sequence

    actions.ProcessMemberAction(
        Action(kActionAnnounce, Ip(1), Report(cmdword::kCarriesValue | (0x3Cull << 44), 0x50000)));
    EXPECT_EQ((m.nState >> 44) & 0xFF, 0x3Cu);
    EXPECT_EQ(m.nState & cmdword::kHandUp, 0u);
    actions.ProcessMemberAction(Action(kActionAnnounce, Ip(1), Report(0, 0x50000)));
    EXPECT_EQ((m.nState >> 44) & 0xFF, 0u);
}

TEST_F(MemberActionsTest, MessagesFromStudents) {
    LogIn(1, "Student 1");
    services.Clear();
    std::vector<uint8_t> chat(4, 0);
    for (char ch : std::string("hi")) chat.insert(chat.end(), {static_cast<uint8_t>(ch), 0});
    actions.ProcessMemberAction(Action(
        kActionMessage, Ip(1), Command(0x800, static_cast<uint32_t>(12 + chat.size()), chat)));
    ASSERT_EQ(services.events.size(), 1u);
    EXPECT_EQ(services.events[0].id, kEvChatMessage);
    ASSERT_EQ(services.events[0].payload.size(), 964u);
    EXPECT_EQ(services.events[0].payload[0], 'S');
    EXPECT_EQ(services.events[0].payload[64], 'h');
    // The sender's address follows the text, so the panel needs no name to find the student.
    uint32_t sender = 0;
    CByteReader(std::span(services.events[0].payload).subspan(960)).ReadU32(sender);
    EXPECT_EQ(sender, Ip(1));

    services.Clear();
    const auto handUp = Command(cmdword::kHandUp);
    actions.ProcessMemberAction(Action(kActionMessage, Ip(1), handUp));
    actions.ProcessMemberAction(Action(kActionMessage, Ip(1), handUp));  // already up
    actions.ProcessMemberAction(
        Action(kActionMessage, Ip(1), Command(cmdword::kHandUp | cmdword::kStop)));
    EXPECT_THAT(services.EventIds(),
                ElementsAre(kEvHandUp, kEvMemberStateChanged, kEvHandDown, kEvMemberStateChanged));

    services.Clear();
    actions.ProcessMemberAction(Action(kActionMessage, Ip(6), handUp));  // not a member
    // A length field beyond the datagram reads only the bytes received.
    actions.ProcessMemberAction(
        Action(kActionMessage, Ip(1), Command(0x800, 900, {0, 0, 0, 0, 'x', 0})));
    ASSERT_EQ(services.events.size(), 1u);
    EXPECT_EQ(services.events[0].payload[64], 'x');
}

// A student re-sends its last report on its own clock: one sent before the hand message but
// after the hand changed carries the old hand and must not undo the message. Reports alone
// still move the hand, and one that keeps contradicting it wins once it cannot be stale.
TEST_F(MemberActionsTest, HandFollowsTheStudentNotItsStaleReports) {
    enum Step { kReportDown, kReportUp, kMessageUp, kMessageDown };
    struct Case {
        const char* name;
        std::vector<std::pair<Step, uint32_t>> steps;  // with the session clock in ms
        std::vector<int> events;
        bool upAtEnd;
    } const cases[] = {
        {"stale report behind the raise",
         {{kReportDown, 0}, {kMessageUp, 1000}, {kReportDown, 1010}, {kReportUp, 1020}},
         {kEvHandUp},
         true},
        {"stale report behind the lowering",
         {{kReportUp, 0}, {kMessageDown, 1000}, {kReportUp, 1010}, {kReportDown, 1020}},
         {kEvHandUp, kEvHandDown},
         false},
        {"reports alone",
         {{kReportUp, 0}, {kReportUp, 1500}, {kReportDown, 3000}},
         {kEvHandUp, kEvHandDown},
         false},
        {"lowering lost, reports keep saying down",
         {{kReportDown, 0},
          {kMessageUp, 1000},
          {kReportDown, 2000},
          {kReportDown, 1000 + MemberActions::kStaleReportMs}},
         {kEvHandUp, kEvHandDown},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogIn(1, "Student 1");
        services.Clear();
        for (const auto& [step, ms] : c.steps) {
            const bool up = step == kReportUp || step == kMessageUp;
            const bool message = step == kMessageUp || step == kMessageDown;
            const auto data = message ? Command(cmdword::kHandUp | (up ? 0 : cmdword::kStop))
                                      : Report(up ? cmdword::kHandUp : 0);
            actions.ProcessMemberAction(
                Action(message ? kActionMessage : kActionAnnounce, Ip(1), data, ms));
        }
        std::vector<int> hands;
        for (int id : services.EventIds())
            if (id == kEvHandUp || id == kEvHandDown) hands.push_back(id);
        EXPECT_EQ(hands, c.events);
        EXPECT_EQ((members.FindMemberByIp(Ip(1))->nState & cmdword::kHandUp) != 0, c.upAtEnd);
        actions.ProcessMemberAction(Action(kActionLogout, Ip(1)));
    }
}

TEST_F(MemberActionsTest, RegistrationAnswerIsCheckedAndRepliedReliably) {
    LogIn(1, "Student 1");
    RegistrationEntry self;
    self.mac = Mac(1);
    RegistrationEntry other;
    other.mac = Mac(2);
    other.registered = true;
    other.userName = "Taken";
    actions.SetRegistrationList({self, other});
    std::vector<uint8_t> params(132, 0);
    params[0] = 1;  // student name required
    actions.StartGetNames({}, params);
    EXPECT_EQ(state.function, SessionState::kFunctionRegister);
    services.Clear();

    auto answer = [&](const std::string& name) {
        std::vector<uint8_t> setName(193, 0);
        for (size_t i = 0; i < name.size(); ++i) setName[2 * i] = static_cast<uint8_t>(name[i]);
        actions.ProcessMemberAction(
            Action(kActionMessage, Ip(1), Command(cmdword::kHandUp, 205, setName)));
        return services.reliable.back().command[16];
    };
    EXPECT_EQ(answer("  "), 1);     // required but empty after trimming
    EXPECT_EQ(answer("Taken"), 1);  // duplicated
    EXPECT_EQ(answer(" Carla "), 0);
    EXPECT_EQ(MemberNameToUtf8(members.FindMember(Mac(1).data())->defaultName), "Carla");
    EXPECT_EQ(services.events.back().id, kEvRegisterSubmit);
    EXPECT_EQ(services.reliable.back().addresses, std::vector<uint32_t>{Ip(1)});
}

// The name a student answers with goes to the class unit for unit, only the spaces around it
// dropped: a mark in its 32nd unit or a lone surrogate stays, so it reads as it was sent.
TEST_F(MemberActionsTest, ARollCallNameGoesToTheClassWhole) {
    LogIn(1, "Student 1");
    RegistrationEntry self;
    self.mac = Mac(1);
    actions.SetRegistrationList({self});
    actions.StartGetNames({}, std::vector<uint8_t>(132, 0));
    const struct {
        std::u16string sent;
        std::u16string kept;
    } cases[] = {
        {std::u16string(31, u'M') + u"\u202E", std::u16string(31, u'M') + u"\u202E"},
        {u"  Ann\xD800"
         u"a ",
         u"Ann\xD800"
         u"a"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> setName(193, 0);
        for (size_t i = 0; i < c.sent.size(); ++i) {
            setName[2 * i] = static_cast<uint8_t>(c.sent[i]);
            setName[2 * i + 1] = static_cast<uint8_t>(c.sent[i] >> 8);
        }
        actions.ProcessMemberAction(
            Action(kActionMessage, Ip(1), Command(cmdword::kHandUp, 205, setName)));
        const tagMEMBERINFO& member = *members.FindMember(Mac(1).data());
        MemberName kept{};
        std::copy(c.kept.begin(), c.kept.end(), kept.begin());
        EXPECT_EQ(member.defaultName, kept) << MemberNameToUtf8(kept);
        EXPECT_EQ(member.userName, kept) << MemberNameToUtf8(kept);
    }
}

// Names the teacher would read alike, by Unicode's confusable skeleton: a student who joins or
// renames with the second while the first is in the class is refused as a name in use.
struct NamePair {
    const char* label;
    std::u16string first;
    std::u16string second;
};
const NamePair kLookAlike[] = {
    {"selector in a Chinese name", u"\u738B\u5C0F\u660E", u"\u738B\uFE00\u5C0F\u660E"},
    {"text selector", u"\u738B\u5C0F\u660E", u"\u738B\uFE0E\u5C0F\u660E"},
    {"ideographic selector", u"\u738B\u5C0F\u660E", u"\u738B\U000E0100\u5C0F\u660E"},
    {"joiner between joined letters", u"\u0628\u0628\u0628", u"\u0628\u200D\u0628\u0628"},
    {"selector after a symbol", u"\u2116A", u"\u2116\uFE00A"},
    {"Cyrillic letters", u"Anna", u"\u0410nn\u0430"},
    {"Greek letters", u"Zoe", u"\u0396\u03BFe"},
    {"a trailing mark", u"Anna", u"Anna\u200F"},
    {"the typed stand-in of a mark", u"Anna\u200F", u"Anna\u27E6U+200F\u27E7"},
    {"the mark of a typed stand-in", u"Anna\u27E6U+200F\u27E7", u"Anna\u200F"},
};
// Names drawn apart: both are admitted.
const NamePair kApart[] = {
    {"one character apart", u"\u738B\u5C0F\u660E", u"\u738B\u5C0F\u540D"},
    {"Anna and Anne", u"Anna", u"Anne"},
    {"a diaeresis", u"Zo\u00EB", u"Zoe"},
};

MemberName NameOf(std::u16string_view text) {
    MemberName name{};
    std::copy(text.begin(), text.end(), name.begin());
    return name;
}

class LookAlikeNamesTest : public MemberActionsTest {
protected:
    // Student 1 is in the class as `name`, logged in.
    void FirstIs(const std::u16string& name) {
        LogIn(1, "Student 1");
        tagMEMBERINFO& first = *members.FindMember(Mac(1).data());
        first.defaultName = first.userName = NameOf(name);
        services.Clear();
    }
    // Student 2, known to the class, logs in under `name`: whether it takes it.
    bool KnownStudentTakes(const std::u16string& name) {
        tagMEMBERINFO record = StudentRecord(2, "");
        record.defaultName = NameOf(name);
        actions.ProcessMemberAction(Action(kActionLogin, Ip(2), WriteMemberInfo(record)));
        return members.FindMember(Mac(2).data())->defaultName == record.defaultName;
    }
    // Student 2, logged in, answers the roll call with `name`: the answer sent back (1: the
    // name is in use).
    uint8_t RollCallAnswer(const std::u16string& name) {
        RegistrationEntry self;
        self.mac = Mac(2);
        actions.SetRegistrationList({self});
        actions.StartGetNames({}, std::vector<uint8_t>(132, 0));
        std::vector<uint8_t> setName(193, 0);
        for (size_t i = 0; i < name.size(); ++i) {
            setName[2 * i] = static_cast<uint8_t>(name[i]);
            setName[2 * i + 1] = static_cast<uint8_t>(name[i] >> 8);
        }
        actions.ProcessMemberAction(
            Action(kActionMessage, Ip(2), Command(cmdword::kHandUp, 205, setName)));
        return services.reliable.back().command[16];
    }
    static std::string CallOf(const char* what, int host) {
        char call[48];
        std::snprintf(call, sizeof call, "%s %08x", what, Ip(host));
        return call;
    }
    size_t CallsOf(const char* what, int host) const {
        return std::count(services.calls.begin(), services.calls.end(), CallOf(what, host));
    }
};

TEST_F(LookAlikeNamesTest, AStrangerWithALookAlikeNameIsRefusedAsANameInUse) {
    for (const NamePair& pair : kLookAlike) {
        FirstIs(pair.first);
        tagMEMBERINFO stranger = StudentRecord(9, "");
        stranger.defaultName = NameOf(pair.second);
        actions.ProcessMemberAction(Action(kActionLogin, Ip(9), WriteMemberInfo(stranger)));
        EXPECT_THAT(services.calls, ElementsAre(CallOf("reject", 9) + " 1")) << pair.label;
        EXPECT_TRUE(services.events.empty()) << pair.label;
    }
    for (const NamePair& pair : kApart) {
        FirstIs(pair.first);
        tagMEMBERINFO stranger = StudentRecord(9, "");
        stranger.defaultName = NameOf(pair.second);
        actions.ProcessMemberAction(Action(kActionLogin, Ip(9), WriteMemberInfo(stranger)));
        EXPECT_TRUE(services.calls.empty()) << pair.label;
        ASSERT_EQ(services.events.size(), 1u) << pair.label;
        EXPECT_EQ(services.events[0].id, kEvConnectRequest) << pair.label;
    }
}

TEST_F(LookAlikeNamesTest, ARenameToALookAlikeNameIsRefusedAsANameInUse) {
    for (const auto& [pairs, alike] : {std::pair{std::span<const NamePair>(kLookAlike), true},
                                       std::pair{std::span<const NamePair>(kApart), false}}) {
        for (const NamePair& pair : pairs) {
            FirstIs(pair.first);
            EXPECT_EQ(KnownStudentTakes(pair.second), !alike) << pair.label;
            EXPECT_EQ(CallsOf("names.conflict", 2), alike ? 1u : 0u) << pair.label;
            EXPECT_EQ(RollCallAnswer(pair.second), alike ? 1 : 0) << pair.label;
            actions.ProcessMemberAction(Action(kActionLogout, Ip(2)));
            StoreMemberName(members.FindMember(Mac(2).data())->defaultName, "Student 2");
        }
    }
}

// A look-alike of a student's own name is still the student's to take.
TEST_F(LookAlikeNamesTest, AStudentMayTakeALookAlikeOfItsOwnName) {
    LogIn(2, "Anna");
    EXPECT_EQ(RollCallAnswer(u"Anna\u200F"), 0);
    actions.ProcessMemberAction(Action(kActionLogout, Ip(2)));
    EXPECT_TRUE(KnownStudentTakes(u"\u0410nn\u0430"));
}

// A teacher's announcement payload: kind 1 in its first bytes.
std::vector<uint8_t> TeacherRecord(size_t size = 56) {
    std::vector<uint8_t> record(size, 0);
    record[0] = 1;
    return record;
}

class OtherTeacherTest : public MemberActionsTest {
protected:
    void Announce(uint32_t from, uint32_t atMs, std::span<const uint8_t> record) {
        actions.ProcessMemberAction(Action(kActionAnnounce, from, record, atMs));
    }
    // The class still answers: a login is greeted, a hand is raised, a log-out counted.
    void ExpectClassWorks(int host) {
        SCOPED_TRACE("class works");
        services.Clear();
        LogIn(host, "Student " + std::to_string(host));
        EXPECT_EQ(members.FindMember(Mac(host).data())->bLoggedIn, 1u);
        actions.ProcessMemberAction(Action(kActionMessage, Ip(host), Command(1ull << 52)));
        EXPECT_NE(members.FindMember(Mac(host).data())->nState & (1ull << 52), 0u);
        actions.ProcessMemberAction(Action(kActionLogout, Ip(host)));
        EXPECT_EQ(members.FindMember(Mac(host).data())->bLoggedIn, 0u);
        EXPECT_THAT(services.EventIds(), ::testing::Contains(kEvHandUp));
    }
    // Event 35's value: 1 while another teacher holds the channel, 0 once it left.
    std::vector<int32_t> ChannelEvents() const {
        std::vector<int32_t> values;
        for (const auto& e : services.events)
            if (e.id == kEvOtherTeacher)
                values.push_back(e.payload.size() == 4 ? static_cast<int32_t>(e.payload[0]) : -1);
        return values;
    }
};

TEST_F(OtherTeacherTest, StrayOrForgedAnnouncementsLeaveTheClassWorking) {
    struct Case {
        const char* name;
        std::vector<uint8_t> record;
        int senders;         // one announcement from each, a second apart
        int repeats;         // announcements per sender
        uint32_t spacingMs;  // between one sender's announcements
    };
    const Case cases[] = {
        {"one 9-byte datagram", TeacherRecord(1), 1, 1, 0},
        {"one 12-byte datagram", TeacherRecord(4), 1, 1, 0},
        {"ten senders once each", TeacherRecord(), 10, 1, 0},
        {"ten senders twice each", TeacherRecord(), 10, 2, 1500},
        {"a burst of five under two seconds", TeacherRecord(), 1, 5, 100},
    };
    uint32_t now = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.Clear();
        for (int r = 0; r < c.repeats; ++r)
            for (int s = 0; s < c.senders; ++s)
                Announce(Ip(100 + s), now + r * c.spacingMs, c.record);
        EXPECT_TRUE(state.activeTeacher);
        EXPECT_TRUE(ChannelEvents().empty());
        EXPECT_EQ(actions.RivalTeacher(), 0u);
        ExpectClassWorks(1);
        now += 2 * CGroupMember::kMemberTimeoutMs;  // the next case starts with forgotten senders
    }
}

TEST_F(OtherTeacherTest, TheClassWaitsForATeacherThatKeepsAnnouncingAndReturnsWhenItLeaves) {
    struct Case {
        const char* name;
        int32_t departure;  // the rival's last action: a log-out or the session's time-out
    };
    const Case cases[] = {{"time-out", kActionTimeout}, {"log-out", kActionLogout}};
    uint32_t now = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogIn(2, "Student 2");
        services.Clear();
        Announce(Ip(9), now, TeacherRecord());
        Announce(Ip(9), now + 1000, TeacherRecord());
        EXPECT_TRUE(state.activeTeacher) << "two announcements are not yet a teacher";
        Announce(Ip(9), now + 2000, TeacherRecord());
        EXPECT_FALSE(state.activeTeacher);
        EXPECT_EQ(actions.RivalTeacher(), Ip(9));
        EXPECT_THAT(ChannelEvents(), ElementsAre(1));
        char yielded[32];
        std::snprintf(yielded, sizeof yielded, "otherteacher %08x", Ip(9));
        EXPECT_THAT(services.calls, ElementsAre(yielded));

        // Yielded: the class is left to the other teacher.
        services.Clear();
        sent.clear();
        Announce(Ip(9), now + 3000, TeacherRecord());
        LogIn(1, "Student 1");
        actions.ProcessMemberAction(Action(kActionLogout, Ip(2)));
        actions.ProcessMemberAction(Action(kActionAnnounce, Ip(3), Report(0)));
        EXPECT_EQ(members.FindMember(Mac(1).data())->bLoggedIn, 0u);
        EXPECT_EQ(members.FindMember(Mac(2).data())->bLoggedIn, 1u);
        EXPECT_TRUE(services.events.empty());
        EXPECT_TRUE(sent.empty());

        // A student's time-out does not end the wait; the teacher's departure does.
        actions.ProcessMemberAction(Action(kActionTimeout, Ip(3)));
        EXPECT_FALSE(state.activeTeacher);
        actions.ProcessMemberAction(Action(c.departure, Ip(9)));
        EXPECT_TRUE(state.activeTeacher);
        EXPECT_EQ(actions.RivalTeacher(), 0u);
        EXPECT_THAT(ChannelEvents(), ElementsAre(0));
        EXPECT_EQ(members.FindMember(Mac(2).data())->bLoggedIn, 0u) << "left while it waited";
        ExpectClassWorks(1);
        now += 10 * CGroupMember::kMemberTimeoutMs;
    }
}

// Through the session itself: it forgets a student the moment it logs out or times out, so
// the class that waited must not keep showing them once it resumes.
TEST_F(OtherTeacherTest, StudentsWhoLeftWhileTheClassWaitedAreGoneWhenItResumes) {
    const auto hear = [&](int host, uint32_t tag, std::span<const uint8_t> payload, uint32_t at) {
        group.ProcessPacket(Ip(host), BuildGroupDatagram(tag, 1, payload), at);
        while (auto item = group.GetItem()) actions.ProcessMemberAction(*item);
    };
    const auto login = [&](int host, uint32_t at) {
        hear(host, kGroupTagLogin,
             WriteMemberInfo(StudentRecord(host, "Student " + std::to_string(host))), at);
    };
    const auto loggedIn = [&](int host) { return members.FindMember(Mac(host).data())->bLoggedIn; };
    for (int host = 1; host <= 3; ++host) login(host, 1000);
    for (uint32_t at = 2000; at <= 4000; at += 1000)
        hear(9, kGroupTagAnnounce, TeacherRecord(), at);
    ASSERT_FALSE(state.activeTeacher);

    // Student 1 logs out and comes back, student 2 falls silent, student 3 stays.
    hear(1, kGroupTagLogout, {}, 5000);
    login(1, 6000);
    for (int host : {1, 3, 9})
        hear(host, kGroupTagAnnounce, host == 9 ? TeacherRecord() : Report(0), 60000);
    group.ProcessTimeout(61000);
    while (auto item = group.GetItem()) actions.ProcessMemberAction(*item);
    EXPECT_EQ(members.loggedIn, 3) << "the waiting class changes nothing";

    services.Clear();
    sent.clear();
    hear(9, kGroupTagLogout, {}, 62000);
    ASSERT_TRUE(state.activeTeacher);
    EXPECT_EQ(loggedIn(1), 0u);
    EXPECT_EQ(loggedIn(2), 0u);
    EXPECT_EQ(loggedIn(3), 1u);
    EXPECT_EQ(members.loggedIn, 1);
    const auto events = services.EventIds();
    EXPECT_EQ(std::count(events.begin(), events.end(), kEvMemberLogout), 2);

    // The one who came back is asked to log in at its next announcement, and is in again.
    hear(1, kGroupTagAnnounce, Report(0), 63000);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().to, Ip(1));
    EXPECT_EQ(WordOf(MessCommand(sent.back())), cmdword::kLoginRequest);
    login(1, 63100);
    EXPECT_EQ(loggedIn(1), 1u);
    EXPECT_EQ(members.loggedIn, 2);
}

TEST_F(OtherTeacherTest, ShortReportsReadTheirMissingKindBytesAsZero) {
    struct Case {
        const char* name;
        std::vector<uint8_t> report;
        bool otherTeacher;
    };
    const Case cases[] = {
        {"one non-zero byte", {1}, true},
        {"two bytes, the second set", {0, 2}, true},
        {"three bytes, the third set", {0, 0, 3}, true},
        {"three zero bytes", {0, 0, 0}, false},
        {"one zero byte", {0}, false},
    };
    uint32_t now = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t t = 0; t <= 2000; t += 1000) Announce(Ip(9), now + t, c.report);
        EXPECT_EQ(!state.activeTeacher, c.otherTeacher);
        actions.ProcessMemberAction(Action(kActionLogout, Ip(9)));
        EXPECT_TRUE(state.activeTeacher);
        now += 5000;
    }
}

TEST_F(MemberActionsTest, WarmUpIgnoresAllButLogins) {
    state.warmUp = 0;
    actions.ProcessMemberAction(Action(kActionFirstAnnounce, Ip(1)));
    EXPECT_TRUE(sent.empty());
    LogIn(1, "Student 1");
    EXPECT_TRUE(state.WarmUpOver());
}

TEST_F(MemberActionsTest, AcceptedStudentBecomesAMemberAndRemovalLogsOutFirst) {
    const tagMEMBERINFO request = StudentRecord(7, "Newcomer");
    actions.AcceptClientConnect(request);
    ASSERT_EQ(members.Count(), 4u);
    EXPECT_THAT(services.EventIds(), ElementsAre(kEvMemberAdded, kEvMemberListChanged));
    EXPECT_EQ(services.calls.back(), "classmodel.save");
    actions.AcceptClientConnect(StudentRecord(8, "Newcomer"));
    EXPECT_EQ(members.Count(), 4u);

    LogIn(7, "Newcomer");
    EXPECT_EQ(members.loggedIn, 1);
    services.Clear();
    ASSERT_TRUE(actions.RemoveMember(Mac(7).data()));
    EXPECT_EQ(members.Count(), 3u);
    EXPECT_EQ(members.loggedIn, 0);
    EXPECT_THAT(services.EventIds(),
                ElementsAre(kEvMemberLogout, kEvMemberRemoved, kEvMemberListChanged));
    ASSERT_EQ(services.reliable.size(), 1u);
    EXPECT_EQ(services.reliable[0].command[12], 21);
    EXPECT_EQ(services.calls.back(), "classmodel.save");
    EXPECT_FALSE(actions.RemoveMember(Mac(7).data()));
}

TEST_F(MemberActionsTest, TimeoutOfTheLastMemberStopsTheFunctions) {
    LogIn(2, "Student 2");
    services.Clear();
    actions.ProcessMemberAction(Action(kActionTimeout, Ip(2)));
    EXPECT_EQ(members.loggedIn, 0);
    EXPECT_THAT(services.EventIds(), ElementsAre(kEvMemberLogout));
    EXPECT_NE(std::find(services.calls.begin(), services.calls.end(), "functions.stopall"),
              services.calls.end());
}

// A student silent for a few seconds is one monitoring in turn cannot show until it is heard.
TEST_F(MemberActionsTest, ASilentStudentIsUnheardForTheMonitorUntilHeardAgain) {
    LogIn(2, "Ben");
    services.Clear();
    actions.ProcessMemberAction(Action(kActionSilent, Ip(2)));
    actions.ProcessMemberAction(Action(kActionHeard, Ip(2)));
    actions.ProcessMemberAction(Action(kActionSilent, Ip(3)));  // not logged in: nothing
    std::vector<std::string> monitor;
    for (const std::string& call : services.calls)
        if (call.rfind("monitor.", 0) == 0) monitor.push_back(call);
    char silent[64], heard[64];
    std::snprintf(silent, sizeof silent, "monitor.disconnected %08x", Ip(2));
    std::snprintf(heard, sizeof heard, "monitor.connected %08x", Ip(2));
    EXPECT_EQ(monitor, (std::vector<std::string>{silent, heard}));
    EXPECT_THAT(services.EventIds(), ElementsAre(kEvMemberSilent, kEvMemberHeard));
}

// The distribution is started on Ben, who leaves before any report of his names it: the
// sender must still hear of it, or it waits for him for good.
TEST_F(MemberActionsTest, StudentLeavingBeforeReportingTheCastStillLeavesIt) {
    char left[64], stop[64];
    std::snprintf(left, sizeof left, "filesender.left %08x", Ip(2));
    std::snprintf(stop, sizeof stop, "function.stop %08x %d", 0u, kFunctionFileCast);
    struct Case {
        int fileCastError;
        std::vector<std::string> calls;
    } const cases[] = {
        {1, {left, "filesender.toast 0"}},
        {0, {"filesender.toast 1", stop}},
    };
    LogIn(1, "Anna");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileCastError);
        LogIn(2, "Ben");
        state.function = kFunctionFileCast;
        state.fileCastError = c.fileCastError;
        ASSERT_TRUE(
            commands.SendCommandAll(true, commands.Build(cmdword::kStart | fncode::kFileCast)));
        ASSERT_EQ(members.FindMemberByIp(Ip(2))->nState & fncode::kFileCast, 0u);
        services.Clear();
        actions.ProcessMemberAction(Action(kActionLogout, Ip(2)));
        std::vector<std::string> cast;
        for (const std::string& call : services.calls)
            if (call.rfind("filesender.", 0) == 0 || call.rfind("function.stop", 0) == 0)
                cast.push_back(call);
        EXPECT_EQ(cast, c.calls);
        state.function = SessionState::kFunctionNone;
    }
}

}  // namespace
}  // namespace session_test
