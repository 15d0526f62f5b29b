// Handing in files through the teacher's media server, students and a stranger on their own
// sandbox hosts against the whole teacher session: who may write or delete, what an upload
// may never write over, whose file each student's list names, and what a cut upload leaves.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Library/LibBaseTrans/FileSubmissionPackets.h"
#include "Library/LibOcNetworkDataModel/FileTransferParams.h"
#include "Library/LibTeacherFrame/ClassFunctions.h"
#include "tests/LibTeacherFrame/session/SessionSandbox.h"
#include "tools/student-sim/SubmitUploader.h"

namespace session_e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kClass = "7S";
const char* const kNames[] = {"Anna", "Ben", "Cleo", "Dan", "Eva", "Finn", "Gus", "Hana"};

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class SubmissionWrites : public SessionSandboxTest {
protected:
    // The class's students on hosts 0.., and a stranger's host after them; unless told not to,
    // the teacher then starts collecting files, as requests are taken only while it runs.
    void StartClass(size_t students, bool collecting = true) {
        MakeHosts(students + 1);
        Observe({"MemberLogin", "fileCollectMemberRequesting", "fileCollectMemberCurrentFile",
                 "fileCollectMemberProgress", "fileCollectMemberInterrupted"});
        StartTeacher(kClass);
        for (size_t i = 0; i < students; ++i) {
            AddGroupStudent(i, kNames[i]).LogIn();
            AddChannelStudent(i);
        }
        ASSERT_TRUE(Await("MemberLogin", students));
        if (!collecting) return;
        work->Functions().OnFileCollect();
        ASSERT_EQ(work->State().function, kFunctionFileCollect);
    }
    const sandbox::SandboxHost& StrangerHost() { return StudentHost(channelStudents.size()); }

    // The student asks to hand in a file and the teacher accepts it.
    void Accept(size_t i) {
        _GUID submission;
        submission.bytes.fill(static_cast<uint8_t>(0x30 + i));
        submission.bytes[0] = static_cast<uint8_t>(++m_submissions);
        SimStudent& channel = *channelStudents[i];
        const size_t answers = channel.Packets().CountOf(packet_type::SMRR);
        const size_t asked = Count("fileCollectMemberRequesting");
        channel.Submit().Request(submission, 1000, 1, kNames[i]);
        ASSERT_TRUE(Await("fileCollectMemberRequesting", asked + 1));
        work->AcceptSubmit(submission.bytes.data());
        ASSERT_TRUE(waitFor([&] { return channel.Packets().CountOf(packet_type::SMRR) > answers; },
                            kPatienceSeconds));
        m_accepted[i] = submission;
    }
    // The student reports its submission complete and hears the teacher's acknowledgement.
    void Complete(size_t i) {
        SimStudent& channel = *channelStudents[i];
        const size_t answers = channel.Packets().CountOf(packet_type::SMOR);
        channel.Submit().Complete(m_accepted.at(i), 1);
        ASSERT_TRUE(waitFor([&] { return channel.Packets().CountOf(packet_type::SMOR) > answers; },
                            kPatienceSeconds));
    }

    bool Connect(SimSubmitUploader& uploader) {
        return uploader.Connect(TeacherHost().addressNetOrder, work->State().mediaPort);
    }
    bool ConnectNamed(SimSubmitUploader& uploader, const std::string& name) {
        return uploader.ConnectNamed(TeacherHost().addressNetOrder, work->State().mediaPort, name);
    }
    std::string MacName(const sandbox::SandboxHost& host) {
        return MediaServerRequests::MacText(host.mac.data());
    }

    std::string ReceivedRoot() { return tempRoot() + "/teacher/Received Files"; }
    // Every file under the received-files folder with its contents, partials included.
    std::map<std::string, std::string> Received() {
        std::map<std::string, std::string> files;
        std::error_code error;
        for (fs::recursive_directory_iterator it(ReceivedRoot(), error), end; !error && it != end;
             it.increment(error))
            if (it->is_regular_file()) files[it->path().string()] = Read(it->path().string());
        return files;
    }
    // The file a student's list names for its last received file: the last current file the
    // core named for that student's address.
    std::string LastFileOf(size_t i) {
        std::string path;
        for (size_t n = 0; n < Count("fileCollectMemberCurrentFile"); ++n) {
            auto* current = ParamOf<FileCollectCurrentFile>("fileCollectMemberCurrentFile", n,
                                                            "FileCollectCurrentFile");
            if (current && current->nStudentIp() == StudentHost(i).addressNetOrder)
                path = current->strFileName();
        }
        return path;
    }
    // Waits until the core has told of `files` stored files (a report of 100 each).
    bool AwaitStored(size_t files) {
        return waitFor(
            [&] {
                const auto percents = Percents();
                return static_cast<size_t>(std::count(percents.begin(), percents.end(), 100u)) >=
                       files;
            },
            kPatienceSeconds);
    }
    std::vector<uint32_t> Percents() {
        std::vector<uint32_t> percents;
        for (size_t n = 0; n < Count("fileCollectMemberProgress"); ++n)
            percents.push_back(
                ParamOf<FileCollectProgress>("fileCollectMemberProgress", n, "FileCollectProgress")
                    ->nPercent());
        return percents;
    }

private:
    uint8_t m_submissions = 0;
    std::map<size_t, _GUID> m_accepted;
};

// A stranger (under its own name or posing as a member), a member never accepted, a member
// whose submission ended and one whose collection was stopped can neither write, make a
// folder nor delete; the files already received stay as they were.
TEST_F(SubmissionWrites, OnlyAnAcceptedMemberFromItsOwnHostWritesOrDeletes) {
    ASSERT_NO_FATAL_FAILURE(StartClass(3));
    Accept(0);
    SimSubmitUploader anna(StudentHost(0));
    ASSERT_TRUE(Connect(anna));
    ASSERT_TRUE(anna.Upload("Homework", "homework.txt", Bytes("Anna's homework"), 4));
    const auto received = Received();
    ASSERT_EQ(received.size(), 1u);

    const auto refused = [&](const sandbox::SandboxHost& host, const std::string& name) {
        SimSubmitUploader peer(host);
        ASSERT_TRUE(ConnectNamed(peer, name));
        EXPECT_FALSE(peer.Upload("Homework", "homework.txt", Bytes("replaced"), 4));
        EXPECT_FALSE(peer.Upload("Homework", "sub/new.txt", Bytes("new"), 4));
        EXPECT_FALSE(peer.Delete("Homework", "homework.txt"));
        EXPECT_EQ(Received(), received);
    };
    {
        SCOPED_TRACE("a stranger");
        refused(StrangerHost(), MacName(StrangerHost()));
    }
    {
        SCOPED_TRACE("a stranger posing as Anna");
        refused(StrangerHost(), MacName(StudentHost(0)));
    }
    {
        SCOPED_TRACE("Ben, whose request was never accepted");
        refused(StudentHost(1), MacName(StudentHost(1)));
    }
    ASSERT_NO_FATAL_FAILURE(Complete(0));
    {
        SCOPED_TRACE("Anna, after her submission ended");
        refused(StudentHost(0), MacName(StudentHost(0)));
    }
    ASSERT_NO_FATAL_FAILURE(Accept(2));
    work->Functions().OnFileCollect();  // the collection ends
    {
        SCOPED_TRACE("Cleo, accepted before the collection stopped");
        refused(StudentHost(2), MacName(StudentHost(2)));
    }
}

// Every student hands in "homework.txt": eight files, each holding its own student's work,
// and the file the core names for each student (what its list records and opens) is its own.
TEST_F(SubmissionWrites, EightStudentsHandingInTheSameNameKeepEightFiles) {
    constexpr size_t kStudents = 8;
    ASSERT_NO_FATAL_FAILURE(StartClass(kStudents));
    for (size_t i = 0; i < kStudents; ++i) ASSERT_NO_FATAL_FAILURE(Accept(i));
    for (size_t i = 0; i < kStudents; ++i) {
        SimSubmitUploader uploader(StudentHost(i));
        ASSERT_TRUE(Connect(uploader));
        ASSERT_TRUE(uploader.Upload("Homework", "homework.txt",
                                    Bytes(std::string("Homework of ") + kNames[i]), 8));
    }
    ASSERT_TRUE(AwaitStored(kStudents));
    EXPECT_EQ(Received().size(), kStudents);
    std::set<std::string> listed;
    for (size_t i = 0; i < kStudents; ++i) {
        SCOPED_TRACE(kNames[i]);
        const std::string file = LastFileOf(i);
        EXPECT_EQ(fs::path(file).filename(), "homework.txt");
        EXPECT_EQ(Read(file), std::string("Homework of ") + kNames[i]);
        listed.insert(file);
    }
    EXPECT_EQ(listed.size(), kStudents);
}

// A second file of a name already handed in lands beside it, and the core names the new one.
TEST_F(SubmissionWrites, AnUploadNeverWritesOverAFile) {
    ASSERT_NO_FATAL_FAILURE(StartClass(1));
    Accept(0);
    SimSubmitUploader anna(StudentHost(0));
    ASSERT_TRUE(Connect(anna));
    ASSERT_TRUE(anna.Upload("Homework", "homework.txt", Bytes("first draft"), 4));
    ASSERT_TRUE(AwaitStored(1));
    const std::string first = LastFileOf(0);
    ASSERT_TRUE(anna.Upload("Homework", "homework.txt", Bytes("final"), 4));
    ASSERT_TRUE(AwaitStored(2));
    EXPECT_EQ(Read(first), "first draft");
    const std::string second = LastFileOf(0);
    EXPECT_NE(second, first);
    EXPECT_EQ(Read(second), "final");
    EXPECT_EQ(Received().size(), 2u);
}

// A delete takes only what its own connection stored: not the same student's file from an
// earlier connection, and never another student's.
TEST_F(SubmissionWrites, ADeleteRemovesOnlyWhatItsConnectionStored) {
    ASSERT_NO_FATAL_FAILURE(StartClass(2));
    Accept(0);
    Accept(1);
    {
        SimSubmitUploader earlier(StudentHost(0));
        ASSERT_TRUE(Connect(earlier));
        ASSERT_TRUE(earlier.Upload("Homework", "kept.txt", Bytes("kept"), 4));
    }
    const auto kept = Received();
    SimSubmitUploader ben(StudentHost(1));
    ASSERT_TRUE(Connect(ben));
    EXPECT_FALSE(ben.Delete("Homework", "kept.txt"));
    SimSubmitUploader anna(StudentHost(0));
    ASSERT_TRUE(Connect(anna));
    EXPECT_FALSE(anna.Delete("Homework", "kept.txt"));
    EXPECT_EQ(Received(), kept);
    ASSERT_TRUE(anna.Upload("Homework", "gone.txt", Bytes("gone"), 4));
    EXPECT_EQ(Received().size(), 2u);
    EXPECT_TRUE(anna.Delete("Homework", "gone.txt"));
    EXPECT_EQ(Received(), kept);
}

// An upload cut off by the student's end leaves nothing under its name and tells the list;
// its resume (same name, size and time) completes it, while another file of the same name
// starts afresh and takes nothing of the cut one.
TEST_F(SubmissionWrites, ACutUploadResumesOnlyAsItselfAndNeverShowsUnderItsName) {
    ASSERT_NO_FATAL_FAILURE(StartClass(1));
    Accept(0);
    std::vector<uint8_t> essay(30000);
    for (size_t i = 0; i < essay.size(); ++i) essay[i] = static_cast<uint8_t>(i * 7 + 3);
    const SimSubmitUploader::Start fresh{0, 1700000000}, resume{-1, 1700000000};
    const auto cut = [&](const std::vector<uint8_t>& bytes, SimSubmitUploader::Start start) {
        const size_t interrupted = Count("fileCollectMemberInterrupted");
        SimSubmitUploader uploader(StudentHost(0));
        ASSERT_TRUE(Connect(uploader));
        ASSERT_TRUE(uploader.Upload("Homework", "essay.txt", bytes, 10000,
                                    SimSubmitUploader::Ending::kFlaggedLastBlock, 1, start));
        uploader.Close();
        for (const auto& [path, held] : Received())
            EXPECT_NE(fs::path(path).filename(), "essay.txt") << "half a file under its name";
        ASSERT_TRUE(Await("fileCollectMemberInterrupted", interrupted + 1));
    };
    ASSERT_NO_FATAL_FAILURE(cut(essay, fresh));
    EXPECT_EQ(Percents(), std::vector<uint32_t>{33});

    SimSubmitUploader again(StudentHost(0));
    ASSERT_TRUE(Connect(again));
    ASSERT_TRUE(again.Upload("Homework", "essay.txt", essay, 10000,
                             SimSubmitUploader::Ending::kFlaggedLastBlock,
                             SimSubmitUploader::kEveryBlock, resume));
    EXPECT_EQ(again.ResumedAt(), 10000u);
    ASSERT_TRUE(AwaitStored(1));
    const std::string stored = LastFileOf(0);
    EXPECT_EQ(Read(stored), std::string(essay.begin(), essay.end()));
    EXPECT_EQ(Percents(), (std::vector<uint32_t>{33, 66, 100}));

    // Cut again, then a different file of that name asks to resume: it starts from nothing.
    ASSERT_TRUE(fs::remove(stored));
    ASSERT_NO_FATAL_FAILURE(cut(essay, fresh));
    std::vector<uint8_t> other(essay.size(), 'o');
    SimSubmitUploader different(StudentHost(0));
    ASSERT_TRUE(Connect(different));
    ASSERT_TRUE(different.Upload("Homework", "essay.txt", other, 10000,
                                 SimSubmitUploader::Ending::kFlaggedLastBlock,
                                 SimSubmitUploader::kEveryBlock, {-1, 1700000999}));
    EXPECT_EQ(different.ResumedAt(), 0u);
    const auto left = Received();
    ASSERT_EQ(left.size(), 1u) << "a partial stayed behind";
    EXPECT_EQ(left.begin()->second, std::string(other.begin(), other.end()));
}

// What a student names is a folder and a file of its own: a folder that is a path, a file that
// names no file, or a name the file system cannot take is refused and leaves nothing; controls
// and bidirectional overrides are stored as "_", so the name shown is the name on disk.
TEST_F(SubmissionWrites, EachFileLandsInItsStudentsFolderUnderANameThatShowsWhatItIs) {
    ASSERT_NO_FATAL_FAILURE(StartClass(2));
    Accept(0);
    Accept(1);
    SimSubmitUploader anna(StudentHost(0)), ben(StudentHost(1));
    ASSERT_TRUE(Connect(anna));
    ASSERT_TRUE(Connect(ben));
    ASSERT_TRUE(anna.Upload("Homework", "essay.txt", Bytes("Anna's essay"), 4));
    ASSERT_TRUE(AwaitStored(1));
    const fs::path annaFolder = fs::path(LastFileOf(0)).parent_path();
    const fs::path classFolder = ReceivedRoot() + "/" + kClass;
    const fs::path benFolder = annaFolder.parent_path() / MacName(StudentHost(1));
    // "Homework/<date>/<Anna's MAC>": Anna's folder as seen from the class's.
    const std::string intoAnnas = fs::relative(annaFolder, classFolder).string();

    const struct {
        const char* what;
        std::string folder, file;
        const char* stored;  // under Ben's folder; nullptr: refused
    } cases[] = {
        {"a folder reaching into Anna's", intoAnnas, "planted.txt", nullptr},
        {"a folder with a backslash", "Homework\\..", "planted.txt", nullptr},
        {"an empty folder", "", "planted.txt", nullptr},
        {"the file name '.'", "Homework", ".", nullptr},
        {"an empty file name", "Homework", "", nullptr},
        {"a 300-byte name", "Homework", std::string(296, 'n') + ".txt", nullptr},
        {"controls", "Homework", "a\nb\tc\rd\x1b\xc2\x85.txt", "a_b_c_d__.txt"},
        {"a right-to-left override", "Homework", "gpj.\xe2\x80\xaetxt.exe", "gpj._txt.exe"},
        {"bidirectional isolates", "Homework", "\xe2\x81\xa6x\xe2\x81\xa9.txt", "_x_.txt"},
    };
    size_t stored = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = Received();
        const bool took = ben.Upload(c.folder, c.file, Bytes("Ben's"), 4);
        auto after = Received();
        if (c.stored == nullptr) {
            EXPECT_FALSE(took);
            EXPECT_EQ(after, before) << "a refused upload left a file";
            continue;
        }
        EXPECT_TRUE(took);
        for (const auto& [path, bytes] : before) after.erase(path);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after.begin()->first, (benFolder / c.stored).string());
        // The file Ben's list names, and shows, is that one.
        ASSERT_TRUE(AwaitStored(++stored));
        EXPECT_EQ(LastFileOf(1), (benFolder / c.stored).string());
    }
    // A control in the folder's name takes "_" too; the file still lands in Ben's folder.
    ASSERT_TRUE(ben.Upload("Home\twork", "f.txt", Bytes("Ben's"), 4));
    ASSERT_TRUE(AwaitStored(++stored));
    EXPECT_EQ(LastFileOf(1), (classFolder / "Home_work" / annaFolder.parent_path().filename() /
                              MacName(StudentHost(1)) / "f.txt")
                                 .string());
    for (const auto& [path, bytes] : Received())
        EXPECT_TRUE(path.rfind(annaFolder.string() + "/", 0) != 0 || bytes.rfind("Anna", 0) == 0)
            << path << " in Anna's folder is not hers";
}

// A partial no running upload holds, as a console cut off mid-upload leaves one: the next
// start removes it, and so does the end of a collection; a running upload keeps its own.
TEST_F(SubmissionWrites, APartialNoUploadHoldsGoesAtStartAndWhenTheCollectionEnds) {
    const std::string left = ReceivedRoot() + "/" + kClass + "/Homework/2026-01-05/020000000001/" +
                             ".upload-00112233aabbccdd-8899aabbccddeeff.part";
    fs::create_directories(fs::path(left).parent_path());
    std::ofstream(left) << std::string(4096, 'p');
    ASSERT_NO_FATAL_FAILURE(StartClass(1, false));
    EXPECT_FALSE(fs::exists(left)) << "the partial a cut run left stays";

    work->Functions().OnFileCollect();
    Accept(0);
    SimSubmitUploader anna(StudentHost(0));
    ASSERT_TRUE(Connect(anna));
    // One block of three goes, the connection stays: this upload holds its partial.
    ASSERT_TRUE(anna.Upload("Homework", "essay.txt", Bytes(std::string(30, 'e')), 10,
                            SimSubmitUploader::Ending::kFlaggedLastBlock, 1));
    fs::create_directories(fs::path(left).parent_path());
    std::ofstream(left) << std::string(4096, 'p');
    const auto partials = [&] {
        std::set<std::string> found;
        for (const auto& [path, bytes] : Received())
            if (fs::path(path).filename().string().starts_with(".upload-")) found.insert(path);
        return found;
    };
    ASSERT_EQ(partials().size(), 2u);
    work->Functions().OnFileCollect();  // the collection ends
    EXPECT_FALSE(fs::exists(left)) << "a partial no upload holds stays after the collection";
    EXPECT_EQ(partials().size(), 1u) << "the running upload's partial went";
}

}  // namespace
}  // namespace session_e2e
