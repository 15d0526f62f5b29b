// The file cast end to end in the network sandbox: the teacher's sender on its own host and
// simulated students' receivers on theirs, with seeded loss on the students' sockets.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mount.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibFileCollect/FileSender.h"
#include "Library/LibNET/UdpLoss.h"
#include "tests/LibFileCollect/CastTestSupport.h"
#include "tests/support/NetSandbox.h"
#include "tools/student-sim/FileCastModule.h"

using namespace filecast;
using namespace casttest;

namespace {

using namespace std::chrono_literals;
constexpr int kChannel = 2;
// 100 Mbit/s over a 2-s error-correction window: the multicast layer keeps a window's bytes
// per party, so the cast's 16 s at this rate would cost each host hundreds of megabytes.
constexpr uint32_t kRate = 100000;  // units of 1,024 bit/s
constexpr uint32_t kWindowSeconds = 2;
constexpr size_t kBigFile = 12u << 20;  // the 50 MB run is the benchmark's

bool HasCode(const std::vector<Posted>& posts, uint32_t code, unsigned long argument) {
    for (const auto& p : posts) {
        if (p.code == code && p.argument == argument) return true;
    }
    return false;
}

// One progress report about `about`, sent from `from` to the teacher's control port.
bool SendProgressReport(const sandbox::SandboxHost& from, uint32_t about, uint32_t progress,
                        const sandbox::SandboxHost& teacher, const tagCASTGROUPBLOCK& group) {
    sandbox::ScopedHostNetns inside(from);
    CUDPSocket socket;
    if (!socket.Create(CIpAddress::FromHostPort(from.addressNetOrder, 0),
                       CIpAddress::FromHostPort(from.addressNetOrder, 0)))
        return false;
    uint8_t report[kReportSize];
    WriteReport(report, tagREPORTBASE{0, about, kReportProgress, progress});
    unsigned sent = 0;
    const bool ok =
        socket.Send(report, sizeof report, sent,
                    CIpAddress::FromHostPort(teacher.addressNetOrder, group.wControlPort));
    socket.Destroy();
    return ok;
}

// Every post with the time it was made.
struct TimedSink : IPostMessage {
    using Time = std::chrono::steady_clock::time_point;
    void PostMessage(unsigned long, uint32_t, uint32_t code, unsigned long argument) override {
        std::lock_guard<std::mutex> hold(mutex);
        posts.push_back({code, argument, std::chrono::steady_clock::now()});
    }
    // When the last block of the entry was read: the one before it is queued (under the lock).
    std::optional<Time> TailRead() const {
        std::optional<Time> at;
        for (const auto& post : posts)
            if (post.code == CAST_ITEM_PROGRESS && (post.argument >> 16) == 99) at = post.at;
        return at;
    }
    struct Post {
        uint32_t code;
        unsigned long argument;
        Time at;
    };
    std::mutex mutex;
    std::vector<Post> posts;
};

// 4 Mbit/s over 8 s: four blocks of 138,240 bytes, then ones of 967,680 (about 2 s each).
constexpr uint32_t kSlowRate = 4096;
constexpr uint32_t kSlowWindowSeconds = 8;
constexpr size_t kFourSmallBlocks = 4 * 138240;
constexpr size_t kLargeBlock = 967680;

class FileCastSandboxTest : public sandbox::NetTest {
protected:
    void TearDown() override { CUdpLossHook::Disable(); }

    tagCASTGROUPBLOCK Group(uint32_t teacher) {
        tagCASTGROUPBLOCK group = MakeCastGroupBlock(teacher, kChannel, false);
        group.nBitRate = kRate;
        group.nWindowSeconds = kWindowSeconds;
        return group;
    }

    // Students, each with its own save folder, joined through the start command; hosts are added
    // as needed and reused by a later round.
    void StartStudents(sandbox::SandboxNetwork& net, size_t count, const tagCASTGROUPBLOCK& group,
                       uint32_t lossPerMille) {
        CUdpLossHook::Configure({0, lossPerMille, 77});
        std::vector<uint8_t> command(12 + kCastGroupBlockSize + 1);  // head, record, one spare
        CByteWriter w(command);
        w.WriteU32(static_cast<uint32_t>(command.size()));
        w.WriteU32(static_cast<uint32_t>(CFileCastModule::kStartWord));
        w.WriteU32(static_cast<uint32_t>(CFileCastModule::kStartWord >> 32));
        WriteCastGroupBlock(std::span(command).subspan(12, kCastGroupBlockSize), group);
        for (size_t i = 0; i < count; ++i) {
            if (studentHosts.size() <= i) studentHosts.push_back(&net.AddHost());
            const auto& host = *studentHosts[i];
            const auto folder = tree.Folder("student" + std::to_string(i));
            students.push_back(std::make_unique<CFileCastModule>(host, folder.string(), 1));
            ASSERT_TRUE(students.back()->OnCommand(command));
            members.push_back(host.addressNetOrder);
        }
        CUdpLossHook::Disable();
    }

    void StartTeacher(const sandbox::SandboxHost& host, const tagCASTGROUPBLOCK& group,
                      uint32_t joinTimeoutMs = 60000, IPostMessage* sink = nullptr) {
        ApplyCastGroupBlock(params, group);
        params.dwLocalIp = host.addressNetOrder;
        params.pfnGetAddFile = &ItemList::Get;
        params.pGetAddFileContext = &items;
        params.pEventSink = sink != nullptr ? sink : &teacherSink;
        params.nMessageId = 100;
        params.nJoinTimeoutMs = joinTimeoutMs;
        std::strcpy(params.szSaveFolder, "<FOLDER_USER>\\");
        sandbox::ScopedHostNetns inside(host);
        sender = std::make_unique<CFileSender>();
        ASSERT_EQ(sender->Start(params, members.data(), static_cast<uint32_t>(members.size())), 1);
    }

    bool WaitFinished() {
        return teacherSink.WaitFor(
            [](const auto& posts) {
                for (const auto& p : posts) {
                    if (p.code == CAST_FINISHED || p.code == CAST_NO_MEMBER ||
                        p.code == CAST_SEND_FAILED) {
                        return true;
                    }
                }
                return false;
            },
            60s);  // a bound for a broken run only
    }

    TempTree tree;
    ItemList items;
    CASTPROPARAMS params;
    RecordingSink teacherSink;
    std::vector<std::unique_ptr<CFileCastModule>> students;
    std::vector<uint32_t> members;
    std::vector<const sandbox::SandboxHost*> studentHosts;  // kept for a later round of students
    std::unique_ptr<CFileSender> sender;
};

class FileCastLossTest : public FileCastSandboxTest,
                         public ::testing::WithParamInterface<uint32_t> {};

TEST_P(FileCastLossTest, FiveStudentsReceiveIdenticalTrees) {
    sandbox::SandboxNetwork net;
    const auto& teacher = net.AddHost();
    const tagCASTGROUPBLOCK group = Group(teacher.addressNetOrder);
    StartStudents(net, 5, group, GetParam());

    tree.Folder("src/Lesson/Empty/AlsoEmpty");
    tree.File("src/Lesson/zero.txt", "");
    tree.File("src/Lesson/notes/n.txt", Pattern(70000, 5));
    tree.File("src/big.bin", Pattern(kBigFile, 6));
    tree.File("src/tiny", "t");
    tree.Folder("src/Bare");
    items.paths = {tree.Path("src/Lesson").string(), tree.Path("src/big.bin").string(),
                   tree.Path("src/tiny").string(), tree.Path("src/Bare").string()};
    StartTeacher(teacher, group);
    ASSERT_TRUE(WaitFinished());
    {
        std::lock_guard<std::mutex> hold(teacherSink.mutex);
        for (uint16_t entry = 0; entry < items.paths.size(); ++entry) {
            EXPECT_TRUE(HasCode(teacherSink.posts, CAST_ITEM_PROGRESS, Progress(entry, 100)))
                << entry;
        }
        EXPECT_TRUE(HasCode(teacherSink.posts, CAST_FINISHED, 0));
    }
    sender->Stop();
    const std::vector<std::string> names = {"Lesson/zero.txt", "Lesson/notes/n.txt", "big.bin",
                                            "tiny"};
    std::vector<std::string> originals;
    for (const auto& name : names) originals.push_back(ReadAll(tree.Path("src/" + name)));
    for (size_t i = 0; i < students.size(); ++i) {
        SCOPED_TRACE(i);
        const fs::path mine = tree.Path("student" + std::to_string(i));
        for (size_t n = 0; n < names.size(); ++n) {
            EXPECT_TRUE(ReadAll(mine / names[n]) == originals[n]) << names[n];
        }
        EXPECT_TRUE(fs::is_directory(mine / "Lesson/Empty/AlsoEmpty"));
        EXPECT_TRUE(fs::is_directory(mine / "Bare"));
        EXPECT_TRUE(students[i]->WaitFor([&] { return students[i]->Results().size() == 4; }, 5s));
    }
}

INSTANTIATE_TEST_SUITE_P(LossPerMille, FileCastLossTest, ::testing::Values(0u, 10u, 50u),
                         [](const auto& info) { return std::to_string(info.param) + "permille"; });

// The control address may be a multicast group or the subnet's broadcast address: the blocks
// still come from the teacher's own address, and the reports reach the sender either way.
TEST_F(FileCastSandboxTest, CastCompletesWithGroupOrBroadcastControlAddress) {
    sandbox::SandboxNetwork net;
    const auto& teacher = net.AddHost();
    uint32_t round = 0;
    for (const char* control : {"225.2.3.20", "10.200.0.255"}) {
        SCOPED_TRACE(control);
        const std::string name = "cast" + std::to_string(++round);
        tree.File("src/" + name, Pattern(300000, round));
        tagCASTGROUPBLOCK group = Group(teacher.addressNetOrder);
        group.dwControlIp = inet_addr(control);
        students.clear();
        members.clear();
        StartStudents(net, 2, group, 0);
        items = ItemList{{tree.Path("src/" + name).string()}};
        StartTeacher(teacher, group);
        ASSERT_TRUE(WaitFinished());
        EXPECT_TRUE(teacherSink.Has(CAST_FINISHED, 0));
        for (size_t i = 0; i < students.size(); ++i) {
            EXPECT_TRUE(teacherSink.Has(CAST_MEMBER_JOINED, members[i])) << i;
            EXPECT_TRUE(ReadAll(tree.Path("student" + std::to_string(i) + "/" + name)) ==
                        ReadAll(tree.Path("src/" + name)))
                << i;
        }
        sender->Stop();
        std::lock_guard<std::mutex> hold(teacherSink.mutex);
        teacherSink.posts.clear();
    }
}

// A member without a receiver never reports; a third host forges its reports. The forgery is
// neither echoed nor believed, the silent member is dropped once the real student went past it
// and the cast completes for the real student.
TEST_F(FileCastSandboxTest, SilentMemberDroppedAndForgedReportIgnored) {
    sandbox::SandboxNetwork net;
    const auto& teacher = net.AddHost();
    const auto& silent = net.AddHost();
    const auto& forger = net.AddHost();
    const tagCASTGROUPBLOCK group = Group(teacher.addressNetOrder);
    StartStudents(net, 1, group, 0);
    members.push_back(silent.addressNetOrder);
    tree.File("src/a", Pattern(400000, 1));
    items.paths = {tree.Path("src/a").string()};
    StartTeacher(teacher, group, 1500);

    ASSERT_TRUE(SendProgressReport(forger, silent.addressNetOrder, 100000, teacher, group));
    ASSERT_TRUE(WaitFinished());
    std::lock_guard<std::mutex> hold(teacherSink.mutex);
    EXPECT_TRUE(HasCode(teacherSink.posts, CAST_FINISHED, 0));
    EXPECT_FALSE(HasCode(teacherSink.posts, CAST_MEMBER_JOINED, silent.addressNetOrder));
    EXPECT_TRUE(HasCode(teacherSink.posts, CAST_MEMBER_JOINED, members[0]));
    EXPECT_EQ(sender->Dropped(CFileSenderEngine::Drop::kForgedSource), 1u);
}

// A member found silent as the cast ends (its program stalled) tells of its end after the cast
// finished: the session still reads it until it is stopped, tells the member as holding the
// entry and answers it with the echo that ends its repeats.
TEST_F(FileCastSandboxTest, AWordOfTheEndAfterTheCastFinishedIsHeardAndAnswered) {
    sandbox::SandboxNetwork net;
    const auto& teacher = net.AddHost();
    const auto& late = net.AddHost();
    const tagCASTGROUPBLOCK group = Group(teacher.addressNetOrder);
    StartStudents(net, 1, group, 0);
    members.push_back(late.addressNetOrder);
    tree.File("src/a", Pattern(400000, 2));
    items.paths = {tree.Path("src/a").string()};
    StartTeacher(teacher, group);
    ASSERT_TRUE(WaitFinished());
    ASSERT_TRUE(teacherSink.Has(CAST_MEMBER_SILENT, late.addressNetOrder));

    sandbox::ScopedHostNetns inside(late);
    CUDPSocket control;  // where the member's program hears its echoes
    const CIPAddress own = CIpAddress::FromHostPort(late.addressNetOrder, group.wControlPort);
    ASSERT_TRUE(control.Create(own, own));
    uint8_t report[kReportSize];
    WriteReport(report, tagREPORTBASE{0, late.addressNetOrder, kReportProgress, 100000});
    unsigned sent = 0;
    ASSERT_TRUE(
        control.Send(report, sizeof report, sent,
                     CIpAddress::FromHostPort(teacher.addressNetOrder, group.wControlPort)));
    const unsigned long done = CastMemberProgressArgument({late.addressNetOrder, 0, 100});
    EXPECT_TRUE(teacherSink.WaitFor(
        [&](const auto& posts) { return HasCode(posts, CAST_MEMBER_ENTRY_DONE, done); }, 5s));
    pollfd echo{control.GetDescriptor(), POLLIN, 0};
    EXPECT_EQ(poll(&echo, 1, 5000), 1) << "no echo";
    control.Destroy();
    sender->Stop();
}

// A large block takes long to queue at the cast's rate; the student's reports of the blocks
// before it are read meanwhile, so its share is known while it is at it, not after.
TEST_F(FileCastSandboxTest, AStudentsShareIsKnownWhileALargeBlockIsQueued) {
    TimedSink timed;
    sandbox::SandboxNetwork net;
    const auto& teacher = net.AddHost();
    tagCASTGROUPBLOCK group = Group(teacher.addressNetOrder);
    group.nBitRate = kSlowRate;
    group.nWindowSeconds = kSlowWindowSeconds;
    StartStudents(net, 1, group, 0);
    tree.File("src/a", Pattern(kFourSmallBlocks + kLargeBlock, 3));
    items.paths = {tree.Path("src/a").string()};
    StartTeacher(teacher, group, 60000, &timed);
    ASSERT_TRUE(
        students[0]->WaitFor([&] { return students[0]->Count(CAST_ITEM_RESULT) == 1; }, 30s));
    std::lock_guard<std::mutex> hold(timed.mutex);
    std::optional<std::chrono::steady_clock::time_point> smallTaken, largeQueued;
    for (const auto& post : timed.posts) {
        const CastMemberProgress p = ReadCastMemberProgress(post.argument);
        // The small blocks' share is its last percent below the large block's.
        if (post.code == CAST_MEMBER_PROGRESS && p.percent >= 30 && p.percent < 99 && !smallTaken)
            smallTaken = post.at;
    }
    // The last block (the file's tail) is read once the large one is queued.
    largeQueued = timed.TailRead();
    ASSERT_TRUE(smallTaken && largeQueued);
    EXPECT_LT(*smallTaken + 500ms, *largeQueued);
}

// A member gone without a word is let go while a large block is queued, not once it has left:
// the class's page takes it off the percent line then.
TEST_F(FileCastSandboxTest, AMemberGoneSilentIsLetGoWhileALargeBlockIsQueued) {
    TimedSink timed;
    sandbox::SandboxNetwork net;
    const auto& teacher = net.AddHost();
    const auto& gone = net.AddHost();
    tagCASTGROUPBLOCK group = Group(teacher.addressNetOrder);
    group.nBitRate = kSlowRate;
    group.nWindowSeconds = kSlowWindowSeconds;
    StartStudents(net, 1, group, 0);
    members.push_back(gone.addressNetOrder);
    tree.File("src/a", Pattern(kFourSmallBlocks + kLargeBlock, 4));
    items.paths = {tree.Path("src/a").string()};
    StartTeacher(teacher, group, 60000, &timed);
    // Its one word, as the student takes the first block; the student passes it, and the large
    // block is queued from about 1 s to 3 s while it keeps the window at its first block.
    ASSERT_TRUE(
        students[0]->WaitFor([&] { return students[0]->Count(CAST_ITEM_PERCENT) != 0; }, 30s));
    ASSERT_TRUE(SendProgressReport(gone, gone.addressNetOrder, 1, teacher, group));
    ASSERT_TRUE(
        students[0]->WaitFor([&] { return students[0]->Count(CAST_ITEM_RESULT) == 1; }, 30s));
    std::lock_guard<std::mutex> hold(timed.mutex);
    std::optional<TimedSink::Time> silent;
    for (const auto& post : timed.posts)
        if (post.code == CAST_MEMBER_SILENT && post.argument == gone.addressNetOrder)
            silent = post.at;
    const auto largeQueued = timed.TailRead();
    ASSERT_TRUE(silent && largeQueued);
    EXPECT_LT(*silent + 500ms, *largeQueued);
}

// A host on the group sends a block whose record climbs out of the save folder.
TEST_F(FileCastSandboxTest, TraversalPathWritesNothingOutside) {
    sandbox::SandboxNetwork net;
    const auto& teacher = net.AddHost();
    const tagCASTGROUPBLOCK group = Group(teacher.addressNetOrder);
    StartStudents(net, 1, group, 0);
    tree.Folder("victim");

    std::vector<uint8_t> block(kBlockHeaderSize + kFileRecordSize + 4);
    tagBLOCKHEADER header;
    header.dwSessionId = 5;
    header.dwBlockNo = 1;
    header.dwItemNo = 1;
    header.bLastBlock = 1;
    header.dwDataLength = kFileRecordSize + 4;
    WriteBlockHeader(block, header);
    tagCASTFILERECORD record;
    record.dwAttributes = kAttrFile;
    record.dwFileSize = 4;
    record.bTopLevel = 1;
    ToWirePath("..\\victim\\owned", record.wszRelativePath);
    WriteFileRecord(std::span(block).subspan(kBlockHeaderSize, kFileRecordSize), record);
    std::memcpy(block.data() + kBlockHeaderSize + kFileRecordSize, "EVIL", 4);

    sandbox::ScopedHostNetns inside(teacher);
    IReliableMulticastSender* rm = RMCreateSender();
    char groupText[32];
    unsigned long length = sizeof groupText;
    CIpAddress::GetAddressString(group.dwDataIp, groupText, length);
    ASSERT_TRUE(rm->JoinSession(teacher.address.c_str(), groupText, group.wDataPort, kRate,
                                kWindowSeconds, 0, 1, 1.2f, 1440, 96, 1));
    ASSERT_TRUE(rm->SendFrame(block.data(), static_cast<uint32_t>(block.size()), 0xFFFFFFFF, 1));
    std::vector<uint8_t> flush(1440 * 96, 0);
    ASSERT_TRUE(rm->SendFrame(flush.data(), static_cast<uint32_t>(flush.size()), 0xFFFFFFFF, 0));
    EXPECT_TRUE(students[0]->WaitFor([&] { return students[0]->Results().size() == 1; }, 30s));
    rm->LeaveSession();
    rm->Release();
    EXPECT_TRUE(fs::is_empty(tree.Path("victim")));
    EXPECT_EQ(students[0]->Count(CAST_CREATE_FILE_FAILED), 1u);
    EXPECT_EQ(students[0]->Receiver().Dropped(CFileReceiverEngine::Drop::kRefusedPath), 1u);

    // The stop command leaves the cast; other words and short commands are not ours.
    std::vector<uint8_t> stop(12);
    CByteWriter w(stop);
    w.WriteU32(12);
    w.WriteU32(static_cast<uint32_t>(CFileCastModule::kStopWord));
    w.WriteU32(static_cast<uint32_t>(CFileCastModule::kStopWord >> 32));
    EXPECT_FALSE(students[0]->OnCommand(std::span(stop).first(11)));
    EXPECT_TRUE(students[0]->OnCommand(stop));
    EXPECT_EQ(students[0]->Receiver().LastProcessed(), 0u);
    stop[11] = 0x80;  // the start word without its cast group block
    EXPECT_FALSE(students[0]->OnCommand(stop));
}

// One student's folder is a small memory file system that fills in the middle of the big file
// (a second one starts with a partial a killed receiver left there): that student says it could
// not place the entry and the teacher hears so, never that it holds it; the small entry after
// it reaches everyone, and the stale partial went as the receiver started.
TEST_F(FileCastSandboxTest, AStudentWhoseDiskFillsSaysItLacksTheEntry) {
    sandbox::SandboxNetwork net;
    const auto& teacher = net.AddHost();
    const tagCASTGROUPBLOCK group = Group(teacher.addressNetOrder);
    const fs::path full = tree.Folder("student0");
    ASSERT_EQ(mount("tmpfs", full.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k"), 0)
        << "a memory file system over the student's folder";
    struct Unmount {
        fs::path folder;
        ~Unmount() { umount2(folder.c_str(), MNT_DETACH); }
    } unmount{full};
    tree.File("student1/.big.bin.cast-partial", "left by a killed receiver");
    StartStudents(net, 2, group, 0);
    EXPECT_FALSE(fs::exists(tree.Path("student1/.big.bin.cast-partial")));
    tree.File("src/big.bin", Pattern(1 << 20, 9));
    tree.File("src/small.txt", "small");
    items.paths = {tree.Path("src/big.bin").string(), tree.Path("src/small.txt").string()};
    StartTeacher(teacher, group);
    ASSERT_TRUE(WaitFinished());
    sender->Stop();
    EXPECT_TRUE(
        teacherSink.Has(CAST_MEMBER_ENTRY_FAILED, CastMemberProgressArgument({members[0], 0, 0})));
    EXPECT_FALSE(
        teacherSink.Has(CAST_MEMBER_ENTRY_DONE, CastMemberProgressArgument({members[0], 0, 100})));
    EXPECT_TRUE(
        teacherSink.Has(CAST_MEMBER_ENTRY_DONE, CastMemberProgressArgument({members[1], 0, 100})));
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(teacherSink.Has(CAST_MEMBER_ENTRY_DONE,
                                    CastMemberProgressArgument({members[i], 1, 100})))
            << i;
    EXPECT_EQ(teacherSink.Count(CAST_MEMBER_ENTRY_FAILED), 1u);
    EXPECT_FALSE(fs::exists(full / "big.bin"));
    EXPECT_FALSE(fs::exists(full / ".big.bin.cast-partial"));
    EXPECT_EQ(ReadAll(full / "small.txt"), "small");
    EXPECT_TRUE(ReadAll(tree.Path("student1/big.bin")) == ReadAll(tree.Path("src/big.bin")));
    EXPECT_GE(students[0]->Count(CAST_WRITE_FILE_FAILED), 1u);
    students.clear();  // their receivers let go of the folder before it is unmounted
}

}  // namespace
