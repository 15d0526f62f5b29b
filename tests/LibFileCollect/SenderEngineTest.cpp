// The sender's engine on a virtual clock: window arithmetic, which reports are echoed and
// believed, the join time-out, the end of the cast and failures told to the owner.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Library/LibFileCollect/FileSenderEngine.h"
#include "tests/LibFileCollect/CastTestSupport.h"

using namespace filecast;
using namespace casttest;

namespace {

const uint32_t kA = inet_addr("10.200.0.1");
const uint32_t kB = inet_addr("10.200.0.2");
const uint32_t kC = inet_addr("10.200.0.3");
constexpr uint32_t kSession = 4242;

class FakeSenderWorld : public IFileSenderWorld {
public:
    int SendBlock(std::span<const uint8_t> block) override {
        tagBLOCKHEADER header;
        std::span<const uint8_t> data;
        BlockDrop why;
        EXPECT_TRUE(ReadCastBlock(block, header, data, why));
        blocks.push_back(header);
        return sendResult;
    }
    int SendFlushGroup() override {
        ++flushes;
        return 1;
    }
    void SendEcho(std::span<const uint8_t> datagram, uint32_t memberIp) override {
        echoes.push_back({std::vector<uint8_t>(datagram.begin(), datagram.end()), memberIp});
    }
    void Post(uint32_t code, unsigned long argument) override {
        sink.PostMessage(0, 0, code, argument);
    }

    std::vector<tagBLOCKHEADER> blocks;
    std::vector<std::pair<std::vector<uint8_t>, uint32_t>> echoes;
    int flushes = 0;
    int sendResult = 1;
    RecordingSink sink;
};

std::vector<uint8_t> Report(uint32_t session, uint32_t member, uint32_t type, uint32_t block) {
    std::vector<uint8_t> bytes(kReportSize);
    WriteReport(bytes, tagREPORTBASE{session, member, type, block});
    return bytes;
}

class SenderEngineTest : public ::testing::Test {
protected:
    // Entries of the given sizes; with 2,000-byte small blocks (packet 200 × group 10) each
    // block carries at most 1,448 data bytes.
    void Start(const std::vector<size_t>& sizes, std::vector<uint32_t> members,
               uint32_t joinTimeoutMs = 60000) {
        for (size_t i = 0; i < sizes.size(); ++i) {
            items.paths.push_back(
                tree.File("f" + std::to_string(i), Pattern(sizes[i], i)).string());
        }
        params.nPacketSize = 200;
        params.nGroupSize = 10;
        params.nBitRate = 8;  // one group per window: every block is 2,000 bytes
        params.nJoinTimeoutMs = joinTimeoutMs;
        params.pfnGetAddFile = &ItemList::Get;
        params.pGetAddFileContext = &items;
        ASSERT_TRUE(engine.Start(params, members.data(), static_cast<uint32_t>(members.size()),
                                 kSession, 0));
    }
    void PumpUntilIdle(double now) {
        for (int i = 0; i < 50 && engine.CanSend(); ++i) engine.Pump(now);
    }
    void ReportFrom(uint32_t member, uint32_t block, uint32_t source = 0,
                    uint32_t session = kSession) {
        engine.OnControlDatagram(Report(session, member, kReportProgress, block),
                                 source == 0 ? member : source, now);
    }

    TempTree tree;
    ItemList items;
    CASTPROPARAMS params;
    FakeSenderWorld world;
    CFileSenderEngine engine{world};
    double now = 0;  // when ReportFrom's reports are heard
};

TEST_F(SenderEngineTest, WindowFollowsTheSlowestMemberAndEntriesCompleteOnlyThere) {
    // Entry 0 fills blocks 1-4 (5,000 bytes), entry 1 is block 5... and more follow.
    Start({5000, 100, 100, 100}, {kA, kB});
    PumpUntilIdle(0);
    ASSERT_EQ(world.blocks.size(), 4u);  // four in flight, nothing more
    EXPECT_EQ(world.blocks[3].bLastBlock, 1u);
    ReportFrom(kA, 4);
    ReportFrom(kB, 3);
    EXPECT_EQ(engine.Acknowledged(), 3u);
    // Each member's own place: A holds all of entry 0, B not yet.
    EXPECT_TRUE(world.sink.Has(CAST_MEMBER_PROGRESS, CastMemberProgressArgument({kA, 0, 100})));
    EXPECT_EQ(world.sink.Count(CAST_MEMBER_PROGRESS), 2u);
    EXPECT_FALSE(world.sink.Has(CAST_MEMBER_PROGRESS, CastMemberProgressArgument({kB, 0, 100})));
    EXPECT_FALSE(world.sink.Has(CAST_ITEM_PROGRESS, Progress(0, 100)));
    EXPECT_TRUE(world.sink.Has(CAST_MEMBER_ENTRY_DONE, CastMemberProgressArgument({kA, 0, 100})))
        << "A's outcome is known before the slowest's";
    EXPECT_EQ(world.sink.Count(CAST_MEMBER_ENTRY_DONE), 1u);
    PumpUntilIdle(0);
    EXPECT_EQ(world.blocks.size(), 7u);
    ReportFrom(kB, 4);
    EXPECT_EQ(engine.Acknowledged(), 4u);
    EXPECT_TRUE(world.sink.Has(CAST_ITEM_PROGRESS, Progress(0, 100)));
    EXPECT_EQ(world.sink.Count(CAST_MEMBER_JOINED), 2u);
    // A report past several entry ends tells each of them, once.
    ReportFrom(kA, 7);
    ReportFrom(kA, 7);
    for (uint16_t entry : {1, 2, 3})
        EXPECT_TRUE(
            world.sink.Has(CAST_MEMBER_ENTRY_DONE, CastMemberProgressArgument({kA, entry, 100})))
            << entry;
    EXPECT_EQ(world.sink.Count(CAST_MEMBER_ENTRY_DONE), 5u);
}

// While the window is closed the next block is already read, and it leaves as soon as a
// report makes room.
TEST_F(SenderEngineTest, NextBlockIsReadWhileTheWindowIsClosed) {
    Start({5000, 100}, {kA});
    PumpUntilIdle(0);
    ASSERT_EQ(world.blocks.size(), 4u);
    EXPECT_TRUE(engine.Pump(0));
    EXPECT_EQ(world.blocks.size(), 4u);
    EXPECT_TRUE(world.sink.Has(CAST_ITEM_PROGRESS, Progress(1, 99)));  // entry 1 is built
    ReportFrom(kA, 1);
    EXPECT_TRUE(engine.Pump(0));
    ASSERT_EQ(world.blocks.size(), 5u);
    EXPECT_EQ(world.blocks[4].dwBlockNo, 5u);
}

TEST_F(SenderEngineTest, OnlyAMembersOwnReportIsEchoedAndBelieved) {
    Start({100}, {kA, kB});
    PumpUntilIdle(0);
    struct Case {
        const char* name;
        uint32_t session, member, source, type;
        bool echoed;
        CFileSenderEngine::Drop why;
    } cases[] = {
        {"sessionZero", 0, kA, kA, kReportJoined, true, CFileSenderEngine::Drop::kCount},
        {"ours", kSession, kB, kB, kReportJoined, true, CFileSenderEngine::Drop::kCount},
        {"foreignSession", 7, kA, kA, kReportProgress, false,
         CFileSenderEngine::Drop::kForeignSession},
        {"notAMember", kSession, kC, kC, kReportProgress, false,
         CFileSenderEngine::Drop::kNotMember},
        {"forgedSource", kSession, kA, kC, kReportProgress, false,
         CFileSenderEngine::Drop::kForgedSource},
        {"unknownType", kSession, kA, kA, 9, false, CFileSenderEngine::Drop::kType},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t echoes = world.echoes.size();
        const uint64_t before = c.echoed ? 0 : engine.Dropped(c.why);
        engine.OnControlDatagram(Report(c.session, c.member, c.type, 1), c.source, 0);
        EXPECT_EQ(world.echoes.size(), echoes + (c.echoed ? 1 : 0));
        if (c.echoed) {
            EXPECT_EQ(world.echoes.back().second, c.member);
        } else {
            EXPECT_EQ(engine.Dropped(c.why), before + 1);
        }
    }
    engine.OnControlDatagram(std::vector<uint8_t>(15), kA, 0);
    EXPECT_EQ(engine.Dropped(CFileSenderEngine::Drop::kShort), 1u);
    EXPECT_EQ(engine.Acknowledged(), 0u);  // joins only; no progress believed
}

// A member that says it could not place an entry (naming any block of it) is told to the owner
// once per entry, is never said to hold it nor shown a share of it, and still moves the window
// for the others; whether its word comes before or after the progress that passed the entry.
TEST_F(SenderEngineTest, AMemberThatCouldNotPlaceAnEntryIsToldAndNeverSaidToHoldIt) {
    // Entry 0 fills blocks 1-4, entry 1 is block 5, entry 2 block 6.
    Start({5000, 100, 100}, {kA, kB});
    PumpUntilIdle(0);
    const auto failed = [&](uint32_t member, uint32_t type, uint32_t block) {
        engine.OnControlDatagram(Report(kSession, member, type, block), member, 0);
    };
    failed(kA, kReportWriteFailed, 2);
    failed(kA, kReportCreateFailed, 4);  // the same entry again: told once
    failed(kA, kReportWriteFailed, 9);   // never sent: nothing to name
    EXPECT_EQ(world.echoes.size(), 3u) << "each is echoed, so the member stops repeating it";
    EXPECT_EQ(world.sink.Count(CAST_MEMBER_ENTRY_FAILED), 1u);
    EXPECT_TRUE(world.sink.Has(CAST_MEMBER_ENTRY_FAILED, CastMemberProgressArgument({kA, 0, 0})));
    ReportFrom(kA, 4);
    ReportFrom(kB, 4);
    EXPECT_EQ(engine.Acknowledged(), 4u) << "it still moves the window";
    EXPECT_FALSE(world.sink.Has(CAST_MEMBER_ENTRY_DONE, CastMemberProgressArgument({kA, 0, 100})));
    EXPECT_FALSE(world.sink.Has(CAST_MEMBER_PROGRESS, CastMemberProgressArgument({kA, 0, 100})));
    EXPECT_TRUE(world.sink.Has(CAST_MEMBER_ENTRY_DONE, CastMemberProgressArgument({kB, 0, 100})));

    // Its word after its progress passed the entry: told all the same.
    PumpUntilIdle(0);
    ReportFrom(kA, 5);
    EXPECT_TRUE(world.sink.Has(CAST_MEMBER_ENTRY_DONE, CastMemberProgressArgument({kA, 1, 100})));
    failed(kA, kReportWriteFailed, 5);
    EXPECT_TRUE(world.sink.Has(CAST_MEMBER_ENTRY_FAILED, CastMemberProgressArgument({kA, 1, 0})));
    EXPECT_EQ(world.sink.Count(CAST_MEMBER_ENTRY_FAILED), 2u);
}

TEST_F(SenderEngineTest, ReportBeyondTheLastSentBlockCountsOnlyWhatWasSent) {
    Start({5000, 100}, {kA});
    PumpUntilIdle(0);
    ReportFrom(kA, 0xFFFFFFFF);
    EXPECT_EQ(engine.Acknowledged(), 4u);
    EXPECT_FALSE(world.sink.Has(CAST_ITEM_PROGRESS, Progress(1, 100)));
}

// A member the others went past that says nothing for the grace is gone (a computer switched
// off says no goodbye) and lets the window go; one that is alive reports as it moves, and
// while nobody is further, nobody is silent.
TEST_F(SenderEngineTest, AMemberLeftBehindAndSilentForTheGraceIsGone) {
    struct Heard {
        uint32_t member, block;
        double atMs;
    };
    struct Case {
        const char* name;
        std::vector<Heard> reports;
        uint32_t leaves;  // a member that logs out after the reports, or 0
        double lookAtMs;
        std::vector<uint32_t> gone;
        uint32_t acknowledged;  // the window then
    };
    const double grace = kSilentGraceMs;
    const Case cases[] = {
        {"never heard while the others joined",
         {{kA, 4, 100}, {kB, 4, 100}},
         0,
         101 + grace,
         {kC},
         4},
        {"still within its grace", {{kA, 4, 100}, {kB, 4, 100}}, 0, 99 + grace, {}, 0},
        {"behind but reporting", {{kA, 4, 100}, {kB, 4, 100}, {kC, 2, 600}}, 0, 101 + grace, {}, 2},
        {"silent during the cast",
         {{kA, 4, 100}, {kB, 4, 100}, {kC, 4, 100}, {kA, 8, 2000}, {kB, 8, 2000}},
         0,
         2001 + grace,
         {kC},
         8},
        {"two gone at once", {{kA, 4, 100}}, 0, 101 + grace, {kB, kC}, 4},
        {"nobody further", {}, 0, 59000, {}, 0},
        {"the one further logged out",
         {{kA, 4, 100}, {kB, 2, 100}, {kC, 2, 100}},
         kA,
         101 + grace,
         {},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSenderWorld caseWorld;
        CFileSenderEngine cast(caseWorld);
        ItemList list{{tree.File("big", Pattern(20000, 7)).string()}};
        params.nPacketSize = 200;
        params.nGroupSize = 10;
        params.nBitRate = 8;
        params.pfnGetAddFile = &ItemList::Get;
        params.pGetAddFileContext = &list;
        const uint32_t members[] = {kA, kB, kC};
        ASSERT_TRUE(cast.Start(params, members, 3, kSession, 0));
        const auto pump = [&](double at) {
            for (int i = 0; i < 50 && cast.CanSend(); ++i) cast.Pump(at);
        };
        pump(0);
        for (const Heard& heard : c.reports) {
            pump(heard.atMs);
            cast.OnControlDatagram(Report(kSession, heard.member, kReportProgress, heard.block),
                                   heard.member, heard.atMs);
        }
        if (c.leaves != 0) cast.MemberLeave(c.leaves);
        cast.Pump(c.lookAtMs);
        EXPECT_EQ(caseWorld.sink.Count(CAST_MEMBER_SILENT), c.gone.size());
        for (uint32_t member : c.gone) EXPECT_TRUE(caseWorld.sink.Has(CAST_MEMBER_SILENT, member));
        EXPECT_EQ(cast.MemberCount(), 3 - c.gone.size() - (c.leaves != 0 ? 1 : 0));
        EXPECT_EQ(cast.Acknowledged(), c.acknowledged);
        EXPECT_EQ(caseWorld.sink.Count(CAST_NO_MEMBER), 0u);
    }
}

// One found silent that is heard again was away, not gone: it is a member again, told as
// joined, holds the window from where it is, and is told of every entry end its report passed.
TEST_F(SenderEngineTest, AMemberHeardAgainAfterItWasFoundSilentIsInAgain) {
    // Entry 0 fills blocks 1-4, entry 1 is block 5, entry 2 blocks 6 on.
    Start({5000, 100, 20000}, {kA, kB});
    PumpUntilIdle(0);
    now = 100;
    ReportFrom(kB, 1);
    ReportFrom(kA, 4);
    engine.Pump(101 + kSilentGraceMs);
    ASSERT_TRUE(world.sink.Has(CAST_MEMBER_SILENT, kB));
    EXPECT_EQ(engine.Acknowledged(), 4u);
    PumpUntilIdle(2000);
    now = 3000;
    ReportFrom(kB, 5);
    ReportFrom(kA, 8);
    EXPECT_EQ(engine.MemberCount(), 2u);
    EXPECT_EQ(world.sink.Count(CAST_MEMBER_JOINED), 3u) << "B joined twice";
    for (uint16_t entry : {0, 1})
        EXPECT_TRUE(
            world.sink.Has(CAST_MEMBER_ENTRY_DONE, CastMemberProgressArgument({kB, entry, 100})))
            << entry;
    EXPECT_EQ(engine.Acknowledged(), 5u) << "the window waits for it again";
    // Gone for good once it logged out: its late word is nobody's.
    EXPECT_TRUE(engine.MemberLeave(kB));
    ReportFrom(kB, 6);
    EXPECT_EQ(engine.MemberCount(), 1u);
}

// The end is a member's final word: one heard in the cast and found silent as it ends (a stalled
// program) keeps a grace to report, and one heard again is waited for until it reaches the end;
// one never heard is not waited for.
TEST_F(SenderEngineTest, TheEndWaitsALittleForAMemberHeardInTheCast) {
    struct Heard {
        uint32_t member, block;
        double afterDropMs;
    };
    struct Case {
        const char* name;
        bool bHeardBefore;
        std::vector<Heard> after;  // reports after B was found silent
        double lookAfterDropMs;
        bool finished;
    };
    const Case cases[] = {
        {"never heard", false, {}, 1, true},
        {"heard, within its late grace", true, {}, kLateReportGraceMs - 1, false},
        {"heard, past its late grace", true, {}, kLateReportGraceMs + 1, true},
        {"heard again short of the end", true, {{kB, 1, 500}}, kLateReportGraceMs - 1, false},
        {"heard again, never at the end", true, {{kB, 1, 500}}, kLateReportGraceMs + 1, true},
        {"heard again at the end", true, {{kB, 2, 500}}, 501, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSenderWorld caseWorld;
        CFileSenderEngine cast(caseWorld);
        ItemList list{{tree.File("a", "first").string(), tree.File("b", "second").string()}};
        params.nPacketSize = 200;
        params.nGroupSize = 10;
        params.nBitRate = 8;
        params.pfnGetAddFile = &ItemList::Get;
        params.pGetAddFileContext = &list;
        const uint32_t members[] = {kA, kB};
        ASSERT_TRUE(cast.Start(params, members, 2, kSession, 0));
        for (int i = 0; i < 10 && cast.CanSend(); ++i) cast.Pump(0);
        const auto report = [&](uint32_t member, uint32_t block, double atMs) {
            cast.OnControlDatagram(Report(kSession, member, kReportProgress, block), member, atMs);
        };
        if (c.bHeardBefore) report(kB, 1, 100);
        report(kA, 2, 100);
        const double dropAt = 101 + kSilentGraceMs;
        cast.Pump(dropAt);
        ASSERT_EQ(caseWorld.sink.Count(CAST_MEMBER_SILENT), 1u);
        for (const Heard& heard : c.after)
            report(heard.member, heard.block, dropAt + heard.afterDropMs);
        cast.Pump(dropAt + c.lookAfterDropMs);
        cast.Pump(dropAt + c.lookAfterDropMs);
        EXPECT_EQ(caseWorld.sink.Count(CAST_FINISHED), c.finished ? 1u : 0u);
    }
}

TEST_F(SenderEngineTest, NoMemberLeftAfterTheTimeOutEndsTheCast) {
    Start({20000}, {kA}, 1000);
    PumpUntilIdle(0);
    EXPECT_FALSE(engine.Pump(1001));
    EXPECT_EQ(world.sink.Count(CAST_NO_MEMBER), 1u);
}

TEST_F(SenderEngineTest, EmptyListFlushesAndFinishesAtOnce) {
    Start({}, {kA});
    EXPECT_FALSE(engine.Pump(0));
    EXPECT_EQ(world.flushes, 1);
    EXPECT_EQ(world.sink.Count(CAST_FINISHED), 1u);
}

TEST_F(SenderEngineTest, WholeCastFinishesAfterTheLastAcknowledgement) {
    Start({10, 20}, {kA});
    PumpUntilIdle(0);
    ASSERT_EQ(world.blocks.size(), 2u);
    EXPECT_EQ(world.flushes, 1);
    EXPECT_TRUE(engine.Pump(0));
    ReportFrom(kA, 2);
    EXPECT_FALSE(engine.Pump(0));
    EXPECT_TRUE(world.sink.Has(CAST_ITEM_PROGRESS, Progress(0, 100)));
    EXPECT_TRUE(world.sink.Has(CAST_ITEM_PROGRESS, Progress(1, 100)));
    EXPECT_EQ(world.sink.Count(CAST_FINISHED), 1u);
}

TEST_F(SenderEngineTest, MissingEntryIsToldAndNeverReportedDelivered) {
    Start({10}, {kA});
    items.paths.insert(items.paths.begin(), tree.Path("gone").string());
    PumpUntilIdle(0);
    ReportFrom(kA, 1);
    engine.Pump(0);
    EXPECT_TRUE(world.sink.Has(CAST_OPEN_FAILED, 0));
    EXPECT_FALSE(world.sink.Has(CAST_ITEM_PROGRESS, Progress(0, 100)));
    EXPECT_TRUE(world.sink.Has(CAST_ITEM_PROGRESS, Progress(1, 100)));
}

TEST_F(SenderEngineTest, PayloadThatCannotBeQueuedIsReportedAsSendFailure) {
    Start({10}, {kA});
    world.sendResult = -1;
    EXPECT_FALSE(engine.Pump(0));
    EXPECT_EQ(world.sink.Count(CAST_SEND_FAILED), 1u);
}

TEST_F(SenderEngineTest, LeavingMemberReleasesTheWindowAndTheLastOneEndsTheCast) {
    Start({20000}, {kA, kB});
    PumpUntilIdle(0);
    ReportFrom(kA, 4);
    EXPECT_EQ(engine.Acknowledged(), 0u);
    EXPECT_TRUE(engine.MemberLeave(kB));
    EXPECT_FALSE(engine.MemberLeave(kB));
    EXPECT_EQ(engine.Acknowledged(), 4u);
    EXPECT_EQ(world.sink.Count(CAST_NO_MEMBER), 0u);
    // Nobody would ever open the window again.
    EXPECT_TRUE(engine.MemberLeave(kA));
    EXPECT_EQ(world.sink.Count(CAST_NO_MEMBER), 1u);
    EXPECT_FALSE(engine.Pump(0));
}

TEST_F(SenderEngineTest, BadRatesAreRefused) {
    CASTPROPARAMS bad;
    bad.nBitRate = 0;
    const uint32_t member = kA;
    EXPECT_FALSE(engine.Start(bad, &member, 1, kSession, 0));
}

}  // namespace
