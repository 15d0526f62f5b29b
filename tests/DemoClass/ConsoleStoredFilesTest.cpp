// What the console keeps in its documents folder, as a run of the real console leaves it: a
// fresh folder and everything in it are the teacher's alone (0700 folders, 0600 files), a
// folder an older run left open is closed at start, and a cut account file is kept aside and
// said, its readable accounts kept beside the one the run adds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/DemoClass/DemoRun.h"
#include "tools/sandbox/Sandbox.h"

namespace {

namespace fs = std::filesystem;
using demo_test::DemoRun;

unsigned ModeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 01000;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ConsoleStoredFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "run under tools/netns";
        m_parent = fs::temp_directory_path() / ("console-stored-" + std::to_string(getpid()));
        fs::remove_all(m_parent);
        fs::create_directories(m_parent);
        fs::permissions(m_parent, fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
        m_documents = m_parent / "documents";
    }
    void TearDown() override { fs::remove_all(m_parent); }

    // The console on the documents folder, logged in as teacher.
    std::unique_ptr<DemoRun> Start(const std::string& teacher) const {
        return std::make_unique<DemoRun>(
            std::vector<std::string>{CLASSROOM_CONSOLE_PATH, "--offscreen", "--interface", "lo",
                                     "--data-dir", m_documents.string(), "--teacher", teacher},
            std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "CLASSROOM_AUDIO=null"});
    }

    // Runs the console logged in as teacher until its session starts, then stops it.
    std::string RunOnce(const std::string& teacher) const {
        const std::unique_ptr<DemoRun> started = Start(teacher);
        DemoRun& run = *started;
        EXPECT_TRUE(run.waitForStart("  session started on channel", 1)) << run.log();
        EXPECT_EQ(run.stop(), 128 + SIGINT) << run.log();
        return run.log();
    }

    fs::path m_parent;  // 0755, as a user's folders are
    fs::path m_documents;
};

TEST_F(ConsoleStoredFilesTest, AFreshDocumentsFolderAndAllInItAreTheTeachersAlone) {
    RunOnce("anna");
    EXPECT_EQ(ModeOf(m_parent), 0755u);  // a parent is left as it was
    EXPECT_EQ(ModeOf(m_documents), 0700u);
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(m_documents)) {
        if (entry.is_directory()) {
            EXPECT_EQ(ModeOf(entry.path()), 0700u) << entry.path();
        } else if (entry.is_regular_file()) {
            EXPECT_EQ(ModeOf(entry.path()), 0600u) << entry.path();
            ++files;
        }
    }
    EXPECT_GE(files, 3u);  // the log, the accounts, the class file at least
    EXPECT_TRUE(fs::exists(m_documents / "classroom-teacher.log"));
    EXPECT_TRUE(fs::exists(m_documents / "loginAccount.xml"));
}

TEST_F(ConsoleStoredFilesTest, AFolderLeftOpenToOthersIsClosedAtStart) {
    fs::create_directories(m_documents);
    fs::permissions(m_documents, fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    std::ofstream(m_documents / "classroom-teacher.log") << "an older run's\n";
    fs::permissions(m_documents / "classroom-teacher.log",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::others_read);
    RunOnce("anna");
    EXPECT_EQ(ModeOf(m_documents), 0700u);
    EXPECT_EQ(ModeOf(m_documents / "classroom-teacher.log"), 0600u);
}

TEST_F(ConsoleStoredFilesTest, ACutAccountFileIsKeptAsideSaidAndItsAccountsKept) {
    fs::create_directories(m_documents);
    const std::string whole =
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\n<LoginAccounts "
        "Version=\"1.0\"><accounts><account><name>anna</name><password /><lastClass>Maths"
        "</lastClass><classNames><className>Maths</className></classNames></account>"
        "<account><name>ben</name><password /><lastClass /><classNames /></account>"
        "</accounts><lastAccount><name>anna</name></lastAccount></LoginAccounts>\n";
    const std::string cut = whole.substr(0, whole.find("<name>ben</name>") + 10);
    std::ofstream(m_documents / "loginAccount.xml") << cut;

    const std::string log = RunOnce("cara");
    EXPECT_NE(log.find("cannot be read whole"), std::string::npos) << log;
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(m_documents)) {
        if (entry.path().filename().string().starts_with("loginAccount.xml.damaged-"))
            kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadAll(kept[0]), cut);
    EXPECT_NE(ReadAll(m_documents / "classroom-teacher.log").find("cannot be read whole"),
              std::string::npos);
    const std::string saved = ReadAll(m_documents / "loginAccount.xml");
    EXPECT_NE(saved.find("<name>anna</name>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<className>Maths</className>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<name>cara</name>"), std::string::npos) << saved;
}

// A documents folder the console cannot write is said with the system's reason, and the console
// does not start. A read-only file system stands for it: root may write any folder.
TEST_F(ConsoleStoredFilesTest, AFolderItCannotWriteIsSaidWithItsReasonAndNothingStarts) {
    fs::create_directories(m_documents);
    ASSERT_EQ(::mount("classroom-read-only", m_documents.c_str(), "tmpfs", MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    const std::unique_ptr<DemoRun> run = Start("anna");
    const std::string said = "classroom-teacher: cannot use the documents folder \"" +
                             m_documents.string() +
                             "\" (Read-only file system): the console does not start\n";
    EXPECT_TRUE(run->waitForStart(said, 1)) << run->log();
    EXPECT_EQ(run->stop(), 1) << run->log();
    EXPECT_EQ(run->count("classroom-teacher: "), 1u) << run->log();
    EXPECT_EQ(::umount2(m_documents.c_str(), MNT_DETACH), 0) << std::strerror(errno);
}

// Every entry below the folder, the folder too, with its kind, mode, size and time of change.
std::string Listing(const fs::path& folder) {
    std::string listing;
    const auto describe = [&](const fs::path& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) return;
        listing += path.string() + " " + std::to_string(info.st_mode) + " " +
                   std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
                   std::to_string(info.st_mtim.tv_nsec) + " " +
                   std::to_string(info.st_ctim.tv_nsec) + "\n";
    };
    describe(folder);
    for (const auto& entry : fs::recursive_directory_iterator(folder)) describe(entry.path());
    return listing;
}

// One console per documents folder: a second one says which console holds it and ends with 1,
// having written nothing there; the lock goes with a console killed outright, and the next
// one starts.
TEST_F(ConsoleStoredFilesTest, ASecondConsoleOnTheFolderEndsWritingNothingUntilTheFirstIsGone) {
    const std::unique_ptr<DemoRun> first = Start("anna");
    ASSERT_TRUE(first->waitForStart("  session started on channel", 1)) << first->log();
    // The first one held still, so whatever changes in the folder is the second one's doing.
    ASSERT_EQ(::kill(first->pid(), SIGSTOP), 0);
    const std::string before = Listing(m_documents);
    {
        const std::unique_ptr<DemoRun> second = Start("ben");
        EXPECT_TRUE(second->endsWithin(DemoRun::kStopMs)) << second->log();
        EXPECT_EQ(second->stop(), 1) << second->log();
        EXPECT_EQ(second->count("classroom-teacher: this documents folder is in use by another "
                                "console (pid " +
                                std::to_string(first->pid()) + ")\n"),
                  1u)
            << second->log();
        EXPECT_EQ(second->count("session started"), 0u) << second->log();
    }
    EXPECT_EQ(Listing(m_documents), before);
    EXPECT_EQ(first->stop(DemoRun::kStopMs, SIGKILL), 128 + SIGKILL);
    const std::string log = RunOnce("ben");
    EXPECT_EQ(log.find("in use by another console"), std::string::npos) << log;
    EXPECT_NE(ReadAll(m_documents / "loginAccount.xml").find("<name>ben</name>"),
              std::string::npos);
}

// What may stand at the lock's place instead of the lock file. A file the console may not
// write is one only where the console is not root.
struct LockPlace {
    const char* name;
    void (*make)(const fs::path& lock);
};
void PrintTo(const LockPlace& place, std::ostream* out) { *out << place.name; }

const LockPlace kLockPlaces[] = {
    {"Directory", [](const fs::path& lock) { fs::create_directories(lock / "inside"); }},
    {"Link",
     [](const fs::path& lock) {
         std::ofstream(lock.string() + ".target") << "not the lock\n";
         fs::create_symlink(lock.string() + ".target", lock);
     }},
    {"ReadOnlyFile",
     [](const fs::path& lock) {
         std::ofstream(lock) << "1\n";
         fs::permissions(lock, fs::perms::owner_read);
     }},
};

class ConsoleLockPlaceTest : public ConsoleStoredFilesTest,
                             public ::testing::WithParamInterface<LockPlace> {};

// Damage at the lock's place is kept aside and the lock taken: of two consoles started
// together on the folder one runs and the other is refused, so no account is lost.
TEST_P(ConsoleLockPlaceTest, OneOfTwoConsolesStartedTogetherRunsAndNothingIsLost) {
    fs::create_directories(m_documents);
    fs::permissions(m_documents, fs::perms::owner_all);
    std::ofstream(m_documents / "loginAccount.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\n<LoginAccounts "
           "Version=\"1.0\"><accounts><account><name>anna</name><password /><lastClass />"
           "<classNames /></account></accounts><lastAccount><name>anna</name></lastAccount>"
           "</LoginAccounts>\n";
    const fs::path lock = m_documents / "classroom-teacher.lock";
    GetParam().make(lock);

    // Spawned one right after the other, well within 50 ms.
    std::unique_ptr<DemoRun> runs[2] = {Start("ben"), Start("cara")};
    const char* names[2] = {"ben", "cara"};
    const auto started = [&](int k) { return runs[k]->count("  session started on channel") > 0; };
    const auto refused = [&](int k) { return runs[k]->count("in use by another console") > 0; };
    // Bounded reads of both outputs until one runs and the other was refused (or a side ends).
    for (int turn = 0; turn < 2400; ++turn) {
        runs[0]->drainFor(25);
        runs[1]->drainFor(25);
        if ((started(0) && refused(1)) || (started(1) && refused(0))) break;
        if (runs[0]->endsWithin(0) && runs[1]->endsWithin(0)) break;
    }
    const int running = started(0) ? 0 : 1;
    const int other = 1 - running;
    ASSERT_TRUE(started(running)) << runs[0]->log() << runs[1]->log();
    EXPECT_EQ(runs[other]->stop(), 1) << runs[other]->log();
    EXPECT_TRUE(refused(other)) << runs[other]->log();
    EXPECT_EQ(runs[running]->stop(), 128 + SIGINT) << runs[running]->log();

    const std::string saved = ReadAll(m_documents / "loginAccount.xml");
    EXPECT_NE(saved.find("<name>anna</name>"), std::string::npos) << saved;
    EXPECT_NE(saved.find(std::string("<name>") + names[running] + "</name>"), std::string::npos)
        << saved;
    EXPECT_EQ(saved.find(std::string("<name>") + names[other] + "</name>"), std::string::npos)
        << saved;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock)));
    size_t kept = 0;
    for (const auto& entry : fs::directory_iterator(m_documents))
        kept += entry.path().filename().string().starts_with("classroom-teacher.lock.damaged-");
    const bool writable = std::string(GetParam().name) == "ReadOnlyFile" && ::geteuid() == 0;
    EXPECT_EQ(kept, writable ? 0u : 1u);
    if (fs::exists(lock.string() + ".target"))
        EXPECT_EQ(ReadAll(lock.string() + ".target"), "not the lock\n");
}

INSTANTIATE_TEST_SUITE_P(LockPlaces, ConsoleLockPlaceTest, ::testing::ValuesIn(kLockPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
