// File distribution and file collection through the facade, with simulated students on sandbox
// hosts: the console's real distribution work object casts to students whose programs relay the
// start command to their file cast receivers, and submissions are requested, denied, accepted,
// uploaded and cancelled. Each step is checked by the named notifications, in order, with their
// parameter objects, and on the students' side.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Library/LibBaseTrans/FileSubmissionPackets.h"
#include "Library/LibFileCollect/DbTableKeyString.h"
#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibOcNetworkDataModel/FileTransferParams.h"
#include "Platform/Foundation/UUID.h"
#include "tests/Classroom/ClassroomNetFixture.h"
#include "tools/student-sim/GroupSessionStudent.h"
#include "tools/student-sim/SimStudent.h"
#include "tools/student-sim/SubmitUploader.h"

namespace {

namespace fs = std::filesystem;
constexpr uint64_t kCastBit = 0x2000;
constexpr uint64_t kStopEverything = 0;
constexpr uint64_t kCollectionStart = (1ull << 63) | fncode::kFileCollect;

// The student was told to stop everything and runs the cast no longer.
bool CastEnded(const SimGroupStudent& student) {
    return student.Received(kStopEverything) >= 1 && (student.State() & kCastBit) == 0;
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + seed + i / 251);
    return bytes;
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Pupil {
    Pupil(const sandbox::SandboxHost& host, uint32_t channel, std::string name)
        : host(host), name(name), group(host, channel, name) {}
    const sandbox::SandboxHost& host;
    std::string name;
    SimGroupStudent group;
    std::unique_ptr<SimStudent> channelSide;  // only where the command channel is spoken
};

class ClassroomFilesNetTest : public classroom_test::ClassroomNetFixture<Pupil> {
protected:
    void TearDown() override {
        EndClass();
        tokens.clear();
        OrvPreferences::shareInstance()->setFileCastError(1);
        OrvPreferences::shareInstance()->setIsNotifyReceived(1);
        MainLoopTest::TearDown();
    }

    // Every notification of these names, in arrival order, as one line with its parameters.
    void Observe(std::initializer_list<const char*> names) {
        for (const char* name : names)
            tokens.push_back(
                NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                    name, nullptr, nullptr, [this](NSNotification* n) { Record(n); }));
    }
    void Record(NSNotification* n) {
        std::string line = n->name();
        const auto& info = n->userInfo();
        if (auto it = info.find("UuidPercent"); it != info.end()) {
            auto* p = it->second.object<UuidPercent>();
            line += " " + std::to_string(p->percent());
            EXPECT_EQ(p->uuid()->bytes(), entry->bytes());
        }
        if (auto it = info.find("FilecastToast"); it != info.end()) {
            auto* p = it->second.object<FilecastToast>();
            line += " " + std::to_string(p->stopAll()) + " " + p->name();
        }
        if (auto it = info.find("FileCollectRequest"); it != info.end())
            requests.push_back(
                fnd::Ref<FileCollectRequest>(it->second.object<FileCollectRequest>()));
        if (auto it = info.find("FileCollectCancel"); it != info.end()) {
            auto* p = it->second.object<FileCollectCancel>();
            line += " " + std::to_string(p->guidRequest()[0]) + " " + p->strMac();
            EXPECT_EQ(p->nStudentIp(), pupils.at(0)->host.addressNetOrder);
        }
        if (auto it = info.find("FileCollectToast"); it != info.end())
            line += " " + it->second.object<FileCollectToast>()->strToast();
        if (auto it = info.find("FileCollectProgress"); it != info.end())
            line += " " + std::to_string(it->second.object<FileCollectProgress>()->nPercent());
        if (auto it = info.find("FileCollectCurrentFile"); it != info.end())
            currentFiles.push_back(it->second.object<FileCollectCurrentFile>()->strFileName());
        lines.push_back(line);
    }
    size_t Count(const std::string& line) {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
    void ObserveCast() {
        Observe({"fileCastStart", "fileCastStop", "fileCastSendFailed", "fileCastNoMember",
                 "fileCastOpenFailed", "fileCastUpdateProgress", "fileCastFinished",
                 "fileCastToast"});
    }
    bool AwaitLine(const std::string& line, size_t count = 1) {
        return Await([&] { return Count(line) >= count; });
    }

    // The console started with these students logged in; those named in `receiving` relay the
    // distribution's commands to their file cast receivers.
    void StartClass(const std::vector<std::string>& names, const std::vector<bool>& receiving,
                    bool commandChannel = false) {
        classroom = Classroom::create(tempRoot());
        EXPECT_FALSE(classroom->isFileCollectRunning());
        classroom_test::StartOnHost(*classroom, *teacherHost);
        ASSERT_TRUE(CoreOf(*classroom).State().started);
        PassWarmUp();
        const uint32_t channel = CoreOf(*classroom).State().channel;
        for (size_t i = 0; i < names.size(); ++i) {
            const auto& host = network->AddHost();
            pupils.push_back(std::make_unique<Pupil>(host, channel, names[i]));
            Pupil& pupil = *pupils.back();
            ASSERT_TRUE(pupil.group.Joined());
            if (receiving[i]) pupil.group.ReceiveFiles(Folder(i).string());
            if (commandChannel)
                pupil.channelSide =
                    std::make_unique<SimStudent>(host, teacherHost->addressNetOrder);
            classroom_test::AdmitStudent(*classroom, host, names[i]);
        }
        ASSERT_TRUE(Await([&] { return classroom->members().size() == names.size(); }));
        for (auto& pupil : pupils) pupil->group.LogIn();
        ASSERT_TRUE(Await([&] {
            for (auto& pupil : pupils)
                if (!Info(*pupil) || !Info(*pupil)->bLoggedIn()) return false;
            return true;
        }));
    }
    fs::path Folder(size_t pupil) {
        const fs::path folder = fs::path(tempRoot()) / ("pupil" + std::to_string(pupil));
        fs::create_directories(folder);
        return folder;
    }

    // One file to distribute, in the teacher's documents.
    FileSendItem Lesson(const std::vector<uint8_t>& content) {
        const fs::path path = fs::path(tempRoot()) / "teacher" / "lesson.bin";
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(content.data()),
                   static_cast<std::streamsize>(content.size()));
        FileSendItem item;
        item.uuid = entry->bytes();
        item.name = "lesson.bin";
        item.path = path.string();
        item.size = content.size();
        item.count = 1;
        return item;
    }
    // The collection the console starts for the class: requests to hand in are taken only
    // while it runs.
    void StartCollection() {
        classroom->setMembersFilecollect({}, true);
        ASSERT_EQ(classroom->function(), kFunctionFileCollect);
        for (auto& pupil : pupils)
            ASSERT_TRUE(Await([&] { return pupil->group.Started(kCollectionStart) >= 1; }));
    }
    void Cast(const Classroom::Members& to, const FileSendItem& item) {
        classroom->setMembersFilecast(to, true);
        sandbox::ScopedHostNetns inside(*teacherHost);  // the sender's sockets are the teacher's
        classroom->startSubmit({item});
    }

    fnd::Ref<NSUUID> entry = NSUUID::UUID();
    std::vector<std::string> lines;
    std::vector<fnd::Ref<FileCollectRequest>> requests;
    std::vector<std::string> currentFiles;  // where the teacher writes each upload
    std::vector<fnd::ObserverToken> tokens;
};

TEST_F(ClassroomFilesNetTest, DistributionReachesRelayingStudentsIntactAndIsRecorded) {
    ObserveCast();
    StartClass({"Anna", "Ben"}, {true, true});
    const auto content = Pattern(60000, 7);
    const FileSendItem item = Lesson(content);

    // The file-send page's history record of the entry, kept as the page keeps it.
    auto definition = std::make_shared<DbTableFileCastDef>(tempRoot(), "teacher");
    ASSERT_TRUE(definition->initWithUuid(entry->UUIDString()));
    DbTableKeyString record(definition, true);
    record.insertPair(definition->KEY_FILE_NAME, item.name);
    record.insertPair(definition->KEY_FILE_PATH, item.path);
    record.insertPair(definition->KEY_FILE_STATE_INT, "10");
    const fnd::ObserverToken keeping =
        NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            "fileCastUpdateProgress", nullptr, nullptr, [&](NSNotification* n) {
                const auto percent =
                    n->userInfo().at("UuidPercent").object<UuidPercent>()->percent();
                record.updatePair(definition->KEY_FILE_PROGRESSS, std::to_string(percent), true);
                if (percent == 200) record.updatePair(definition->KEY_FILE_STATE_INT, "20", true);
            });

    Cast({Info(*pupils[0]), Info(*pupils[1])}, item);
    ASSERT_TRUE(AwaitLine("fileCastFinished"));
    // Start, the entry taken, its bytes going out, every member has it, done.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2),
              (std::vector<std::string>{"fileCastStart", "fileCastUpdateProgress 0"}));
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"fileCastUpdateProgress 100", "fileCastUpdateProgress 200",
                                        "fileCastFinished"}));
    int last = 0;
    for (auto it = lines.begin() + 2; it != lines.end() - 3; ++it) {
        const std::string head = "fileCastUpdateProgress ";
        ASSERT_EQ(it->rfind(head, 0), 0u) << *it;
        const int percent = std::stoi(it->substr(head.size()));
        EXPECT_TRUE(percent >= last && percent < 100) << *it;
        last = percent;
    }
    EXPECT_FALSE(classroom->isFileSendRunning());
    for (size_t i = 0; i < pupils.size(); ++i)
        EXPECT_TRUE(ReadAll(Folder(i) / "lesson.bin") == content) << i;

    const auto tables =
        DbTableKeyString::getAllTablesFromDbFile(fs::path(tempRoot()) / "teacher" / "FileCastDB");
    ASSERT_TRUE(tables.has_value());
    EXPECT_EQ(*tables, std::vector<std::string>{*definition->getTableName()});
    EXPECT_EQ(record.getValue(definition->KEY_FILE_PROGRESSS, ""), "200");
    EXPECT_EQ(record.getValue(definition->KEY_FILE_STATE_INT, ""), "20");

    // Ending the function tells the students and goes with the work object.
    classroom->setMembersFilecast({Info(*pupils[0]), Info(*pupils[1])}, true);
    ASSERT_TRUE(AwaitLine("fileCastStop"));
    for (auto& pupil : pupils) EXPECT_TRUE(Await([&] { return CastEnded(pupil->group); }));
}

// Ben's program never relays the command, so the cast waits for him; his logout then follows
// the preference: the cast goes on without him, or the whole distribution stops.
struct LeaveCase {
    const char* name;
    int fileCastError;
    std::vector<std::string> after;
};

void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

class LeavingStudentTest : public ClassroomFilesNetTest,
                           public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingStudentTest, FollowsTheFileCastErrorPreference) {
    const LeaveCase& c = GetParam();
    ObserveCast();
    StartClass({"Anna", "Ben"}, {true, false});
    // Set once the class runs: its start applies the saved preferences over the model.
    OrvPreferences::shareInstance()->setFileCastError(c.fileCastError);
    classroom->saveOrvPreferences();  // the preferences reach the running core
    const auto content = Pattern(60000, 9);
    Cast({Info(*pupils[0]), Info(*pupils[1])}, Lesson(content));
    ASSERT_TRUE(AwaitLine("fileCastUpdateProgress 0"));
    runUntilIdle();
    EXPECT_EQ(Count("fileCastFinished"), 0u);
    const size_t before = lines.size();

    pupils[1]->group.LogOut();
    ASSERT_TRUE(AwaitLine(c.after.back()));
    std::vector<std::string> after(lines.begin() + static_cast<std::ptrdiff_t>(before),
                                   lines.end());
    // Percents of the bytes still going out before the end are not the point here.
    std::erase_if(after, [&](const std::string& line) {
        return line.rfind("fileCastUpdateProgress ", 0) == 0 &&
               std::find(c.after.begin(), c.after.end(), line) == c.after.end();
    });
    EXPECT_EQ(after, c.after);
    EXPECT_FALSE(classroom->isFileSendRunning());
    if (c.fileCastError != 0) {
        EXPECT_TRUE(ReadAll(Folder(0) / "lesson.bin") == content);
    } else {
        EXPECT_EQ(classroom->function(), kFunctionNone);
        EXPECT_TRUE(Await([&] { return CastEnded(pupils[0]->group); }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Preference, LeavingStudentTest,
    ::testing::Values(
        LeaveCase{"GoOnWithoutHim",
                  1,
                  {"fileCastToast 0 Ben", "fileCastUpdateProgress 100",
                   "fileCastUpdateProgress 200", "fileCastFinished"}},
        LeaveCase{
            "StopAll", 0, {"fileCastToast 1 Ben", "fileCastUpdateProgress -1", "fileCastStop"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClassroomFilesNetTest, CollectionThroughTheFacade) {
    Observe({"fileColloectInit", "fileColloectUnInit", "fileCollectMemberRequesting",
             "fileCollectMemberCanceled", "fileCollectMemberSubmitting",
             "fileCollectMemberFinished", "fileCollectToast"});
    StartClass({"Anna"}, {false}, true);
    Pupil& anna = *pupils[0];
    SimStudent& channel = *anna.channelSide;
    ASSERT_TRUE(AwaitLine("fileColloectInit"));
    StartCollection();
    auto answers = [&] { return channel.Packets().OfKind(packet_type::SMRR); };
    auto answer = [&](size_t index) {
        SubmitRequestRet ret;
        EXPECT_TRUE(ReadSubmitRequestRet(answers().at(index).bytes, ret));
        return ret;
    };

    // A denied request: the student hears no, nothing is uploading.
    _GUID denied;
    denied.bytes.fill(0x71);
    channel.Submit().Request(denied, 1000, 1, "no.txt");
    ASSERT_TRUE(AwaitLine("fileCollectMemberRequesting"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->guidRequest()[0], 0x71);
    classroom->denyFileSubmit(requests[0]->guidRequest());
    ASSERT_TRUE(Await([&] { return answers().size() == 1; }));
    EXPECT_EQ(answer(0).accepted, 0u);
    EXPECT_FALSE(classroom->isFileCollectRunning());

    // An accepted one uploads; it counts as running while the upload lasts.
    _GUID accepted;
    accepted.bytes.fill(0x72);
    const auto content = Pattern(20000, 3);
    channel.Submit().Request(accepted, content.size(), 1, "yes.txt");
    ASSERT_TRUE(AwaitLine("fileCollectMemberRequesting", 2));
    classroom->acceptFileSubmit(requests.at(1)->guidRequest());
    ASSERT_TRUE(Await([&] { return answers().size() == 2; }));
    EXPECT_EQ(answer(1).accepted, 1u);
    {
        SimSubmitUploader upload(anna.host);
        ASSERT_TRUE(
            upload.Connect(teacherHost->addressNetOrder, CoreOf(*classroom).State().mediaPort));
        ASSERT_TRUE(AwaitLine("fileCollectMemberSubmitting"));
        EXPECT_TRUE(classroom->isFileCollectRunning());
        ASSERT_TRUE(upload.Upload("Homework", "yes.txt", content, 8000));
        channel.Submit().Complete(accepted, 1);
        ASSERT_TRUE(AwaitLine("fileCollectToast Anna"));
    }
    EXPECT_TRUE(Await([&] { return !classroom->isFileCollectRunning(); }));
    // An upload's end is not the collection's.
    EXPECT_EQ(classroom->function(), kFunctionFileCollect);

    // The received notice follows the preference; a cancel is told with its request.
    OrvPreferences::shareInstance()->setIsNotifyReceived(0);
    classroom->saveOrvPreferences();
    _GUID quiet;
    quiet.bytes.fill(0x73);
    channel.Submit().Complete(quiet, 1);
    ASSERT_TRUE(AwaitLine("fileCollectMemberFinished", 2));
    _GUID cancelled;
    cancelled.bytes.fill(0x74);
    channel.Submit().Cancel(cancelled);
    char mac[13];
    std::snprintf(mac, sizeof mac, "%02x%02x%02x%02x%02x%02x", anna.host.mac[0], anna.host.mac[1],
                  anna.host.mac[2], anna.host.mac[3], anna.host.mac[4], anna.host.mac[5]);
    ASSERT_TRUE(AwaitLine("fileCollectMemberCanceled " + std::to_string(0x74) + " " + mac));

    // The end is told when the console's core goes.
    {
        sandbox::ScopedHostNetns inside(*teacherHost);
        classroom->noNetworkConnected();
    }
    classroom.reset();
    ASSERT_TRUE(AwaitLine("fileColloectUnInit"));
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "fileColloectInit", "fileCollectMemberRequesting", "fileCollectMemberRequesting",
                  "fileCollectMemberSubmitting", "fileCollectMemberFinished",
                  "fileCollectToast Anna", "fileCollectMemberFinished",
                  "fileCollectMemberCanceled " + std::to_string(0x74) + " " + mac,
                  "fileColloectUnInit"}));
}

// The teacher's media server reports each block it takes, and 100% only once the file is
// stored: at a flagged last block, or at the extra empty block that ends it (the data before
// it stays short of 100). A student that stops part-way and cancels leaves nothing under the
// file's name.
struct EndingCase {
    const char* name;
    SimSubmitUploader::Ending ending;
    size_t stopAfter;
    std::vector<int> percents;
    size_t bytesOnDisk;
};

TEST_F(ClassroomFilesNetTest, UploadEndingsAndAStopPartWayAsTheMediaServerReportsThem) {
    const EndingCase cases[] = {
        {"flagged",
         SimSubmitUploader::Ending::kFlaggedLastBlock,
         SimSubmitUploader::kEveryBlock,
         {40, 80, 100},
         20000},
        {"empty",
         SimSubmitUploader::Ending::kEmptyBlock,
         SimSubmitUploader::kEveryBlock,
         {40, 80, 99, 100},
         20000},
        {"stopped", SimSubmitUploader::Ending::kEmptyBlock, 2, {40, 80}, 0},
    };
    Observe({"fileCollectMemberRequesting", "fileCollectMemberCurrentFile",
             "fileCollectMemberProgress", "fileCollectMemberCanceled"});
    StartClass({"Anna"}, {false}, true);
    Pupil& anna = *pupils[0];
    SimStudent& channel = *anna.channelSide;
    StartCollection();
    const auto content = Pattern(20000, 5);  // blocks of 8000, 8000 and 4000 bytes
    const std::string head = "fileCollectMemberProgress ";
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t firstLine = lines.size();
        const auto percents = [&] {
            std::vector<int> seen;
            for (size_t i = firstLine; i < lines.size(); ++i)
                if (lines[i].rfind(head, 0) == 0)
                    seen.push_back(std::stoi(lines[i].substr(head.size())));
            return seen;
        };
        _GUID submission;
        submission.bytes.fill(static_cast<uint8_t>(0x75 + requests.size()));
        const std::string file = std::string(c.name) + ".txt";
        channel.Submit().Request(submission, content.size(), 1, file.c_str());
        ASSERT_TRUE(AwaitLine("fileCollectMemberRequesting", requests.size() + 1));
        classroom->acceptFileSubmit(requests.back()->guidRequest());
        ASSERT_TRUE(
            Await([&] { return channel.Packets().CountOf(packet_type::SMRR) == requests.size(); }));

        SimSubmitUploader upload(anna.host);
        ASSERT_TRUE(
            upload.Connect(teacherHost->addressNetOrder, CoreOf(*classroom).State().mediaPort));
        ASSERT_TRUE(upload.Upload("Homework", file, content, 8000, c.ending, c.stopAfter));
        ASSERT_TRUE(Await([&] { return percents().size() == c.percents.size(); }));
        EXPECT_EQ(percents(), c.percents);
        ASSERT_EQ(fs::path(currentFiles.back()).filename(), file);
        EXPECT_EQ(fs::exists(currentFiles.back()), c.bytesOnDisk > 0);
        if (c.bytesOnDisk > 0)
            EXPECT_TRUE(ReadAll(currentFiles.back()) ==
                        std::vector<uint8_t>(content.begin(), content.begin() + c.bytesOnDisk));
        if (c.stopAfter == SimSubmitUploader::kEveryBlock) continue;
        upload.Close();
        channel.Submit().Cancel(submission);
        ASSERT_TRUE(Await([&] { return lines.back().rfind("fileCollectMemberCanceled", 0) == 0; }));
        EXPECT_EQ(percents(), c.percents);
    }
}

}  // namespace
