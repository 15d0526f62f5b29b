// The headless session end to end: simulated students on their own sandbox hosts against the
// teacher on its own, each behaviour checked through the named notifications and their
// parameter objects and on the wire.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Library/LibBaseTrans/FileSubmissionPackets.h"
#include "Library/LibBaseTrans/MemberNamesPackets.h"
#include "Library/LibBaseTrans/TeacherFinderPackets.h"
#include "Library/LibComm/ConvertUTF.h"
#include "Library/LibOcNetworkDataModel/FileTransferParams.h"
#include "Library/LibOcNetworkDataModel/MemberInfo.h"
#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Library/LibTeacherFrame/ClassFunctions.h"
#include "Library/LibTeacherFrame/Preferences.h"
#include "tests/LibTeacherFrame/session/SessionSandbox.h"
#include "tools/student-sim/JpegMaker.h"
#include "tools/student-sim/RivalTeacher.h"
#include "tools/student-sim/SubmitUploader.h"

namespace session_e2e {
namespace {

std::string Today() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char date[48];
    std::snprintf(date, sizeof date, "%4d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return date;
}

TEST_F(SessionSandboxTest, ThumbnailsRenamesAndARefusedStrangerCrossTheCommandChannel) {
    MakeHosts(3);
    Observe({"MemberAdd", "MemberLogin", "thumbnailArrived", "MemberNameChanged", "ReqConnect"});
    StartTeacher("7C");
    auto& anna = AddGroupStudent(0, "Anna");
    auto& ben = AddGroupStudent(1, "Ben");
    auto& annaChannel = AddChannelStudent(0);
    auto& benChannel = AddChannelStudent(1);
    anna.LogIn();
    ben.LogIn();
    ASSERT_TRUE(Await("MemberLogin", 2));

    // The login sends the thumbnail policy; a picture of that size reaches the teacher whole.
    ASSERT_TRUE(
        waitFor([&] { return annaChannel.Thumbnails().PolicyEnabled(); }, kPatienceSeconds));
    const auto policy = annaChannel.Thumbnails().Policy().policy;
    EXPECT_EQ(policy.width, work->Settings().thumbnailWidth);
    const auto jpeg = MakeTestJpeg(policy.width, policy.height, 7);
    annaChannel.Thumbnails().SendPicture(jpeg);
    ASSERT_TRUE(Await("thumbnailArrived", 1));
    auto* thumbnail = ParamOf<MemberThumbnail>("thumbnailArrived", 0, "MemberThumbnail");
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->memberId(), anna.Address());
    ASSERT_EQ(thumbnail->bufferSize(), jpeg.size());
    EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), thumbnail->thumbBuffer()));

    // Ben renames himself through the name transaction: answered on the wire, and the
    // teacher's member takes the name.
    benChannel.Names().Rename("Benjamin");
    ASSERT_TRUE(Await("MemberNameChanged", 1));
    auto* renamed = ParamOf<MemberInfo>("MemberNameChanged", 0, "MemberInfo");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->defaultName(), "Benjamin");
    EXPECT_EQ(renamed->ipAddress(), ben.Address());
    ASSERT_TRUE(waitFor([&] { return benChannel.Packets().CountOf(packet_type::RNRT) >= 1; },
                        kPatienceSeconds));
    RenameResult answer;
    ASSERT_TRUE(ReadRenameResult(benChannel.Packets().OfKind(packet_type::RNRT)[0].bytes, answer));
    EXPECT_EQ(answer.accepted, 1u);

    // A stranger asks to join; the teacher refuses and the refusal reaches its device.
    auto& stranger = AddGroupStudent(2, "Stranger", false);
    auto& strangerChannel = AddChannelStudent(2);
    stranger.LogIn();
    ASSERT_TRUE(Await("ReqConnect", 1));
    auto* request = ParamOf<MemberInfo>("ReqConnect", 0, "MemberInfo");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->ipAddress(), stranger.Address());
    EXPECT_EQ(request->defaultName(), "Stranger");
    work->Actions().RejectClientConnect(request->ipAddress());
    ASSERT_TRUE(waitFor([&] { return strangerChannel.Packets().CountOf(packet_type::CTRJ) >= 1; },
                        kPatienceSeconds));
    uint32_t teacher = 0, channel = 0, reason = 99;
    ASSERT_TRUE(ReadRejectConnect(strangerChannel.Packets().OfKind(packet_type::CTRJ)[0].bytes,
                                  teacher, channel, reason));
    EXPECT_EQ(teacher, TeacherHost().addressNetOrder);
    EXPECT_EQ(channel, work->State().channel);
    EXPECT_EQ(reason, 0u);
    EXPECT_EQ(work->Members().FindMemberByIp(stranger.Address()), nullptr);
    runUntilIdle();
    EXPECT_EQ(Count("MemberAdd"), 2u);  // only the two accepted before
}

// A name that reads like one in the class is refused as a name in use on the wire: at the
// door (the existing reject) and in a rename through the name transaction.
TEST_F(SessionSandboxTest, ALookAlikeNameIsRefusedAsANameInUse) {
    MakeHosts(3);
    Observe({"MemberLogin", "MemberNameChanged", "ReqConnect"});
    StartTeacher("7C");
    auto& anna = AddGroupStudent(0, "Anna");
    auto& ben = AddGroupStudent(1, "Ben");
    auto& benChannel = AddChannelStudent(1);
    anna.LogIn();
    ben.LogIn();
    ASSERT_TRUE(Await("MemberLogin", 2));

    // "Anna" with a Cyrillic A and a: its computer hears the reject of a name in use.
    auto& twin = AddGroupStudent(2, "\u0410nn\u0430", false);
    auto& twinChannel = AddChannelStudent(2);
    twin.LogIn();
    ASSERT_TRUE(waitFor([&] { return twinChannel.Packets().CountOf(packet_type::CTRJ) >= 1; },
                        kPatienceSeconds));
    uint32_t teacher = 0, channel = 0, reason = 99;
    ASSERT_TRUE(ReadRejectConnect(twinChannel.Packets().OfKind(packet_type::CTRJ)[0].bytes, teacher,
                                  channel, reason));
    EXPECT_EQ(reason, 1u);
    EXPECT_EQ(Count("ReqConnect"), 0u);
    EXPECT_EQ(work->Members().FindMemberByIp(twin.Address()), nullptr);

    // Ben asks for "Anna" with a mark after it: refused, his name stays.
    benChannel.Names().Rename("Anna\u200F");
    ASSERT_TRUE(waitFor([&] { return benChannel.Packets().CountOf(packet_type::RNRT) >= 1; },
                        kPatienceSeconds));
    RenameResult answer;
    ASSERT_TRUE(ReadRenameResult(benChannel.Packets().OfKind(packet_type::RNRT)[0].bytes, answer));
    EXPECT_EQ(answer.accepted, 0u);
    runUntilIdle();
    EXPECT_EQ(Count("MemberNameChanged"), 0u);
}

TEST_F(SessionSandboxTest, SilentStudentTimesOutAfterSixtySecondsOfSessionTime) {
    MakeHosts(3);
    Observe({"MemberLogin", "MemberLogout", "batteryChanged"});
    StartTeacher("7D");
    for (size_t i = 0; i < 3; ++i) AddGroupStudent(i, "Student " + std::to_string(i + 1)).LogIn();
    ASSERT_TRUE(Await("MemberLogin", 3));
    SimGroupStudent& silent = *groupStudents[2];
    silent.Vanish();

    // Twenty seconds of session time a step; the two others report after each step, so only
    // the silent one is ever a minute behind.
    for (uint32_t step = 1; step <= 4; ++step) {
        clockOffsetMs += 20000;
        const size_t before = Count("batteryChanged");
        groupStudents[0]->SetBattery(50 + step);
        groupStudents[1]->SetBattery(50 + step);
        ASSERT_TRUE(Await("batteryChanged", before + 2));
        if (step < 3) {
            EXPECT_EQ(Count("MemberLogout"), 0u) << "step " << step;
        }
    }
    ASSERT_TRUE(Await("MemberLogout", 1));
    auto* gone = ParamOf<MemberInfo>("MemberLogout", 0, "MemberInfo");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->ipAddress(), silent.Address());
    EXPECT_EQ(work->Members().loggedIn, 2);
    EXPECT_FALSE(work->Members().FindMemberByIp(silent.Address())->bLoggedIn);
    runUntilIdle();
    EXPECT_EQ(Count("MemberLogout"), 1u);
}

// The silence of a dead device shows after a few seconds of session time, long before the
// minute of the member time-out, and ends as soon as the student is heard again.
TEST_F(SessionSandboxTest, AStudentUnheardForAFewSecondsIsToldSilentUntilItIsHeardAgain) {
    MakeHosts(2);
    Observe({"MemberLogin", "MemberLogout", "batteryChanged"});
    std::vector<std::pair<std::string, uint32_t>> silence;  // in arrival order
    std::vector<fnd::ObserverToken> listening;  // goes first: nothing lands in `silence` after
    for (const char* name : {"MemberSilent", "MemberHeard"})
        listening.push_back(
            NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                name, nullptr, nullptr, [&silence](NSNotification* n) {
                    if (auto it = n->userInfo().find("MemberInfo"); it != n->userInfo().end())
                        silence.emplace_back(n->name(),
                                             it->second.object<MemberInfo>()->ipAddress());
                }));
    const auto last = [&silence](uint32_t address) {
        std::string said = "none";
        for (const auto& [name, who] : silence)
            if (who == address) said = name;
        return said;
    };
    StartTeacher("7S");
    AddGroupStudent(0, "Anna").LogIn();
    AddGroupStudent(1, "Ben").LogIn();
    ASSERT_TRUE(Await("MemberLogin", 2));
    const uint32_t anna = groupStudents[0]->Address(), ben = groupStudents[1]->Address();
    runUntilIdle();
    EXPECT_TRUE(silence.empty());

    // Ben's device dies; Anna speaks after the clock's step, Ben never does.
    groupStudents[1]->Vanish();
    clockOffsetMs += CGroupMember::kSilentMs + 1000;
    groupStudents[0]->SetBattery(60);
    ASSERT_TRUE(Await("batteryChanged", 1));
    ASSERT_TRUE(waitFor([&] { return last(ben) == "MemberSilent"; }, kPatienceSeconds));
    ASSERT_TRUE(waitFor([&] { return last(anna) != "MemberSilent"; }, kPatienceSeconds));
    EXPECT_EQ(Count("MemberLogout"), 0u) << "silent, yet a member until the time-out";
    EXPECT_TRUE(work->Members().FindMemberByIp(ben)->bLoggedIn);

    // A new program on Ben's device announces itself: heard again.
    groupStudents[1] =
        std::make_unique<SimGroupStudent>(StudentHost(1), work->State().channel, "Ben");
    groupStudents[1]->LogIn();
    ASSERT_TRUE(waitFor([&] { return last(ben) == "MemberHeard"; }, kPatienceSeconds));
    EXPECT_EQ(Count("MemberLogout"), 0u);
}

TEST_F(SessionSandboxTest, StateReportsBringStudentsBackInLineWithTheirFunctions) {
    MakeHosts(2);
    Observe({"MemberLogin"});
    StartTeacher("7G");
    auto& anna = AddGroupStudent(0, "Anna");
    auto& ben = AddGroupStudent(1, "Ben");
    anna.LogIn();
    ben.LogIn();
    ASSERT_TRUE(Await("MemberLogin", 2));
    constexpr uint64_t kBroadcastStart = cmdword::kStart | 0x1;
    constexpr uint64_t kStopBit5 = cmdword::kStart | cmdword::kStop | 0x20;
    ASSERT_TRUE(
        work->Commands().SendCommandAll(true, work->Commands().Build(kBroadcastStart, {}, 40)));
    const auto teacherSees = [&](const SimGroupStudent& s, uint64_t mask, uint64_t bits) {
        const tagMEMBERINFO* m = work->Members().FindMemberByIp(s.Address());
        return m != nullptr && (m->nState & mask) == bits;
    };
    ASSERT_TRUE(waitFor([&] { return teacherSees(anna, 1, 1) && teacherSees(ben, 1, 1); },
                        kPatienceSeconds));

    // The broadcast ends on Anna's device by itself: her report lacks it and the teacher sends
    // her the remembered start again.
    anna.SetRunningFunctions(0);
    ASSERT_TRUE(waitFor([&] { return anna.Received(kBroadcastStart) >= 2 && (anna.State() & 1); },
                        kPatienceSeconds));
    // Ben runs a function nobody started on him: he is told to stop it, and only it.
    ben.SetRunningFunctions(0x1 | 0x20);
    ASSERT_TRUE(waitFor([&] { return ben.Received(kStopBit5) >= 1 && teacherSees(ben, 0x21, 0x1); },
                        kPatienceSeconds));
    EXPECT_EQ(ben.State() & 0x21, 0x1u);
    EXPECT_TRUE(work->Members().FindMemberByIp(ben.Address())->appliedState & 1);
}

TEST_F(SessionSandboxTest, NetworkStopAndStartBringsTheClassBackOnItsNewChannel) {
    MakeHosts(3);
    Observe({"MemberLogin", "MemberLogout"});
    StartTeacher("7E");
    for (size_t i = 0; i < 3; ++i) {
        AddGroupStudent(i, "Student " + std::to_string(i + 1)).LogIn();
        AddChannelStudent(i);
    }
    ASSERT_TRUE(Await("MemberLogin", 3));
    ASSERT_TRUE(waitFor(
        [&] {
            for (auto& s : groupStudents)
                if (s->Received(cmdword::kGreeting) == 0) return false;
            return true;
        },
        kPatienceSeconds));

    StopNetwork();
    ASSERT_TRUE(Await("MemberLogout", 3));
    EXPECT_EQ(work->Members().loggedIn, 0);
    EXPECT_FALSE(work->State().started);

    StartNetwork();
    const uint32_t channel = work->State().channel;
    // Each student hears the claimed channel from the teacher finder and follows it.
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(
            waitFor([&] { return channelStudents[i]->Finder().AnnouncedChannel() == channel; },
                    kPatienceSeconds));
        ASSERT_TRUE(groupStudents[i]->SwitchChannel(channel));
    }
    advance(5.0);  // timer 1 ends the warm-up; from now on reports are answered
    ASSERT_TRUE(Await("MemberLogin", 6));
    EXPECT_EQ(work->Members().loggedIn, 3);
    for (auto& s : groupStudents) {
        EXPECT_GE(s->Received(cmdword::kLoginRequest), 1u);
        EXPECT_TRUE(
            waitFor([&] { return s->Received(cmdword::kGreeting) >= 2; }, kPatienceSeconds));
    }
}

TEST_F(SessionSandboxTest, ForgedAnnouncementsLeaveTheClassWorkingAndARealTeacherIsWaitedFor) {
    constexpr const char* kOtherTeacher = CTeacherMainWork::kOtherTeacherNotification;
    MakeHosts(4);
    Observe({"MemberLogin", "MemberLogout", "handUp", "receiveMessage", kOtherTeacher});
    StartTeacher("7G");
    auto& anna = AddGroupStudent(0, "Anna");
    anna.LogIn();
    ASSERT_TRUE(Await("MemberLogin", 1));
    const uint32_t channel = work->State().channel;

    // Any host of the group can send a teacher's 12-byte announcement; a burst of them is
    // not a teacher, and the class goes on.
    auto& forger = AddGroupStudent(1, "Forger", false);
    std::vector<uint8_t> teacher(12, 0);
    teacher[0] = 1;
    for (int i = 0; i < 3; ++i) forger.CGroupMember::Announce(teacher, false);
    ASSERT_TRUE(
        waitFor([&] { return work->Actions().TeacherAnnouncementsHeard() >= 3; }, kPatienceSeconds))
        << "the forged announcements reaching the session";
    auto& ben = AddGroupStudent(2, "Ben");
    ben.LogIn();
    ASSERT_TRUE(Await("MemberLogin", 2));
    // His hand goes to the teacher he knows: the one that greeted him.
    ASSERT_TRUE(waitFor([&] { return ben.Received(cmdword::kGreeting) >= 1; }, kPatienceSeconds));
    ben.HandUp(true);
    ASSERT_TRUE(Await("handUp", 1));
    EXPECT_EQ(Count(kOtherTeacher), 0u);
    EXPECT_TRUE(work->State().activeTeacher);

    // A second teacher that keeps announcing this class: the console yields and says so.
    SimRivalTeacher rival(StudentHost(3));
    ASSERT_TRUE(rival.TeachOnClass(channel));
    ASSERT_TRUE(Await(kOtherTeacher, 1));
    auto* held = ParamOf<IntObject>(kOtherTeacher, 0, "IntObject");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->value(), 1);
    EXPECT_FALSE(work->State().activeTeacher);
    EXPECT_EQ(work->Actions().RivalTeacher(), rival.Address());
    EXPECT_TRUE(work->State().started);
    EXPECT_EQ(work->State().channel, channel);
    EXPECT_EQ(Count("MemberLogout"), 0u);

    // It goes without a word; a member's time-out later the class is the console's again.
    // (An announcement still on its way when the clock moves is heard late: move it again.)
    rival.VanishFromClass();
    for (int step = 0; step < 3 && Count(kOtherTeacher) < 2; ++step) {
        clockOffsetMs += CGroupMember::kMemberTimeoutMs + 1000;
        Await(kOtherTeacher, 2);
    }
    ASSERT_EQ(Count(kOtherTeacher), 2u) << "the console taking the channel back";
    auto* left = ParamOf<IntObject>(kOtherTeacher, 1, "IntObject");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->value(), 0);
    EXPECT_TRUE(work->State().activeTeacher);
    // Anna writes to the teacher she heard last: the console's next announcement.
    ASSERT_TRUE(waitFor([&] { return anna.TeacherAddress() == TeacherHost().addressNetOrder; },
                        kPatienceSeconds))
        << "Anna hearing the console again";
    anna.Chat("back");
    ASSERT_TRUE(Await("receiveMessage", 1));
}

std::vector<uint8_t> FileBytes(const PolicyEntry& policy) {
    std::ifstream file(CConvertUTF::UTF16SToUTF8S(policy.filePath.data(), 260), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST_F(SessionSandboxTest, StudentFetchesItsNewApplicationPolicyRightAfterTheChange) {
    MakeHosts(1);
    Observe({"MemberLogin"});
    StartTeacher("7H");
    auto& anna = AddGroupStudent(0, "Anna");
    anna.LogIn();
    ASSERT_TRUE(Await("MemberLogin", 1));
    ASSERT_EQ(work->Policies().AddToWhiteList("notes.app"), 1);
    const auto open = FileBytes(work->Policies().AppPolicy(kOpenPolicy));
    const auto white = FileBytes(work->Policies().AppPolicy(kWhiteListPolicy));
    ASSERT_FALSE(white.empty());
    ASSERT_NE(open, white);

    const auto fetch = [&] {
        SimSubmitUploader browser(StudentHost(0));
        EXPECT_TRUE(browser.Connect(TeacherHost().addressNetOrder, work->State().mediaPort,
                                    "GETAPPPOLICY"));
        return browser.Download("APPPOLICYFILE");
    };
    EXPECT_EQ(fetch(), open);
    work->UpdateMemberAppPolicy(anna.Address(), kWhiteListPolicy);
    EXPECT_EQ(fetch(), white);
}

TEST_F(SessionSandboxTest, AcceptedSubmissionUploadsIntoTheClassFolderWithProgress) {
    MakeHosts(1);
    Observe({"MemberLogin", "fileCollectMemberRequesting", "fileCollectMemberSubmitting",
             "fileCollectMemberCurrentFile", "fileCollectMemberProgress",
             "fileCollectMemberFinished"});
    StartTeacher("7F");
    auto& anna = AddGroupStudent(0, "Anna");
    auto& annaChannel = AddChannelStudent(0);
    anna.LogIn();
    ASSERT_TRUE(Await("MemberLogin", 1));
    work->Functions().OnFileCollect();  // a request is taken only while a collection runs
    ASSERT_EQ(work->State().function, kFunctionFileCollect);

    std::vector<uint8_t> content(25000);
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7 + 3);
    _GUID submission;
    for (size_t i = 0; i < submission.bytes.size(); ++i)
        submission.bytes[i] = static_cast<uint8_t>(0x40 + i);
    annaChannel.Submit().Request(submission, content.size(), 1, "a.txt");
    ASSERT_TRUE(Await("fileCollectMemberRequesting", 1));
    auto* request =
        ParamOf<FileCollectRequest>("fileCollectMemberRequesting", 0, "FileCollectRequest");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->nStudentIp(), anna.Address());
    EXPECT_EQ(request->llFileSizes(), static_cast<int64_t>(content.size()));
    EXPECT_TRUE(
        std::equal(submission.bytes.begin(), submission.bytes.end(), request->guidRequest()));
    work->AcceptSubmit(request->guidRequest());
    ASSERT_TRUE(waitFor([&] { return annaChannel.Packets().CountOf(packet_type::SMRR) >= 1; },
                        kPatienceSeconds));
    SubmitRequestRet answer;
    ASSERT_TRUE(
        ReadSubmitRequestRet(annaChannel.Packets().OfKind(packet_type::SMRR)[0].bytes, answer));
    EXPECT_EQ(answer.accepted, 1u);

    SimSubmitUploader upload(StudentHost(0));
    ASSERT_TRUE(upload.Connect(TeacherHost().addressNetOrder, work->State().mediaPort));
    ASSERT_TRUE(Await("fileCollectMemberSubmitting", 1));
    EXPECT_EQ(work->IsMemberSubmitting(anna.Mac().data()), 1);
    EXPECT_EQ(work->GetSubmittingListSize(), 1);
    ASSERT_TRUE(upload.Upload("Homework", "sub/a.txt", content, 10000));

    const std::string expected = tempRoot() + "/teacher/Received Files/7F/Homework/" + Today() +
                                 "/" + MediaServerRequests::MacText(anna.Mac().data()) +
                                 "/sub/a.txt";
    ASSERT_TRUE(Await("fileCollectMemberCurrentFile", 1));
    auto* current = ParamOf<FileCollectCurrentFile>("fileCollectMemberCurrentFile", 0,
                                                    "FileCollectCurrentFile");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->strFileName(), expected);
    ASSERT_TRUE(Await("fileCollectMemberProgress", 3));
    std::vector<uint32_t> percents;
    for (size_t i = 0; i < Count("fileCollectMemberProgress"); ++i)
        percents.push_back(
            ParamOf<FileCollectProgress>("fileCollectMemberProgress", i, "FileCollectProgress")
                ->nPercent());
    EXPECT_EQ(percents, (std::vector<uint32_t>{40, 80, 100}));
    std::ifstream file(expected, std::ios::binary);
    const std::vector<uint8_t> stored{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(stored, content);

    annaChannel.Submit().Complete(submission, 1);
    ASSERT_TRUE(Await("fileCollectMemberFinished", 1));
    upload.Close();
    EXPECT_TRUE(waitFor([&] { return work->IsMemberSubmitting(anna.Mac().data()) == 0; },
                        kPatienceSeconds));
}

TEST_F(SessionSandboxTest, NewSubmissionLimitsReachTheRunningSessionAtOnce) {
    MakeHosts(1);
    Observe({"MemberLogin", "fileCollectMemberRequesting"});
    StartTeacher("7I");
    auto& anna = AddGroupStudent(0, "Anna");
    auto& annaChannel = AddChannelStudent(0);
    anna.LogIn();
    ASSERT_TRUE(Await("MemberLogin", 1));

    OrvPreferencesParam preferences;
    preferences.IsLimitFileCount = 1;
    preferences.LimitFileCount = 2;
    preferences.IsLimitFileSize = 1;
    preferences.LimitFileSize = 3;
    work->ApplyPreferences(preferences);
    _GUID submission;
    submission.bytes.fill(0x51);
    annaChannel.Submit().Request(submission, 1000, 3, "three.txt");
    ASSERT_TRUE(waitFor([&] { return annaChannel.Packets().CountOf(packet_type::SMRR) >= 1; },
                        kPatienceSeconds));
    SubmitRequestRet answer;
    ASSERT_TRUE(
        ReadSubmitRequestRet(annaChannel.Packets().OfKind(packet_type::SMRR)[0].bytes, answer));
    EXPECT_EQ(answer.withinQuota, 0u);
    EXPECT_EQ(answer.accepted, 0u);
    EXPECT_EQ(answer.quotaFiles, 2u);
    EXPECT_EQ(answer.quotaBytes, 3u << 20);
    EXPECT_EQ(Count("fileCollectMemberRequesting"), 0u);
}

TEST_F(SessionSandboxTest, CompletedSubmissionShowsTheReceivedNoticeOnlyWhileItIsOn) {
    MakeHosts(1);
    Observe({"MemberLogin", "fileCollectMemberFinished", "fileCollectToast"});
    StartTeacher("7J");
    auto& anna = AddGroupStudent(0, "Anna");
    auto& annaChannel = AddChannelStudent(0);
    anna.LogIn();
    ASSERT_TRUE(Await("MemberLogin", 1));

    _GUID first, second;
    first.bytes.fill(0x61);
    second.bytes.fill(0x62);
    annaChannel.Submit().Complete(first, 1);
    ASSERT_TRUE(Await("fileCollectToast", 1));
    auto* toast = ParamOf<FileCollectToast>("fileCollectToast", 0, "FileCollectToast");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->strToast(), "Anna");

    OrvPreferencesParam preferences;
    preferences.NotifyFileReceived = 0;
    work->ApplyPreferences(preferences);
    annaChannel.Submit().Complete(second, 1);
    ASSERT_TRUE(Await("fileCollectMemberFinished", 2));
    runUntilIdle();
    EXPECT_EQ(Count("fileCollectToast"), 1u);
}

TEST_F(SessionSandboxTest, CollectionAnnouncesItsLifeAndAStudentsCancel) {
    MakeHosts(1);
    Observe({"MemberLogin", "fileColloectInit", "fileColloectUnInit", "fileCollectMemberCanceled"});
    StartTeacher("7J");
    ASSERT_TRUE(Await("fileColloectInit", 1));
    auto& anna = AddGroupStudent(0, "Anna");
    auto& annaChannel = AddChannelStudent(0);
    anna.LogIn();
    ASSERT_TRUE(Await("MemberLogin", 1));

    _GUID request;
    request.bytes.fill(0x63);
    annaChannel.Submit().Cancel(request);
    ASSERT_TRUE(Await("fileCollectMemberCanceled", 1));
    auto* cancel = ParamOf<FileCollectCancel>("fileCollectMemberCanceled", 0, "FileCollectCancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(cancel->guidRequest(), cancel->guidRequest() + 16),
              std::vector<uint8_t>(16, 0x63));
    EXPECT_EQ(cancel->nStudentIp(), StudentHost(0).addressNetOrder);
    EXPECT_EQ(cancel->strMac().size(), 12u);

    EXPECT_EQ(Count("fileColloectUnInit"), 0u);
    {
        sandbox::ScopedHostNetns inside(TeacherHost());
        work->StopNetWork();
    }
    work.reset();
    ASSERT_TRUE(Await("fileColloectUnInit", 1));
    EXPECT_EQ(Count("fileColloectInit"), 1u);
}

TEST_F(SessionSandboxTest, RestartedSessionKeepsAnnouncingTheClassModelLock) {
    MakeHosts(1);
    StartTeacher("7K");
    auto& annaChannel = AddChannelStudent(0);
    const auto announcements = [&] {
        std::vector<ChannelAnnouncement> read;
        for (const auto& packet : annaChannel.Packets().OfKind(packet_type::CNAN)) {
            read.emplace_back();
            EXPECT_TRUE(ReadChannelAnnouncement(packet.bytes, read.back()));
        }
        return read;
    };
    const auto lockedAfter = [&](size_t from) {
        const auto read = announcements();
        return read.size() > from && read.back().locked;
    };
    work->SetLockClassModel(1);
    // A locked announcement of the running finder: whatever it said before the lock is in.
    ASSERT_TRUE(waitFor([&] { return lockedAfter(0); }, kPatienceSeconds))
        << "a locked announcement before the restart";
    StopNetwork();
    const size_t before = announcements().size();
    StartNetwork();
    // Every announcement from here on carries the lock, the restarted finder's first included.
    ASSERT_TRUE(waitFor([&] { return announcements().size() >= before + 2; }, kPatienceSeconds))
        << "two announcements after the restart";
    const auto read = announcements();
    for (size_t i = before; i < read.size(); ++i)
        EXPECT_TRUE(read[i].locked) << "announcement " << i;
}

}  // namespace
}  // namespace session_e2e
