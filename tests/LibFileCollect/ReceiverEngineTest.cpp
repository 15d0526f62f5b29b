// The receiver's engine fed blocks by hand and by the real builder: trees arrive whole,
// paths stay inside the save folder, what blocks a file in overwrite mode is removed (never a
// folder, never through a link), other sessions and padding are passed over, a gap fails only
// the entries it touched, and reports follow the sender's echo.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>
#include <vector>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibFileCollect/CastPathMapping.h"
#include "Library/LibFileCollect/FileCastBlockBuilder.h"
#include "Library/LibFileCollect/FileReceiverEngine.h"
#include "tests/LibFileCollect/CastTestSupport.h"

using namespace filecast;
using namespace casttest;

namespace receiver_engine_test {

const uint32_t kSelf = inet_addr("10.200.0.5");
const uint32_t kTeacher = inet_addr("10.200.0.9");
constexpr uint32_t kSession = 99;

class FakeReceiverWorld : public IFileReceiverWorld {
public:
    void SendReport(std::span<const uint8_t> report) override {
        tagREPORTBASE r;
        EXPECT_TRUE(ReadReport(report, r));
        reports.push_back(r);
    }
    void Post(uint32_t code, unsigned long argument) override {
        sink.PostMessage(0, 0, code, argument);
    }
    std::vector<tagREPORTBASE> reports;
    RecordingSink sink;
};

struct Piece {
    std::string name;  // wire name; empty for raw bytes
    uint32_t attributes = kAttrFile;
    std::string bytes;
    uint32_t topLevel = 1;
    uint32_t size = UINT32_MAX;  // record size; default: bytes.size()
};

std::vector<uint8_t> MakeBlock(uint32_t session, uint32_t blockNo, uint32_t itemNo, bool last,
                               const std::vector<Piece>& pieces) {
    std::vector<uint8_t> frame(kBlockHeaderSize);
    for (const auto& p : pieces) {
        if (!p.name.empty()) {
            tagCASTFILERECORD r;
            r.dwAttributes = p.attributes;
            r.dwFileSize = p.size != UINT32_MAX ? p.size : static_cast<uint32_t>(p.bytes.size());
            r.bTopLevel = p.topLevel;
            EXPECT_TRUE(ToWirePath(p.name, r.wszRelativePath));
            std::vector<uint8_t> record(kFileRecordSize);
            WriteFileRecord(record, r);
            frame.insert(frame.end(), record.begin(), record.end());
        }
        frame.insert(frame.end(), p.bytes.begin(), p.bytes.end());
    }
    tagBLOCKHEADER h;
    h.dwSessionId = session;
    h.dwBlockNo = blockNo;
    h.dwItemNo = itemNo;
    h.bLastBlock = last ? 1 : 0;
    h.dwDataLength = static_cast<uint32_t>(frame.size() - kBlockHeaderSize);
    for (const auto& p : pieces) h.dwItemSent += static_cast<uint32_t>(p.bytes.size());
    WriteBlockHeader(frame, h);
    return frame;
}

class ReceiverEngineTest : public ::testing::Test {
protected:
    ReceiverEngineTest() : folder(tree.Folder("save").string()), translator(folder) {
        params.dwLocalIp = kSelf;
        params.dwControlIp = kTeacher;
        params.nMode = 1;
        params.pPathTranslator = &translator;
    }
    CFileReceiverEngine& Engine() {
        if (!engine) engine = std::make_unique<CFileReceiverEngine>(world, params);
        return *engine;
    }
    std::vector<uint8_t> Echo(uint32_t block, uint32_t session = kSession) {
        std::vector<uint8_t> bytes(kReportSize);
        WriteReport(bytes, tagREPORTBASE{session, kSelf, kReportProgress, block});
        return bytes;
    }

    TempTree tree;
    std::string folder;
    FixedFolder translator;
    CASTPROPARAMS params;
    FakeReceiverWorld world;
    std::unique_ptr<CFileReceiverEngine> engine;
};

// Blocks made by the real builder with small sizes, so files cross many blocks.
TEST_F(ReceiverEngineTest, TreeBuiltBySenderArrivesIdentical) {
    tree.File("src/Class/Sub/a.txt", Pattern(5000, 1));
    tree.File("src/Class/zero", "");
    tree.Folder("src/Class/Empty/Deeper");
    tree.File("src/single.bin", Pattern(7777, 2));
    ItemList items;
    items.paths = {tree.Path("src/Class").string(), tree.Path("src/single.bin").string()};
    CCastBlockBuilder builder(
        [&](std::string& path, uint16_t& index) { return ItemList::Get(path, index, &items) == 1; },
        nullptr, kSession, 1, "<FOLDER_USER>\\", CastBlockSizes{2000, 3000, 0}, 4);
    std::vector<uint8_t> buffer(3000);
    CastBuiltBlock built;
    while (builder.Next(buffer, built)) Engine().OnFrame(std::span(buffer.data(), built.length));

    for (const char* name : {"Class/Sub/a.txt", "Class/zero", "single.bin"}) {
        EXPECT_EQ(ReadAll(folder + "/" + name), ReadAll(tree.Path(std::string("src/") + name)))
            << name;
    }
    EXPECT_TRUE(fs::is_directory(folder + "/Class/Empty/Deeper"));
    ASSERT_EQ(world.sink.results.size(), 2u);
    EXPECT_EQ(world.sink.results[0].szPath, folder + "/Class");
    EXPECT_EQ(world.sink.results[0].dwAttributes, kAttrFolder);
    EXPECT_EQ(world.sink.results[1].dwResult, 0u);
    EXPECT_EQ(world.sink.Count(CAST_NEW_ITEM), 2u);
    EXPECT_EQ(world.sink.Count(CAST_ITEM_LAST_BLOCK), 2u);
    EXPECT_TRUE(world.sink.Has(CAST_ITEM_PERCENT, 100));
    EXPECT_EQ(Engine().LastProcessed(), built.blockNo);
}

TEST(CastPathMapping, CleansOrRefuses) {
    struct Case {
        const char* name;
        const char* folder;
        std::string wire;
        CastPathRefusal refusal;
        const char* path;
    } cases[] = {
        {"backslashes", "/docs/", "Folder\\Sub\\a.txt", CastPathRefusal::kNone,
         "/docs/Folder/Sub/a.txt"},
        {"leadingAndDoubled", "/docs", "\\\\Folder//a", CastPathRefusal::kNone, "/docs/Folder/a"},
        {"dotParts", "/docs", "a\\.\\b", CastPathRefusal::kNone, "/docs/a/b"},
        {"noFolder", "", "a\\b", CastPathRefusal::kNone, "a/b"},
        {"parent", "/docs", "..\\etc\\passwd", CastPathRefusal::kParent, ""},
        {"parentInside", "/docs", "a\\..\\..\\x", CastPathRefusal::kParent, ""},
        {"absoluteStaysInside", "/docs", "/etc/passwd", CastPathRefusal::kNone, "/docs/etc/passwd"},
        {"nul", "/docs", std::string("a\0b", 3), CastPathRefusal::kNul, ""},
        {"onlySeparators", "/docs", "\\\\", CastPathRefusal::kEmpty, ""},
        {"tooLong", "/docs", std::string(5000, 'x'), CastPathRefusal::kTooLong, ""},
    };
    for (const auto& c : cases) {
        std::string path;
        EXPECT_EQ(MapCastPath(c.folder, c.wire, path), c.refusal) << c.name;
        if (c.refusal == CastPathRefusal::kNone) {
            EXPECT_EQ(path, c.path) << c.name;
        }
    }
}

TEST_F(ReceiverEngineTest, TraversalAndLinksWriteNothingOutside) {
    tree.Folder("outside");
    fs::create_directory_symlink(tree.Path("outside"), folder + "/link");
    Engine().OnFrame(MakeBlock(kSession, 1, 1, true,
                               {{"..\\outside\\evil", kAttrFile, "EVIL"},
                                {"link\\evil2", kAttrFile, "EVIL2", 0},
                                {"link", kAttrFolder, "", 0},
                                {"good", kAttrFile, "fine", 0}}));
    EXPECT_TRUE(fs::is_empty(tree.Path("outside")));
    EXPECT_EQ(ReadAll(folder + "/good"), "fine");  // later records stay aligned
    EXPECT_EQ(Engine().Dropped(CFileReceiverEngine::Drop::kRefusedPath), 3u);
    EXPECT_EQ(world.sink.Count(CAST_CREATE_FILE_FAILED), 3u);
    ASSERT_EQ(world.sink.results.size(), 1u);
    EXPECT_EQ(world.sink.results[0].dwResult, CAST_CREATE_FILE_FAILED);
}

TEST_F(ReceiverEngineTest, FailedOpenDeletesNothing) {
    tree.File("save/taken/keep.txt", "precious");
    Engine().OnFrame(MakeBlock(kSession, 1, 1, true, {{"taken", kAttrFile, "xyz"}}));
    EXPECT_EQ(ReadAll(folder + "/taken/keep.txt"), "precious");
    EXPECT_EQ(world.sink.Count(CAST_CREATE_FILE_FAILED), 1u);
    ASSERT_EQ(world.sink.results.size(), 1u);
    EXPECT_EQ(world.sink.results[0].dwResult, CAST_CREATE_FILE_FAILED);
}

// In overwrite mode whatever file-like thing blocks the path is removed and the file written;
// a link is removed itself, never what it points at outside the save folder.
TEST_F(ReceiverEngineTest, OverwriteRemovesWhatBlocksThePath) {
    const std::string outsideFile = tree.File("outside/target", "keep me").string();
    const std::string outsideDir = tree.Folder("outside/dir").string();
    struct Row {
        const char* name;
        std::function<void(const std::string&)> plant;
    } rows[] = {
        {"dangling link", [](const std::string& p) { fs::create_symlink("/nonexistent/x", p); }},
        {"link to a file outside",
         [&](const std::string& p) { fs::create_symlink(outsideFile, p); }},
        {"link to a folder outside",
         [&](const std::string& p) { fs::create_directory_symlink(outsideDir, p); }},
        {"read-only file",
         [](const std::string& p) {
             std::ofstream(p) << "old";
             fs::permissions(p, fs::perms::owner_read);
         }},
        {"pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
    };
    uint32_t block = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = std::string("f") + std::to_string(block);
        row.plant(folder + "/" + name);
        ++block;
        Engine().OnFrame(MakeBlock(kSession, block, block, true, {{name, kAttrFile, "new"}}));
        EXPECT_FALSE(fs::is_symlink(folder + "/" + name));
        EXPECT_EQ(ReadAll(folder + "/" + name), "new");
    }
    EXPECT_EQ(ReadAll(outsideFile), "keep me");
    EXPECT_TRUE(fs::is_empty(outsideDir));
    EXPECT_EQ(world.sink.Count(CAST_CREATE_FILE_FAILED), 0u);
    EXPECT_EQ(Engine().Dropped(CFileReceiverEngine::Drop::kRefusedPath), 0u);

    // Keep mode leaves what is there, a link included.
    params.nMode = 0;
    engine.reset();
    fs::create_symlink(outsideFile, folder + "/kept");
    Engine().OnFrame(MakeBlock(kSession, 1, 1, true, {{"kept", kAttrFile, "new"}}));
    EXPECT_TRUE(fs::is_symlink(folder + "/kept"));
    EXPECT_EQ(ReadAll(outsideFile), "keep me");
}

TEST_F(ReceiverEngineTest, DuplicateRuleKeepsOrOverwrites) {
    for (uint32_t mode : {0u, 1u}) {
        SCOPED_TRACE(mode);
        tree.File("save/dup", "old content");
        params.nMode = mode;
        engine.reset();
        Engine().OnFrame(MakeBlock(kSession, 1, 1, false, {{"dup", kAttrFile, "new"}}));
        Engine().OnFrame(MakeBlock(kSession, 2, 2, true, {{"after", kAttrFile, "x"}}));
        EXPECT_EQ(ReadAll(folder + "/dup"), mode == 0 ? "old content" : "new");
        EXPECT_EQ(ReadAll(folder + "/after"), "x");
        fs::remove(folder + "/after");
    }
}

TEST_F(ReceiverEngineTest, PaddingAndOtherSessionsArePassedOver) {
    Engine().OnFrame(std::vector<uint8_t>(1440, 0));  // flush padding before anything
    Engine().OnFrame(MakeBlock(kSession, 1, 1, false, {{"f", kAttrFile, "", 1, 6}}));
    Engine().OnFrame(std::vector<uint8_t>(1440, 0));
    Engine().OnFrame(MakeBlock(kSession + 1, 1, 1, true, {{"f", kAttrFile, "FOREIGN"}}));
    Engine().OnFrame(MakeBlock(kSession, 2, 1, true, {{"", 0, "abcdef"}}));
    EXPECT_EQ(ReadAll(folder + "/f"), "abcdef");
    EXPECT_EQ(Engine().Dropped(CFileReceiverEngine::Drop::kForeignSession), 1u);
    EXPECT_EQ(Engine().SessionId(), kSession);
    EXPECT_EQ(Engine().LastProcessed(), 2u);
}

TEST_F(ReceiverEngineTest, MalformedFramesAreCountedDrops) {
    Engine().OnFrame(std::vector<uint8_t>{1, 2});
    Engine().OnFrame(std::vector<uint8_t>(100, 1));
    auto frame = MakeBlock(kSession, 1, 1, true, {{"f", kAttrFile, "abc"}});
    ASSERT_FALSE(frame.empty());
    frame.pop_back();  // declared data area longer than the frame
    Engine().OnFrame(frame);
    Engine().OnFrame(MakeBlock(kSession, 1, 1, true, {{"", 0, std::string(100, 'r')}}));
    EXPECT_EQ(Engine().Dropped(CFileReceiverEngine::Drop::kShortHeader), 2u);
    EXPECT_EQ(Engine().Dropped(CFileReceiverEngine::Drop::kDataLength), 1u);
    EXPECT_EQ(Engine().Dropped(CFileReceiverEngine::Drop::kBadRecord), 1u);
}

// A lost block fails the entry it cut (its partial file removed, its result reported at
// once); that entry's later blocks are passed over and the next entry is written, while the
// report follows every block, so the sender's window is never held at the gap.
TEST_F(ReceiverEngineTest, GapFailsOnlyTheEntryItCut) {
    Engine().OnFrame(MakeBlock(kSession, 1, 1, false, {{"big", kAttrFile, "12345", 1, 20}}));
    Engine().Tick(0);
    ASSERT_EQ(world.reports.size(), 1u);
    Engine().OnFrame(MakeBlock(kSession, 3, 1, false, {{"", 0, "more!"}}));  // block 2 lost
    EXPECT_FALSE(fs::exists(folder + "/big"));
    ASSERT_EQ(world.sink.results.size(), 1u);
    EXPECT_EQ(world.sink.results[0].dwResult, CAST_WRITE_FILE_FAILED);
    EXPECT_EQ(world.sink.results[0].szPath, folder + "/big");
    Engine().OnFrame(MakeBlock(kSession, 4, 1, true, {{"", 0, "tail!"}}));
    Engine().OnFrame(MakeBlock(kSession, 5, 2, true, {{"next", kAttrFile, "x"}}));
    EXPECT_FALSE(fs::exists(folder + "/big"));
    EXPECT_EQ(ReadAll(folder + "/next"), "x");
    ASSERT_EQ(world.sink.results.size(), 2u);
    EXPECT_EQ(world.sink.results[1].dwResult, 0u);
    EXPECT_EQ(world.sink.Count(CAST_NEW_ITEM), 2u);
    EXPECT_EQ(world.sink.Count(CAST_ITEM_LAST_BLOCK), 2u);
    EXPECT_EQ(Engine().Dropped(CFileReceiverEngine::Drop::kGap), 1u);
    Engine().Tick(1000);
    // The sender hears of the lost block first, then of the progress past it.
    ASSERT_EQ(world.reports.size(), 3u);
    EXPECT_EQ(world.reports[1].dwType, kReportWriteFailed);
    EXPECT_EQ(world.reports[1].dwBlockNo, 2u);
    EXPECT_EQ(world.reports.back().dwType, kReportProgress);
    EXPECT_EQ(world.reports.back().dwBlockNo, 5u);
}

// Anyone on the group may send; a block number further ahead than the sender's window could
// run would otherwise swallow every real block after it.
TEST_F(ReceiverEngineTest, BlockBeyondTheSendersWindowIsRefused) {
    params.nBlocksInFlight = 4;
    Engine().OnFrame(MakeBlock(kSession, 1, 1, false, {{"f", kAttrFile, "ab", 1, 6}}));
    Engine().OnFrame(MakeBlock(kSession, 0xFFFFFFFF, 1, true, {{"", 0, "EVIL"}}));
    Engine().OnFrame(MakeBlock(kSession, 6, 1, true, {{"", 0, "EVIL"}}));
    Engine().OnFrameLost(std::vector<uint8_t>{99, 0, 0, 0, 0, 0, 0, 0x10, 1, 0, 0, 0, 1, 0, 0, 0});
    Engine().OnFrame(MakeBlock(kSession, 2, 1, true, {{"", 0, "cdef"}}));
    EXPECT_EQ(ReadAll(folder + "/f"), "abcdef");
    EXPECT_EQ(Engine().Dropped(CFileReceiverEngine::Drop::kBeyondWindow), 3u);
    Engine().OnFrame(MakeBlock(kSession, 6, 2, true, {{"g", kAttrFile, "g"}}));  // 4 ahead: a gap
    EXPECT_EQ(ReadAll(folder + "/g"), "g");
    EXPECT_EQ(Engine().LastProcessed(), 6u);
}

// Where a gap meets an entry's start: the block after it either begins its entry (only the
// entry before fails) or continues one whose start was lost (that entry fails too, with no
// path known). A notice that carries the lost block's header fails its entry at once, even
// when no block follows.
TEST_F(ReceiverEngineTest, GapAtAnEntryBoundaryFailsTheEntriesItTouched) {
    struct Row {
        const char* name;
        std::function<void(CFileReceiverEngine&)> feed;
        std::vector<std::string> failedPaths;  // results reported failed, in order
        std::vector<std::string> written;
        uint32_t lastProcessed;
    };
    auto head = [](uint32_t block, uint32_t item, uint32_t last) {
        std::vector<uint8_t> bytes(16);
        CByteWriter w(bytes);
        w.WriteU32(kSession);
        w.WriteU32(block);
        w.WriteU32(item);
        w.WriteU32(last);
        return bytes;
    };
    const Row rows[] = {
        {"last block of an entry lost, the next entry begins after the gap",
         [](CFileReceiverEngine& e) {
             e.OnFrame(MakeBlock(kSession, 1, 1, false, {{"a", kAttrFile, "12", 1, 4}}));
             e.OnFrame(MakeBlock(kSession, 3, 2, true, {{"b", kAttrFile, "bb"}}));
         },
         {"/a"},
         {"b"},
         3},
        {"first block of an entry lost, its continuation arrives",
         [](CFileReceiverEngine& e) {
             e.OnFrame(MakeBlock(kSession, 1, 1, true, {{"a", kAttrFile, "aa"}}));
             e.OnFrame(MakeBlock(kSession, 3, 2, false, {{"", 0, std::string(600, 'z')}}));
             e.OnFrame(MakeBlock(kSession, 4, 3, true, {{"c", kAttrFile, "cc"}}));
         },
         {""},
         {"a", "c"},
         4},
        {"notice of the cast's last block",
         [&](CFileReceiverEngine& e) {
             e.OnFrame(MakeBlock(kSession, 1, 1, false, {{"a", kAttrFile, "12", 1, 4}}));
             const auto lost = head(2, 1, 1);
             e.OnFrameLost(lost);
         },
         {"/a"},
         {},
         2},
        {"notice without a header, then the next block",
         [](CFileReceiverEngine& e) {
             e.OnFrame(MakeBlock(kSession, 1, 1, false, {{"a", kAttrFile, "12", 1, 4}}));
             e.OnFrameLost(std::vector<uint8_t>{0x63, 0});
             e.OnFrame(MakeBlock(kSession, 3, 2, true, {{"b", kAttrFile, "bb"}}));
         },
         {"/a"},
         {"b"},
         3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder);
        fs::create_directory(folder);
        world.sink.results.clear();
        engine.reset();
        row.feed(Engine());
        std::vector<std::string> failed;
        for (const auto& r : world.sink.results) {
            if (r.dwResult == CAST_WRITE_FILE_FAILED) {
                failed.push_back(r.szPath.empty() ? "" : r.szPath.substr(folder.size()));
            }
        }
        EXPECT_EQ(failed, row.failedPaths);
        EXPECT_EQ(world.sink.results.size(), row.failedPaths.size() + row.written.size());
        for (const auto& name : row.written) EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
        EXPECT_FALSE(fs::exists(folder + "/a") && row.failedPaths.front() == "/a");
        EXPECT_EQ(Engine().LastProcessed(), row.lastProcessed);
    }
}

// A write the disk refuses (here: past the file size limit) fails its entry: no file, a
// failed result, and a report naming a block of that entry, sent before the progress that
// passes the entry's end and repeated until the sender echoes it, once for the entry however
// many writes failed.
TEST_F(ReceiverEngineTest, AFailedWriteIsReportedWithItsEntry) {
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Engine().OnFrame(
        MakeBlock(kSession, 1, 1, false, {{"big", kAttrFile, Pattern(3000, 1), 1, 12000}}));
    Engine().OnFrame(MakeBlock(kSession, 2, 1, false, {{"", 0, Pattern(4000, 2)}}));
    Engine().OnFrame(MakeBlock(kSession, 3, 1, true, {{"", 0, Pattern(5000, 3)}}));
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldHandler);
    Engine().OnFrame(MakeBlock(kSession, 4, 2, true, {{"next", kAttrFile, "x"}}));

    EXPECT_FALSE(fs::exists(folder + "/big"));
    EXPECT_FALSE(fs::exists(folder + "/.big.cast-partial"));
    EXPECT_EQ(ReadAll(folder + "/next"), "x");
    ASSERT_EQ(world.sink.results.size(), 2u);
    EXPECT_EQ(world.sink.results[0].szPath, folder + "/big");
    EXPECT_EQ(world.sink.results[0].dwResult, CAST_WRITE_FILE_FAILED);
    EXPECT_EQ(world.sink.results[1].dwResult, 0u);

    Engine().Tick(0);
    ASSERT_EQ(world.reports.size(), 2u);
    EXPECT_EQ(world.reports[0].dwType, kReportWriteFailed);
    EXPECT_EQ(world.reports[0].dwSessionId, kSession);
    EXPECT_EQ(world.reports[0].dwMemberIp, kSelf);
    EXPECT_EQ(world.reports[0].dwBlockNo, 2u) << "the block the write failed in";
    EXPECT_EQ(world.reports[1].dwType, kReportProgress);
    EXPECT_EQ(world.reports[1].dwBlockNo, 4u);

    Engine().OnControl(Echo(4), kTeacher);
    Engine().Tick(100);
    EXPECT_EQ(world.reports.size(), 2u) << "not again within the interval";
    Engine().Tick(250);
    ASSERT_EQ(world.reports.size(), 3u);
    EXPECT_EQ(world.reports[2].dwType, kReportWriteFailed);
    EXPECT_EQ(Engine().FailuresUnconfirmed(), 1u);
    std::vector<uint8_t> echo(kReportSize);
    WriteReport(echo, world.reports[2]);
    Engine().OnControl(echo, kSelf);  // our own, looped back: not the sender's
    EXPECT_EQ(Engine().FailuresUnconfirmed(), 1u);
    Engine().OnControl(echo, kTeacher);
    EXPECT_EQ(Engine().FailuresUnconfirmed(), 0u);
    Engine().Tick(1000);
    EXPECT_EQ(world.reports.size(), 3u);
}

// What a killed receiver left half written goes when a receiver starts on the folder, at any
// depth; a partial another receiver holds, a file merely named alike, and anything behind a
// link stay.
TEST_F(ReceiverEngineTest, AStartSweepsStalePartialsNobodyWrites) {
    tree.File("save/.old.bin.cast-partial", "stale");
    tree.File("save/Unit/Deeper/.a.txt.cast-partial", "stale");
    tree.File("save/notes.cast-partial", "mine");
    tree.File("save/.held.cast-partial", "being written");
    tree.File("outside/.x.cast-partial", "not ours");
    fs::create_directory_symlink(tree.Path("outside"), folder + "/link");
    const int held = open((folder + "/.held.cast-partial").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    Engine().SweepPartials();
    close(held);
    EXPECT_FALSE(fs::exists(folder + "/.old.bin.cast-partial"));
    EXPECT_FALSE(fs::exists(folder + "/Unit/Deeper/.a.txt.cast-partial"));
    EXPECT_TRUE(fs::is_directory(folder + "/Unit/Deeper"));
    EXPECT_EQ(ReadAll(folder + "/notes.cast-partial"), "mine");
    EXPECT_EQ(ReadAll(folder + "/.held.cast-partial"), "being written");
    EXPECT_EQ(ReadAll(tree.Path("outside/.x.cast-partial")), "not ours");

    // A partial being written is locked: a sweep meanwhile leaves it, and it is placed whole.
    Engine().OnFrame(MakeBlock(kSession, 1, 1, false, {{"f", kAttrFile, "ab", 1, 4}}));
    CFileReceiverEngine other(world, params);
    other.SweepPartials();
    Engine().OnFrame(MakeBlock(kSession, 2, 1, true, {{"", 0, "cd"}}));
    EXPECT_EQ(ReadAll(folder + "/f"), "abcd");
}

TEST_F(ReceiverEngineTest, ReportsUntilTheSendersEchoAcknowledges) {
    Engine().OnFrame(MakeBlock(kSession, 1, 1, false, {{"f", kAttrFile, "ab", 1, 4}}));
    Engine().Tick(0);
    Engine().Tick(200);  // within 201 ms of the last check
    ASSERT_EQ(world.reports.size(), 1u);
    EXPECT_EQ(world.reports[0].dwSessionId, kSession);
    EXPECT_EQ(world.reports[0].dwMemberIp, kSelf);
    EXPECT_EQ(world.reports[0].dwType, kReportProgress);
    EXPECT_EQ(world.reports[0].dwBlockNo, 1u);
    Engine().OnControl(Echo(1), kSelf);                   // our own report looped back
    Engine().OnControl(Echo(1, kSession + 1), kTeacher);  // another session
    Engine().Tick(402);
    EXPECT_EQ(world.reports.size(), 2u);
    Engine().OnControl(Echo(1), kTeacher);
    EXPECT_TRUE(Engine().Joined());
    Engine().Tick(800);
    EXPECT_EQ(world.reports.size(), 2u);
    Engine().OnFrame(MakeBlock(kSession, 2, 1, true, {{"", 0, "cd"}}));
    Engine().Tick(1100);
    EXPECT_EQ(world.reports.size(), 3u);
    EXPECT_EQ(world.reports.back().dwBlockNo, 2u);
    EXPECT_EQ(ReadAll(folder + "/f"), "abcd");
}

// The interval runs from the last report, not the last look: the first block of a cast is
// reported as soon as it is processed, while reports stay at least 201 ms apart.
TEST_F(ReceiverEngineTest, BlockAfterQuietSpellIsReportedAtOnce) {
    Engine().Tick(0);
    Engine().Tick(100);  // nothing processed yet: nothing to say
    Engine().OnFrame(MakeBlock(kSession, 1, 1, false, {{"f", kAttrFile, "ab", 1, 6}}));
    Engine().Tick(150);
    ASSERT_EQ(world.reports.size(), 1u);
    EXPECT_EQ(world.reports[0].dwBlockNo, 1u);
    Engine().OnFrame(MakeBlock(kSession, 2, 1, false, {{"", 0, "cd"}}));
    Engine().Tick(350);
    EXPECT_EQ(world.reports.size(), 1u);
    Engine().Tick(351);
    ASSERT_EQ(world.reports.size(), 2u);
    EXPECT_EQ(world.reports[1].dwBlockNo, 2u);
}

TEST_F(ReceiverEngineTest, NewSessionOrEndDeletesTheUnfinishedFile) {
    Engine().OnFrame(MakeBlock(kSession, 1, 1, false, {{"part", kAttrFile, "12", 1, 10}}));
    EXPECT_FALSE(fs::exists(folder + "/part")) << "written under a partial name until whole";
    EXPECT_EQ(ReadAll(folder + "/.part.cast-partial"), "12");
    Engine().OnNewSession();
    EXPECT_FALSE(fs::exists(folder + "/part"));
    EXPECT_FALSE(fs::exists(folder + "/.part.cast-partial"));
    EXPECT_EQ(Engine().SessionId(), 0u);
    Engine().OnFrame(MakeBlock(kSession + 5, 1, 1, false, {{"part2", kAttrFile, "12", 1, 10}}));
    engine.reset();
    EXPECT_TRUE(fs::is_empty(folder));
}

// A file once placed stays whole and is never written again: a later session sending the same
// entry, or the same name again within a session, is cut at every point (a new session, a
// lost block, the receiver's end) and the placed file is the same file, byte for byte, at each
// step; only a partial ever holds the new bytes. In both duplicate rules.
TEST_F(ReceiverEngineTest, APlacedFileIsNeverCutByALaterReceive) {
    const std::string whole = Pattern(3000, 7);
    const std::string path = folder + "/lesson.bin";
    const std::string partial = folder + "/.lesson.bin.cast-partial";
    struct Cut {
        const char* name;
        std::function<void(CFileReceiverEngine&, uint32_t block)> cut;
    } cuts[] = {
        {"a new session", [](CFileReceiverEngine& e, uint32_t) { e.OnNewSession(); }},
        {"a lost block",
         [](CFileReceiverEngine& e, uint32_t block) {
             e.OnFrame(MakeBlock(kSession + 1, block + 2, 9, true, {{"other", kAttrFile, "o"}}));
         }},
        {"the receiver's end", [this](CFileReceiverEngine&, uint32_t) { engine.reset(); }},
    };
    for (uint32_t mode : {0u, 1u}) {
        for (const auto& cut : cuts) {
            SCOPED_TRACE(std::string(cut.name) + ", mode " + std::to_string(mode));
            fs::remove_all(folder);
            fs::create_directories(folder);
            params.nMode = mode;
            engine.reset();
            Engine().OnFrame(
                MakeBlock(kSession, 1, 1, false,
                          {{"lesson.bin", kAttrFile, whole.substr(0, 1000), 1, 3000}}));
            EXPECT_FALSE(fs::exists(path)) << "no short file under its own name";
            Engine().OnFrame(MakeBlock(kSession, 2, 1, true, {{"", 0, whole.substr(1000)}}));
            ASSERT_EQ(ReadAll(path), whole);
            EXPECT_FALSE(fs::exists(partial));
            struct stat placed {};
            ASSERT_EQ(stat(path.c_str(), &placed), 0);
            const auto samePlacedFile = [&] {
                struct stat now {};
                return stat(path.c_str(), &now) == 0 && now.st_ino == placed.st_ino &&
                       ReadAll(path) == whole;
            };

            // The same entry once more in this session, then from a later session.
            const std::string changed = Pattern(3000, 8);
            Engine().OnFrame(
                MakeBlock(kSession, 3, 2, false,
                          {{"lesson.bin", kAttrFile, changed.substr(0, 10), 1, 3000}}));
            EXPECT_TRUE(samePlacedFile());
            Engine().OnNewSession();
            EXPECT_TRUE(samePlacedFile());
            Engine().OnFrame(
                MakeBlock(kSession + 1, 1, 1, false,
                          {{"lesson.bin", kAttrFile, changed.substr(0, 10), 1, 3000}}));
            EXPECT_TRUE(samePlacedFile());
            EXPECT_EQ(fs::exists(partial), mode != 0) << "kept files are skipped";
            cut.cut(Engine(), 1);
            EXPECT_TRUE(samePlacedFile());
            EXPECT_FALSE(fs::exists(partial));
        }
    }
}

// Overwriting replaces the file that stood under the name when the new one began, in one
// step once the new one is whole; a file placed under the name meanwhile (by another session)
// is kept and the new one dropped.
TEST_F(ReceiverEngineTest, OverwriteReplacesOnlyWhatStoodThereWhenTheFileBegan) {
    tree.File("save/old.txt", "old");
    Engine().OnFrame(MakeBlock(kSession, 1, 1, false, {{"old.txt", kAttrFile, "ne", 1, 3}}));
    EXPECT_EQ(ReadAll(folder + "/old.txt"), "old");
    Engine().OnFrame(MakeBlock(kSession, 2, 1, true, {{"", 0, "w"}}));
    EXPECT_EQ(ReadAll(folder + "/old.txt"), "new");

    Engine().OnFrame(MakeBlock(kSession, 3, 2, false, {{"late.txt", kAttrFile, "ne", 1, 3}}));
    tree.File("save/late.txt", "placed meanwhile");
    Engine().OnFrame(MakeBlock(kSession, 4, 2, true, {{"", 0, "w"}}));
    EXPECT_EQ(ReadAll(folder + "/late.txt"), "placed meanwhile");
    EXPECT_FALSE(fs::exists(folder + "/.late.txt.cast-partial"));
    ASSERT_EQ(world.sink.results.size(), 2u);
    EXPECT_EQ(world.sink.results[1].dwResult, 0u) << "the student has the file";
}

}  // namespace receiver_engine_test
