// The distribution work object: the sender's reports, as they reach the main queue, become
// the "fileCast*" notifications in order with their parameter objects; the sender is a
// recording stand-in and time is the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Library/LibFileCollect/FileCastMainWork.h"
#include "Library/LibOcNetworkDataModel/FileTransferParams.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

class RecordingCast final : public ICastSessionControl {
public:
    int StartCastSessionPro(const CASTPROPARAMS* params, const uint32_t* members,
                            uint32_t count) override {
        ++starts;
        this->params = *params;
        this->members.assign(members, members + count);
        if (onStart) onStart();
        return result;
    }
    void StopCastSessionPro() override {
        ++stops;
        if (onStop) onStop();
    }
    int CastMemberLeavePro(uint32_t memberIp) override {
        left.push_back(memberIp);
        return 1;
    }

    int result = 1;
    int starts = 0;
    int stops = 0;
    CASTPROPARAMS params;
    std::vector<uint32_t> members;
    std::vector<uint32_t> left;
    std::function<void()> onStart;
    std::function<void()> onStop;
};

constexpr const char* kNames[] = {
    "fileCastStart",      "fileCastStop",           "fileCastSendFailed", "fileCastNoMember",
    "fileCastOpenFailed", "fileCastUpdateProgress", "fileCastFinished",   "fileCastToast"};

class FileCastMainWorkTest : public fnd::test::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        for (const char* name : kNames)
            tokens.push_back(
                NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                    name, nullptr, nullptr, [this](NSNotification* n) { Record(n); }));
        auto cast = std::make_unique<RecordingCast>();
        sender = cast.get();
        const std::vector<uint32_t> recipients = {0x0A00000Bu, 0x0A00000Cu};
        LIB_FILECAST_PARAMS params;
        params.dwLocalIp = 0x0A000001u;
        params.nMode = 1;
        params.pdwMemberIps = recipients.data();
        params.nMemberCount = static_cast<uint32_t>(recipients.size());
        params.group.wDataPort = 5033;
        CastRepeatGroup repeat;
        repeat.group.wDataPort = 5040;
        repeat.steer = [this](std::span<const uint32_t> to, bool onRepeat) {
            steered.push_back(Members({to.begin(), to.end()}) +
                              (onRepeat ? " to repeats" : " to class"));
        };
        repeat.warn = [this](const std::string& text) { warnings.push_back(text); };
        work = std::make_unique<FileCastMainWork>(params, std::move(cast), std::move(repeat));
    }
    void TearDown() override {
        work.reset();
        runUntilIdle();
        tokens.clear();
        MainLoopTest::TearDown();
    }

    void Record(NSNotification* n) {
        const auto& info = n->userInfo();
        std::string line = n->name();
        if (auto it = info.find("UuidPercent"); it != info.end()) {
            auto* p = it->second.object<UuidPercent>();
            line += std::string(" ") + static_cast<char>(p->uuid()->bytes()[0]) + " " +
                    std::to_string(p->percent());
        }
        if (auto it = info.find("FilecastToast"); it != info.end()) {
            auto* p = it->second.object<FilecastToast>();
            line += " " + std::to_string(p->stopAll()) + " " + p->name();
        }
        const auto members = &FileCastMainWorkTest::Members;
        if (auto it = info.find("CastEntryResult"); it != info.end()) {
            auto* p = it->second.object<CastEntryResult>();
            line += std::string(" ") + static_cast<char>(p->uuid()->bytes()[0]) + " +" +
                    members(p->reached()) + " -" + members(p->missed());
        }
        if (auto it = info.find("CastMemberPercent"); it != info.end()) {
            auto* p = it->second.object<CastMemberPercent>();
            line += std::string(" ") + static_cast<char>(p->uuid()->bytes()[0]) + " " +
                    members({p->memberIp()}) + " " + std::to_string(p->percent());
        }
        seen.push_back(line);
    }
    // Members by the last byte of their address: "B" for 0x0A00000B.
    static std::string Members(const std::vector<uint32_t>& list) {
        std::string text;
        for (uint32_t a : list) text += static_cast<char>('A' + (a & 0xFF) - 10);
        return text;
    }
    // Entries named 'A', 'B', ... by the first byte of their identifier.
    void AddItems(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            std::array<uint8_t, 16> id{};
            id.fill(static_cast<uint8_t>('A' + i));
            work->AddItem(id, std::string(1, static_cast<char>('A' + i)),
                          "/tmp/" + std::to_string(i), 100, 1);
        }
    }
    int Take() {
        std::string path;
        uint16_t index = 0;
        return sender->params.pfnGetAddFile(path, index, sender->params.pGetAddFileContext);
    }
    // The entry the sender takes next, by its name; '-' when the list is exhausted.
    char TakeName() {
        std::string path;
        uint16_t index = 0;
        if (sender->params.pfnGetAddFile(path, index, sender->params.pGetAddFileContext) != 1)
            return '-';
        return static_cast<char>('A' + index);
    }
    void Report(uint32_t code, unsigned long argument) {
        sender->params.pEventSink->PostMessage(sender->params.pSinkContext,
                                               FileCastMainWork::kReportMessage, code, argument);
    }
    static unsigned long ItemProgress(unsigned index, unsigned percent) {
        return index | (percent << 16);
    }
    std::vector<std::string> Drain() {
        runUntilIdle();
        std::vector<std::string> out;
        out.swap(seen);
        return out;
    }

    RecordingCast* sender = nullptr;
    std::unique_ptr<FileCastMainWork> work;
    std::vector<std::string> seen;
    std::vector<std::string> steered;   // start commands to some recipients, in order
    std::vector<std::string> warnings;  // told to the teacher
    std::vector<fnd::ObserverToken> tokens;
    std::vector<std::string> Steered() { return std::exchange(steered, {}); }
};

constexpr const char* P = "fileCastUpdateProgress";
std::string Progress(char entry, int percent) {
    return std::string(P) + " " + entry + " " + std::to_string(percent);
}

TEST_F(FileCastMainWorkTest, SenderReportsBecomeProgressInOrder) {
    enum Kind { kTake, kReport, kStop };
    struct Step {
        Kind kind;
        uint32_t code = 0;
        unsigned long argument = 0;
    };
    struct Case {
        const char* name;
        size_t items;
        std::vector<Step> steps;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"every entry acknowledged, then finished",
         2,
         {{kTake},
          {kReport, CAST_ITEM_PROGRESS, ItemProgress(0, 40)},
          {kReport, CAST_ITEM_PROGRESS, ItemProgress(0, 100)},
          {kTake},
          {kReport, CAST_ITEM_PROGRESS, ItemProgress(1, 100)},
          {kTake},
          {kReport, CAST_FINISHED}},
         {Progress('A', 0), Progress('A', 40), Progress('A', 100), Progress('A', 200),
          Progress('B', 0), Progress('B', 100), Progress('B', 200), "fileCastFinished"}},
        {"stop after the first of three",
         3,
         {{kTake}, {kReport, CAST_ITEM_PROGRESS, ItemProgress(0, 100)}, {kTake}, {kStop}},
         {Progress('A', 0), Progress('A', 100), Progress('A', 200), Progress('B', 0),
          Progress('B', -1), Progress('C', -1)}},
        {"members all gone",
         2,
         {{kTake}, {kReport, CAST_NO_MEMBER}},
         {Progress('A', 0), Progress('A', -1), Progress('B', -1), "fileCastNoMember"}},
        {"sending failed",
         1,
         {{kTake}, {kReport, CAST_SEND_FAILED}},
         {Progress('A', 0), Progress('A', -1), "fileCastSendFailed"}},
        {"open failure names its own entry though the sender moved on",
         2,
         {{kTake}, {kTake}, {kReport, CAST_OPEN_FAILED, 0}},
         {Progress('A', 0), Progress('B', 0), "fileCastOpenFailed A -1"}},
        {"indexes outside the list and other codes are ignored",
         1,
         {{kReport, CAST_ITEM_PROGRESS, ItemProgress(5, 100)},
          {kReport, CAST_OPEN_FAILED, 7},
          {kReport, CAST_PERCENT, 100},
          {kReport, CAST_MEMBER_JOINED, 0}},
         {}},
        {"an empty list finishes at once",
         0,
         {{kTake}, {kReport, CAST_FINISHED}},
         {"fileCastFinished"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddItems(c.items);
        work->StartCast();
        Drain();
        for (const Step& step : c.steps) {
            if (step.kind == kTake) Take();
            if (step.kind == kReport) Report(step.code, step.argument);
            if (step.kind == kStop) work->StopCast();
            runUntilIdle();
        }
        EXPECT_EQ(Drain(), c.expected);
        work->StopCast();
        Drain();
        EXPECT_FALSE(work->IsRunning());
    }
}

TEST_F(FileCastMainWorkTest, PercentReportsAreThrottledToOnePerSecondButFullAlwaysPasses) {
    AddItems(1);
    work->StartCast();
    Report(CAST_PERCENT, 5);  // no entry taken yet
    Drain();
    Take();
    EXPECT_EQ(Drain(), std::vector<std::string>{Progress('A', 0)});
    std::vector<std::string> forwarded;
    for (int step = 1; step <= 6; ++step) {  // every 400 ms: 400 .. 2400
        advance(0.4);
        Report(CAST_PERCENT, static_cast<unsigned long>(step * 10));
        for (auto& line : Drain()) forwarded.push_back(line);
    }
    EXPECT_EQ(forwarded, (std::vector<std::string>{Progress('A', 30), Progress('A', 60)}));
    advance(0.1);
    Report(CAST_PERCENT, 101);
    Report(CAST_PERCENT, 100);
    EXPECT_EQ(Drain(), std::vector<std::string>{Progress('A', 100)});
}

TEST_F(FileCastMainWorkTest, FailedStartIsToldOnceAndASecondStartNeverCutsARunningCast) {
    Drain();
    AddItems(2);
    sender->result = 0;
    // The sender may queue its own failure before answering.
    sender->onStart = [this] { Report(CAST_SEND_FAILED, 0); };
    work->StartCast();
    EXPECT_EQ(Drain(), (std::vector<std::string>{Progress('A', -1), Progress('B', -1),
                                                 "fileCastSendFailed"}));
    EXPECT_FALSE(work->IsRunning());
    EXPECT_EQ(warnings, std::vector<std::string>{"The file distribution's cast could not start"});
    AddItems(1);
    const uint32_t some[] = {0x0A00000Bu};
    work->StartCastTo(some);
    EXPECT_EQ(warnings.back(), "The repeat of the file distribution could not start")
        << "a cast to some goes on the repeat group";
    Drain();

    sender->result = 1;
    sender->onStart = nullptr;
    AddItems(1);
    work->StartCast();
    work->StartCast();
    EXPECT_EQ(sender->starts, 3);
    EXPECT_EQ(sender->stops, 2);  // the failed starts'
    EXPECT_EQ(sender->params.nMode, 1u);
    EXPECT_STREQ(sender->params.szSaveFolder, "<FOLDER_USER>\\");
    EXPECT_EQ(sender->params.wDataPort, 5033);
    EXPECT_EQ(sender->params.dwLocalIp, 0x0A000001u);
    EXPECT_EQ(sender->members, (std::vector<uint32_t>{0x0A00000Bu, 0x0A00000Cu}));

    // A new list for a running cast (the facade's start) ends that cast first.
    Take();
    Drain();
    work->ClearItems();
    EXPECT_EQ(sender->stops, 3);
    AddItems(2);
    work->StartCast();
    EXPECT_EQ(sender->starts, 4);
    EXPECT_EQ(Drain(), std::vector<std::string>{Progress('A', -1)});
}

TEST_F(FileCastMainWorkTest, AnObserverStoppingTheCastLetsTheSendersThreadReachTheList) {
    AddItems(2);
    work->StartCast();
    Take();
    Drain();
    // The real stop joins the sender's thread, which may be asking the item source right then.
    int taken = -1;
    sender->onStop = [this, &taken] {
        std::thread senderThread([this, &taken] { taken = Take(); });
        senderThread.join();
    };
    tokens.push_back(NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        "fileCastOpenFailed", nullptr, nullptr, [this](NSNotification*) { work->StopCast(); }));
    Report(CAST_OPEN_FAILED, 0);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"fileCastOpenFailed A -1", Progress('A', -1),
                                                 Progress('B', -1)}));
    EXPECT_EQ(sender->stops, 1);
    EXPECT_EQ(taken, 1);
    EXPECT_FALSE(work->IsRunning());
}

// One found silent as its entry is delivered may still be heard: the entry stays at 100 until
// the cast's end decides. The ended cast's session still hears late words: a member's late end
// takes it off the missing, and with nothing left to hear the session goes. A word of an older
// cast never lands on a newer one's entries, and the distribution's end closes a session still
// hearing.
TEST_F(FileCastMainWorkTest, ALateWordOfTheEndCorrectsTheOutcomeWhileItsSessionHears) {
    tokens.push_back(NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        "fileCastEntryResult", nullptr, nullptr, [this](NSNotification* n) { Record(n); }));
    constexpr uint32_t kB = 0x0A00000Bu, kC = 0x0A00000Cu;
    const unsigned long cLate = CastMemberProgressArgument({kC, 0, 100});
    const auto castWithCSilentAtTheEnd = [&] {
        AddItems(1);
        work->StartCast();
        Take();
        Report(CAST_MEMBER_JOINED, kB);
        Report(CAST_MEMBER_JOINED, kC);
        Report(CAST_MEMBER_ENTRY_DONE, CastMemberProgressArgument({kB, 0, 100}));
        Report(CAST_MEMBER_SILENT, kC);
        Report(CAST_ITEM_PROGRESS, ItemProgress(0, 100));
        const auto delivered = Drain();
        EXPECT_EQ(std::count(delivered.begin(), delivered.end(), Progress('A', 200)), 0)
            << "shown sent while C may still be heard";
        Report(CAST_FINISHED, 0);
        const auto ended = Drain();
        EXPECT_EQ(std::count(ended.begin(), ended.end(), Progress('A', 200)), 1);
        EXPECT_EQ(ended.back(), "fileCastFinished");
    };
    castWithCSilentAtTheEnd();
    EXPECT_EQ(sender->stops, 0) << "the ended cast's session no longer hears";
    Report(CAST_MEMBER_ENTRY_DONE, cLate);
    Report(CAST_MEMBER_ENTRY_DONE, cLate);
    EXPECT_EQ(Drain(), std::vector<std::string>{"fileCastEntryResult A +C -"});
    EXPECT_EQ(sender->stops, 1) << "nothing was left to hear";

    castWithCSilentAtTheEnd();
    const unsigned long older = sender->params.pSinkContext;
    castWithCSilentAtTheEnd();  // owes C the same entry index
    sender->params.pEventSink->PostMessage(older, FileCastMainWork::kReportMessage,
                                           CAST_MEMBER_ENTRY_DONE, cLate);
    EXPECT_EQ(Drain(), std::vector<std::string>{});
    const int stops = sender->stops;
    work->Destroy();
    EXPECT_EQ(sender->stops, stops + 1);
}

TEST_F(FileCastMainWorkTest, LifeToastsAndLeavingMembers) {
    EXPECT_EQ(Drain(), std::vector<std::string>{"fileCastStart"});
    EXPECT_FALSE(work->IsRunning());
    AddItems(1);
    EXPECT_TRUE(work->IsRunning());  // a filled list counts before the start

    std::array<unsigned short, 32> name{};
    const std::u16string anna = u"Anna";
    std::copy(anna.begin(), anna.end(), name.begin());
    work->SetOnToast(name, 0);
    work->SetOnToast(name, 7);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"fileCastToast 0 Anna", "fileCastToast 1 Anna"}));

    work->StartCast();
    work->OnMemberLogout(0x0A00000Bu);
    EXPECT_EQ(sender->left, std::vector<uint32_t>{0x0A00000Bu});
    Take();
    Report(CAST_ITEM_PROGRESS, ItemProgress(0, 50));  // queued, then the object goes
    work->Destroy();
    EXPECT_EQ(sender->stops, 1);
    work.reset();
    EXPECT_EQ(Drain(), (std::vector<std::string>{Progress('A', -1), "fileCastStop"}));
}

// Recipients 0x0A00000B and 0x0A00000C are "B" and "C" in the lines, as entries are 'A', 'B'.
// Each recipient's outcome is told as it becomes known: all lack an entry at a cast's start,
// each has it once its reports pass the entry's end.
TEST_F(FileCastMainWorkTest, ARecipientBackDuringTheCastGetsWhatItMissedInARepeatToItAlone) {
    for (const char* name : {"fileCastEntryResult", "fileCastMemberPercent"})
        tokens.push_back(
            NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                name, nullptr, nullptr, [this](NSNotification* n) { Record(n); }));
    constexpr uint32_t kB = 0x0A00000Bu, kC = 0x0A00000Cu;
    const auto memberAt = [](uint32_t member, uint16_t entry, uint8_t percent) {
        return CastMemberProgressArgument({member, entry, percent});
    };
    AddItems(2);
    work->StartCast();
    EXPECT_EQ(sender->params.wDataPort, 5033) << "a cast to all on the class's group";
    EXPECT_EQ(Drain(), (std::vector<std::string>{"fileCastStart", "fileCastEntryResult A + -BC",
                                                 "fileCastEntryResult B + -BC"}));
    Report(CAST_MEMBER_JOINED, kB);
    Report(CAST_MEMBER_JOINED, kC);
    ASSERT_EQ(TakeName(), 'A');
    Report(CAST_MEMBER_PROGRESS, memberAt(kB, 0, 40));
    Report(CAST_MEMBER_ENTRY_DONE, memberAt(kC, 0, 100));
    Report(CAST_ITEM_PROGRESS, ItemProgress(0, 100));
    ASSERT_EQ(TakeName(), 'B');
    EXPECT_EQ(Drain(),
              (std::vector<std::string>{
                  Progress('A', 0), "fileCastMemberPercent A B 40", "fileCastEntryResult A +C -",
                  "fileCastMemberPercent A C 100", Progress('A', 100),
                  "fileCastEntryResult A +BC -", Progress('A', 200), Progress('B', 0)}));

    // C's program starts anew: it leaves the cast and waits, alone, where no cast goes now,
    // so its start command is the one it was steered with; B alone gets entry B now.
    EXPECT_FALSE(work->OnMemberBack(kC)) << "steered, nothing more to send";
    EXPECT_FALSE(work->OnMemberBack(0x0A0000FFu)) << "no recipient of this distribution";
    EXPECT_EQ(sender->left, std::vector<uint32_t>{kC});
    Report(CAST_MEMBER_PROGRESS, memberAt(kC, 1, 50));  // its old program's last word
    Report(CAST_ITEM_PROGRESS, ItemProgress(1, 100));
    ASSERT_EQ(TakeName(), '-');
    Report(CAST_FINISHED, 0);
    EXPECT_EQ(Drain(),
              (std::vector<std::string>{Progress('B', 100), "fileCastEntryResult B +B -C",
                                        Progress('B', 200), "fileCastEntryResult B + -C"}));
    EXPECT_EQ(Steered(), std::vector<std::string>{"C to repeats"});
    EXPECT_EQ(sender->starts, 2) << "the repeat, not the end";
    EXPECT_EQ(sender->members, std::vector<uint32_t>{kC});
    EXPECT_EQ(sender->params.wDataPort, 5040) << "on the repeat group, where B never listens";

    // It restarts again before the repeat delivers: it waits on the class's group, silent
    // now; the sender, left without members, ends the repeat, and a new one goes to it.
    ASSERT_EQ(TakeName(), 'B');
    EXPECT_FALSE(work->OnMemberBack(kC));
    Report(CAST_NO_MEMBER, 0);
    EXPECT_EQ(Drain(), (std::vector<std::string>{Progress('B', 0), "fileCastEntryResult B + -C",
                                                 "fileCastEntryResult B + -C"}));
    EXPECT_EQ(Steered(), (std::vector<std::string>{"C to class", "C to repeats"}));
    EXPECT_EQ(sender->starts, 3);
    ASSERT_EQ(TakeName(), 'B');
    Report(CAST_MEMBER_JOINED, kC);
    Report(CAST_ITEM_PROGRESS, ItemProgress(1, 100));
    ASSERT_EQ(TakeName(), '-');
    Report(CAST_FINISHED, 0);
    EXPECT_EQ(Drain(), (std::vector<std::string>{Progress('B', 0), Progress('B', 100),
                                                 "fileCastEntryResult B +C -", Progress('B', 200),
                                                 "fileCastFinished"}));
    EXPECT_FALSE(work->IsRunning());

    // A send to some goes on the repeat group too, C that waited there steered off it; the
    // next cast to all steers everyone on it back first. One that leaves for good is no one
    // to repeat to.
    AddItems(1);
    const uint32_t onlyB[] = {kB};
    work->StartCastTo(onlyB);
    EXPECT_EQ(sender->params.wDataPort, 5040);
    work->StopCast();
    AddItems(1);
    work->StartCast();
    EXPECT_EQ(sender->params.wDataPort, 5033);
    Report(CAST_MEMBER_JOINED, kB);
    work->OnMemberLogout(kC);
    ASSERT_EQ(TakeName(), 'A');
    Report(CAST_ITEM_PROGRESS, ItemProgress(0, 100));
    Report(CAST_FINISHED, 0);
    EXPECT_EQ(Steered(), (std::vector<std::string>{"C to class", "B to repeats", "B to class"}));
    EXPECT_EQ(Drain(), (std::vector<std::string>{"fileCastEntryResult A + -B", Progress('A', -1),
                                                 "fileCastEntryResult A + -BC", Progress('A', 0),
                                                 Progress('A', 100), "fileCastEntryResult A +B -C",
                                                 Progress('A', 200), "fileCastFinished"}));
    EXPECT_EQ(sender->starts, 5);
}

// A cast goes to who is logged in as it starts: one logged out since the distribution began is
// no member the sender could wait for, and is written as missing every entry of the cast. One
// that says it could not place an entry misses it too, whatever its reports passed; the next
// cast after the absent one's return goes to it again.
TEST_F(FileCastMainWorkTest, AnAbsentRecipientOrOneThatCouldNotPlaceAnEntryIsWrittenAsMissingIt) {
    tokens.push_back(NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        "fileCastEntryResult", nullptr, nullptr, [this](NSNotification* n) { Record(n); }));
    constexpr uint32_t kB = 0x0A00000Bu, kC = 0x0A00000Cu;
    const auto memberAt = [](uint32_t member, uint16_t entry, uint8_t percent) {
        return CastMemberProgressArgument({member, entry, percent});
    };
    work->OnMemberLogout(kC);  // after the page opened, before Send
    AddItems(2);
    work->StartCast();
    EXPECT_EQ(sender->members, std::vector<uint32_t>{kB}) << "no wait for C";
    EXPECT_EQ(Drain(), (std::vector<std::string>{"fileCastStart", "fileCastEntryResult A + -BC",
                                                 "fileCastEntryResult B + -BC"}));
    Report(CAST_MEMBER_JOINED, kB);
    ASSERT_EQ(TakeName(), 'A');
    Report(CAST_MEMBER_ENTRY_FAILED, memberAt(kB, 0, 0));
    Report(CAST_MEMBER_ENTRY_DONE, memberAt(kB, 0, 100));  // its progress passed the end
    Report(CAST_ITEM_PROGRESS, ItemProgress(0, 100));
    ASSERT_EQ(TakeName(), 'B');
    Report(CAST_MEMBER_ENTRY_DONE, memberAt(kB, 1, 100));
    Report(CAST_ITEM_PROGRESS, ItemProgress(1, 100));
    ASSERT_EQ(TakeName(), '-');
    Report(CAST_FINISHED, 0);
    EXPECT_EQ(Drain(), (std::vector<std::string>{
                           Progress('A', 0), "fileCastEntryResult A + -B", Progress('A', 100),
                           "fileCastEntryResult A + -B", Progress('A', 200), Progress('B', 0),
                           "fileCastEntryResult B +B -", Progress('B', 100),
                           "fileCastEntryResult B +B -", Progress('B', 200), "fileCastFinished"}));

    EXPECT_TRUE(work->OnMemberBack(kC));
    AddItems(1);
    work->StartCast();
    EXPECT_EQ(sender->members, (std::vector<uint32_t>{kB, kC}));
}

// A student's percent is its acknowledged share of the entry it is at: one held back by the
// interval is shown once the interval is over, so a student whose reports pause never shows
// an old share.
TEST_F(FileCastMainWorkTest, EachStudentsLatestPercentIsShownOnceTheIntervalIsOver) {
    tokens.push_back(NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        "fileCastMemberPercent", nullptr, nullptr, [this](NSNotification* n) { Record(n); }));
    constexpr uint32_t kB = 0x0A00000Bu;
    AddItems(1);
    work->StartCast();
    Report(CAST_MEMBER_JOINED, kB);
    ASSERT_EQ(TakeName(), 'A');
    Drain();
    for (uint8_t percent : {10, 20, 30})
        Report(CAST_MEMBER_PROGRESS, CastMemberProgressArgument({kB, 0, percent}));
    EXPECT_EQ(Drain(), std::vector<std::string>{"fileCastMemberPercent A B 10"});
    advance(FileCastMainWork::kPercentIntervalMs / 1000.0);
    EXPECT_EQ(Drain(), std::vector<std::string>{"fileCastMemberPercent A B 30"});
}

}  // namespace
