// The message panel in the console over a live class of simulated students: the teacher
// writes to one student, to several and to the class and each student receives the chat
// command with the exact text, the input holding no more than the command's 447 units; students'
// messages reach their own talks, also for two students of one name, and the console's badge
// counts them while the panel is closed. A student out of reach past the command's give-up (cut
// off, or its program restarted) is kept its messages: their bubbles say "not delivered yet"
// until it is back and has each exactly once, also when the whole class comes back together;
// what is not delivered is named for the stop's report. Snapshots of the talk list and of talks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibComm/ByteCursor.h"
#include "Library/LibOcCustom/MessageCell.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/String.h"
#include "View/MainView/MainViewController.h"
#include "tests/support/ClassroomCore.h"
#include "tests/support/ClassroomUITest.h"
#include "tools/student-sim/GroupSessionStudent.h"
#include "tools/student-sim/SimStudent.h"

namespace {

using classroom_ui::ClassroomUITest;
constexpr uint64_t kChat = 0x800;  // the chat command's word, sent over the command channel

// The text of a chat command: the units after the 12-byte head and the record's type word,
// up to the zero unit.
std::u16string ChatText(const std::vector<uint8_t>& command) {
    std::u16string text;
    CByteReader reader(command);
    if (!reader.Skip(16)) return text;
    uint16_t unit = 0;
    while (reader.ReadU16(unit) && unit != 0) text.push_back(static_cast<char16_t>(unit));
    return text;
}

// The chat commands a student's command channel received, oldest first: each event holds the
// command's length and then the command.
std::vector<std::vector<uint8_t>> Chats(SimStudent& student) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& event : student.Events().OfKind(event_code::kCommandArrived)) {
        if (event.bytes.size() < 16) continue;
        std::vector<uint8_t> command(event.bytes.begin() + 4, event.bytes.end());
        uint32_t low = 0, high = 0;
        CByteReader reader(command);
        if (!reader.Skip(4) || !reader.ReadU32(low) || !reader.ReadU32(high)) continue;
        if ((static_cast<uint64_t>(high) << 32 | low) == kChat) out.push_back(std::move(command));
    }
    return out;
}

std::string Repeat(const std::string& piece, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += piece;
    return out;
}

class MessageLiveClassTest : public ClassroomUITest {
protected:
    fnd::Ref<MainViewController> console;

    void openConsole(size_t students) {
        ASSERT_TRUE(waitForMembers(students));
        console = fnd::make<MainViewController>(&classroom());
        setRoot(console.get());
        runUntilIdle();
        ASSERT_TRUE(logInStudents(students));
    }
    MessageView& panel() { return *console->messageView(); }
    // Opens the panel as the teacher does: the students picked on the wall (several in its
    // multiple selection), then the header's message button.
    void openPanelFor(const std::vector<size_t>& picked) {
        if (!panel().isHidden()) console->enableMessageView();
        runUntilIdle();
        classroom().setAllMembersSelected(false);
        classroom().setBMonitorMultiple(picked.size() > 1);  // the wall keeps one otherwise
        for (size_t k : picked) member(k)->setBSelected(true);
        console->enableMessageView();
        runUntilIdle();
    }
    // Types and sends; waits until each of `to` has one more chat command.
    bool sendAndWait(const std::string& text, const std::vector<size_t>& to) {
        std::vector<size_t> before;
        for (size_t k : to) before.push_back(received(k));
        panel().inputView()->setText(text);
        tap(panel().sendButton());
        return waitUntil([&] {
            for (size_t i = 0; i < to.size(); ++i)
                if (received(to[i]) <= before[i]) return false;
            return true;
        });
    }
    size_t received(size_t k) { return Chats(live().channel(k)).size(); }
    std::u16string lastChat(size_t k) {
        const auto chats = Chats(live().channel(k));
        return chats.empty() ? std::u16string() : ChatText(chats.back());
    }
    TalkItem* talkOf(size_t k) {
        for (const auto& t : panel().talks())
            if (t->talkers().size() == 1 && t->hasTalker(member(k))) return t.get();
        return nullptr;
    }
    // Messages given up for student k that wait for its return.
    size_t keptFor(size_t k) {
        PendingMessages::Student student{};
        std::copy_n(member(k)->macAddress(), student.size(), student.begin());
        return CoreOf(classroom()).KeptMessages().KeptFor(student);
    }
    // The mark under the bubble of the current talk's message `row` as drawn ("" for none).
    std::string markOf(size_t row) {
        runUntilIdle();
        auto* cell = dynamic_cast<MessageCell*>(panel().listView()->viewAtIndex(row));
        if (!cell) return "<no cell>";
        return cell->deliveryLabel()->isHidden() ? "" : cell->deliveryLabel()->text();
    }
    UIImage* badge() {
        return static_cast<UIImageView*>(
                   console->messageButton()->viewWithTag(MainViewController::kBadgeTag))
            ->image();
    }
};

TEST_F(MessageLiveClassTest, TheTeacherWritesToOneToSeveralAndToTheClass) {
    startClass(3);
    openConsole(3);
    struct Case {
        const char* label;
        std::vector<size_t> picked, receivers;
        std::string text;
    };
    const Case cases[] = {
        {"one student", {1}, {1}, "Page 12, please"},
        {"two students", {0, 2}, {0, 2}, "You two work together"},
        {"the class", {}, {0, 1, 2}, "Time is up"},
    };
    for (const Case& c : cases) {
        std::vector<size_t> counts;
        for (size_t k = 0; k < 3; ++k) counts.push_back(received(k));
        openPanelFor(c.picked);
        ASSERT_NE(panel().currentTalk(), nullptr) << c.label;
        EXPECT_EQ(panel().currentTalk()->talkers().size(), c.picked.size()) << c.label;
        ASSERT_TRUE(sendAndWait(c.text, c.receivers)) << c.label;
        for (size_t k = 0; k < 3; ++k) {
            const bool addressed =
                std::find(c.receivers.begin(), c.receivers.end(), k) != c.receivers.end();
            EXPECT_EQ(received(k), counts[k] + (addressed ? 1 : 0)) << c.label << ", student " << k;
            if (addressed) EXPECT_EQ(lastChat(k), fnd::toUTF16(c.text)) << c.label;
        }
    }
}

TEST_F(MessageLiveClassTest, StudentsGetExactlyWhatTheTeachersTalkShows) {
    startClass(1);
    openConsole(1);
    openPanelFor({0});
    const std::string face = "\xF0\x9F\x98\x80";  // one code point, two UTF-16 units
    const std::string han = "\xE6\xBC\xA2";       // three UTF-8 bytes, one unit
    struct Case {
        const char* label;
        std::string put, sent;
    };
    const Case cases[] = {
        {"ASCII of 447 units goes whole", std::string(447, 'a'), std::string(447, 'a')},
        {"ASCII of 1023 bytes is held to 447 units", std::string(1023, 'b'), std::string(447, 'b')},
        {"CJK of 1023 bytes (341 units) goes whole", Repeat(han, 341), Repeat(han, 341)},
        {"emoji of 1020 bytes: 223 whole pairs", Repeat(face, 255), Repeat(face, 223)},
        {"a pair across unit 447 is left out whole", std::string(446, 'c') + face,
         std::string(446, 'c')},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sendAndWait(c.put, {0})) << c.label;
        EXPECT_EQ(lastChat(0), fnd::toUTF16(c.sent)) << c.label;
        EXPECT_EQ(panel().currentTalk()->messages().back()->message().toString(), c.sent)
            << c.label << ": the teacher's talk shows what the student got";
    }
}

TEST_F(MessageLiveClassTest, StudentsMessagesReachTheirTalksAndTheBadgeCountsThem) {
    startClass(2);
    openConsole(2);
    ASSERT_TRUE(panel().isHidden());
    live().group(0).Chat("Can you help me?");
    ASSERT_TRUE(waitUntil([&] { return talkOf(0) && talkOf(0)->messages().size() == 1; }));
    live().group(1).Chat("I am done");
    ASSERT_TRUE(waitUntil([&] { return talkOf(1) && talkOf(1)->messages().size() == 1; }));
    EXPECT_EQ(panel().talks().size(), 2u);
    EXPECT_EQ(talkOf(0)->messages()[0]->message().toString(), "Can you help me?");
    EXPECT_TRUE(talkOf(1)->messages()[0]->isReceive());
    EXPECT_EQ(console->newMessageNum(), 2);
    EXPECT_EQ(badge(), UIImage::imageNamed("new_message_2.png").get());

    openPanelFor({0});
    EXPECT_EQ(badge(), nullptr) << "opening the panel clears the badge";
    ASSERT_EQ(panel().currentTalk(), talkOf(0));
    ASSERT_TRUE(sendAndWait("Yes, I am coming", {0}));
    live().group(0).Chat("Thank you!");
    ASSERT_TRUE(waitUntil([&] { return talkOf(0)->messages().size() == 3; }));
    EXPECT_EQ(talkOf(0)->unReadMessageNum(), 0u) << "the open talk shows it";
    EXPECT_EQ(console->newMessageNum(), 0) << "the open panel needs no badge";
    ASSERT_TRUE(waitUntil([&] { return talkOf(0)->messages()[1]->undelivered() == 0; }))
        << "the student acknowledged the teacher's answer";
    expectSnapshot("message-talk", console->view());

    panel().returnToGroups();
    runUntilIdle();
    expectSnapshot("message-talk-list", console->view());

    tap(panel().defaultButton());
    runUntilIdle();
    ASSERT_NE(panel().defaultMessagePopover(), nullptr);
    EXPECT_TRUE(panel().defaultMessagePopover()->isPopoverVisible());
    expectSnapshot("message-canned-messages", window());
}

// Student 1's cable is out beyond the command's give-up (and its program may restart meanwhile)
// while the teacher writes to it and to the class: both bubbles say who has not got them, both
// messages wait for it and reach it once it is back, each exactly once (a repeat still in
// flight when the cable comes back is no second copy), and the marks go.
TEST_F(MessageLiveClassTest, AStudentOutOfReachGetsItsMessagesOnceWhenBackAndTheMarksClear) {
    struct Case {
        const char* label;
        bool restarts;  // its program dies while the cable is out and a new one logs in
    };
    const Case cases[] = {{"cut off", false}, {"program restarted", true}};
    startClass(3);
    openConsole(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string toOne = std::string("Where are you? (") + c.label + ")";
        const std::string toAll = std::string("Lunch at noon (") + c.label + ")";
        openPanelFor({1});
        ASSERT_TRUE(sendAndWait("Page 12, please", {1})) << "delivered before it leaves";
        ASSERT_TRUE(
            waitUntil([&] { return markOf(panel().currentTalk()->messages().size() - 1) == ""; }));

        ASSERT_TRUE(live().setStudentLinkUp(1, false));
        if (c.restarts) live().restartStudent(1);
        const size_t before[3] = {received(0), received(1), received(2)};
        panel().inputView()->setText(toOne);
        tap(panel().sendButton());
        TalkItem* one = panel().currentTalk();
        EXPECT_EQ(markOf(one->messages().size() - 1), "Not delivered yet");
        openPanelFor({});
        ASSERT_TRUE(sendAndWait(toAll, {0, 2}));
        TalkItem* all = panel().currentTalk();
        ASSERT_TRUE(waitUntil([&] { return all->messages().back()->undelivered() == 1; }));
        EXPECT_EQ(markOf(all->messages().size() - 1), "Not delivered yet to 1 of 3 students");

        // Past the give-up both wait for it, still marked.
        ASSERT_TRUE(waitUntil([&] { return keptFor(1) == 2; }));
        EXPECT_EQ(received(1), before[1]);
        EXPECT_EQ(markOf(all->messages().size() - 1), "Not delivered yet to 1 of 3 students");
        openPanelFor({1});
        ASSERT_EQ(panel().currentTalk(), one);
        EXPECT_EQ(markOf(one->messages().size() - 1), "Not delivered yet");
        if (!c.restarts) expectSnapshot("message-talk-not-delivered", console->view());

        ASSERT_TRUE(live().setStudentLinkUp(1, true));
        if (c.restarts) live().group(1).LogIn();
        ASSERT_TRUE(waitUntil([&] {
            return one->messages().back()->undelivered() == 0 &&
                   all->messages().back()->undelivered() == 0;
        })) << "both delivered once it is back";
        // A late copy of a first send may reach it before the sends again: any order, once.
        std::vector<std::u16string> got;
        for (const auto& chat : Chats(live().channel(1))) got.push_back(ChatText(chat));
        ASSERT_EQ(got.size(), before[1] + 2) << "each exactly once";
        std::sort(got.begin() + static_cast<std::ptrdiff_t>(before[1]), got.end());
        EXPECT_EQ(got[before[1]], fnd::toUTF16(toAll));
        EXPECT_EQ(got[before[1] + 1], fnd::toUTF16(toOne));
        EXPECT_EQ(received(0), before[0] + 1);
        EXPECT_EQ(received(2), before[2] + 1);
        EXPECT_EQ(keptFor(1), 0u);
        EXPECT_EQ(markOf(one->messages().size() - 1), "");
        if (!c.restarts) expectSnapshot("message-talk-delivered", console->view());
    }
}

// The whole class out of reach past the give-up and back together: the class message reaches
// each student once. What some student has not got is named, with those students, for the
// report at the stop, and a stop does not drop it.
TEST_F(MessageLiveClassTest, TheWholeClassBackTogetherGetsAClassMessageOnceAndTheRestIsNamed) {
    startClass(3);
    openConsole(3);
    const size_t before[3] = {received(0), received(1), received(2)};
    for (size_t k = 0; k < 3; ++k) ASSERT_TRUE(live().setStudentLinkUp(k, false));
    openPanelFor({});
    panel().inputView()->setText("Lunch at noon");
    tap(panel().sendButton());
    TalkItem* all = panel().currentTalk();
    ASSERT_TRUE(waitUntil([&] { return keptFor(0) == 1 && keptFor(1) == 1 && keptFor(2) == 1; }));
    const auto away = classroom().undeliveredMessages();
    ASSERT_EQ(away.size(), 1u);
    EXPECT_EQ(away[0].text, "Lunch at noon");
    std::vector<std::string> names = away[0].students, expected;
    for (size_t k = 0; k < 3; ++k) expected.push_back(member(k)->defaultName());
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    for (size_t k = 0; k < 3; ++k) ASSERT_TRUE(live().setStudentLinkUp(k, true));
    ASSERT_TRUE(waitUntil([&] { return all->messages().back()->undelivered() == 0; }));
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(received(k), before[k] + 1) << "student " << k << ": exactly once";
        EXPECT_EQ(lastChat(k), u"Lunch at noon") << "student " << k;
    }
    EXPECT_TRUE(classroom().undeliveredMessages().empty());

    ASSERT_TRUE(live().setStudentLinkUp(2, false));
    ASSERT_TRUE(sendAndWait("Homework: page 40", {0, 1}));
    ASSERT_TRUE(waitUntil([&] { return keptFor(2) == 1; }));
    const std::string absent = member(2)->defaultName();
    classroom().stop();
    const auto left = classroom().undeliveredMessages();
    ASSERT_EQ(left.size(), 1u) << "the stop keeps what it reports";
    EXPECT_EQ(left[0].text, "Homework: page 40");
    EXPECT_EQ(left[0].students, std::vector<std::string>{absent});
}

// A class message while no student is logged in reaches no one: its bubble says so rather than
// "not delivered yet", and the stop's report names it.
TEST_F(MessageLiveClassTest, AClassMessageWhileNoStudentIsInSaysItReachedNoOne) {
    startClass(2);
    openConsole(2);
    for (size_t k = 0; k < 2; ++k) live().group(k).LogOut();
    ASSERT_TRUE(waitUntil([&] { return !member(0)->bLoggedIn() && !member(1)->bLoggedIn(); }));
    openPanelFor({});
    panel().inputView()->setText("Anyone there?");
    tap(panel().sendButton());
    EXPECT_EQ(markOf(panel().currentTalk()->messages().size() - 1),
              "Reached no one: no student was logged in");
    classroom().stop();
    const auto left = classroom().undeliveredMessages();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].text, "Anyone there?");
    EXPECT_TRUE(left[0].students.empty());
}

// Two students of one name: the class model holds both, the core keeps their names at login,
// and each message still reaches its own student's talk.
TEST_F(MessageLiveClassTest, TwoStudentsOfOneNameKeepTheirOwnTalks) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(fnd::AppPaths::documents()) / "teacher" / "Class Data";
    fs::create_directories(folder);
    // Hosts 2 and 3 of the sandbox (the teacher is host 1).
    std::ofstream(folder / "7A.cls") << R"(<?xml version="1.0" encoding="utf-8" ?>
<classmodel version="2.0" name="7A">
  <students>
    <student><name>Sam</name><address mac="020000000002" IP="10.200.0.2" /></student>
    <student><name>Sam</name><address mac="020000000003" IP="10.200.0.3" /></student>
  </students>
</classmodel>
)";
    startClass(0, "7A", 2);
    live().group(0).Rename("Sam");  // the devices log in under the model's name
    live().group(1).Rename("Sam");
    openConsole(2);
    ASSERT_EQ(member(0)->defaultName(), "Sam");
    ASSERT_EQ(member(1)->defaultName(), "Sam");

    live().group(1).Chat("second Sam");
    ASSERT_TRUE(waitUntil([&] { return talkOf(1) != nullptr; }));
    live().group(0).Chat("first Sam");
    ASSERT_TRUE(waitUntil([&] { return talkOf(0) != nullptr; }));
    ASSERT_NE(talkOf(0), talkOf(1));
    ASSERT_EQ(talkOf(0)->messages().size(), 1u);
    EXPECT_EQ(talkOf(0)->messages()[0]->message().toString(), "first Sam");
    ASSERT_EQ(talkOf(1)->messages().size(), 1u);
    EXPECT_EQ(talkOf(1)->messages()[0]->message().toString(), "second Sam");

    const size_t before = received(0);
    openPanelFor({1});
    EXPECT_EQ(panel().currentTalk(), talkOf(1));
    ASSERT_TRUE(sendAndWait("only you", {1}));
    EXPECT_EQ(received(0), before) << "the other Sam gets nothing";
}

}  // namespace
