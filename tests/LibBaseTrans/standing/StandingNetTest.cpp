// The teacher's standing transactions on a real layer against simulated students on their
// own sandbox hosts: the channel claim against a rival teacher, renames, a file submission,
// thumbnails assembled under loss, application and web lists, whiteboard announcements and
// acknowledged commands. Event records and packets are checked field by field.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

#include "Library/LibBaseTrans/CommandTransaction.h"
#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/FileSubmissionTransaction.h"
#include "Library/LibBaseTrans/MemberNamesTransaction.h"
#include "Library/LibBaseTrans/StudentAppsTransaction.h"
#include "Library/LibBaseTrans/TeacherFinderTransaction.h"
#include "Library/LibBaseTrans/ThumbnailTransaction.h"
#include "Library/LibBaseTrans/WebSitesTransaction.h"
#include "Library/LibBaseTrans/WhiteboardAnnounceTransaction.h"
#include "Library/LibComm/ConvertUTF.h"
#include "Library/LibNET/UdpLoss.h"
#include "tests/support/NetSandbox.h"
#include "tools/student-sim/JpegMaker.h"
#include "tools/student-sim/StudentSim.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(30);  // bound on waiting, never a measurement
// How often a wait looks again at a state that no journal entry announces.
constexpr auto kRecheck = std::chrono::milliseconds(20);

// The teacher's layer on its host, with its event records journaled by a drain thread.
class TeacherStation final : public IEventManagerNotify {
public:
    explicit TeacherStation(const sandbox::SandboxHost& host) : address(host.addressNetOrder) {
        events = RefPtr<IEventItemManager>::Adopt(CreateEventManager(8u << 20));
        events->SetEventArrivedCallback(this, nullptr);
        drainer = std::thread([this] { Drain(); });
        sandbox::ScopedHostNetns inside(host);
        layer = RefPtr<ICommunicationLayer>::Adopt(CreateCommunicationLayer(events.Get()));
        EXPECT_EQ(
            layer->Startup(address, inet_addr(SimStudent::kChannelGroup), SimStudent::kChannelPort),
            1);
    }
    ~TeacherStation() {
        layer->Shutdown();
        {
            std::lock_guard<std::mutex> hold(mutex);
            stopping = true;
            wake.notify_all();
        }
        drainer.join();
    }
    template <typename T>
    T* Add(T* transaction) {
        EXPECT_TRUE(transaction->AddToTransactionManager());
        transaction->Release();
        return transaction;
    }
    void OnEventArrived(void*) override {
        std::lock_guard<std::mutex> hold(mutex);
        waiting = true;
        wake.notify_all();
    }
    bool WaitFor(const std::function<bool()>& done) { return journal.WaitFor(done, kPatience); }

    const uint32_t address;
    RefPtr<IEventItemManager> events;
    RefPtr<ICommunicationLayer> layer;
    SimJournal journal;  // event records by code

private:
    void Drain() {
        for (;;) {
            bool stop = false;
            {
                std::unique_lock<std::mutex> hold(mutex);
                wake.wait(hold, [this] { return waiting || stopping; });
                waiting = false;
                stop = stopping;
            }
            while (IEventItem* item = events->GetPendingEvent()) {
                const auto* bytes = static_cast<const uint8_t*>(item->GetData());
                uint32_t code = 0, length = 0;
                std::memcpy(&code, bytes, 4);
                std::memcpy(&length, bytes + 4, 4);
                std::vector<uint8_t> payload(bytes + 8, bytes + 8 + length);
                events->RecycleEvent(item);
                if (code == event_code::kProcessStarted || code == event_code::kWebSiteOpened) {
                    DiscoveredId discovered;  // the info bytes take the pointer's place
                    ASSERT_TRUE(TakeDiscoveredInfo(payload.data(), length, discovered));
                    payload.resize(12);
                    payload.insert(payload.end(), discovered.info.begin(), discovered.info.end());
                }
                journal.Add(code, std::move(payload));
            }
            if (stop) return;
        }
    }
    std::mutex mutex;
    std::condition_variable wake;
    bool waiting = false;
    bool stopping = false;
    std::thread drainer;
};

std::vector<uint8_t> U32s(std::initializer_list<uint32_t> values) {
    std::vector<uint8_t> out;
    for (uint32_t v : values) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    }
    return out;
}

std::vector<uint8_t> NameBytes(const char* utf8) {
    const NameField field = MakeNameField(utf8);
    std::vector<uint8_t> out;
    for (unsigned short unit : field) {
        out.push_back(uint8_t(unit));
        out.push_back(uint8_t(unit >> 8));
    }
    return out;
}

class StandingNetTest : public sandbox::NetTest {
protected:
    void TearDown() override { CUdpLossHook::Disable(); }
    // Made in each test after any loss setting, so every socket takes it.
    void Start(size_t students) {
        teacher = std::make_unique<TeacherStation>(teacherHost);
        sim.StartStudents(students, teacherHost.addressNetOrder);
        for (size_t k = 0; k < students; ++k) ASSERT_TRUE(sim.Student(k).Started());
    }

    sandbox::SandboxNetwork network;
    const sandbox::SandboxHost& teacherHost = network.AddHost();
    StudentSim sim{network};
    std::unique_ptr<TeacherStation> teacher;
};

TEST_F(StandingNetTest, ChannelClaimMovesAwayFromARivalAndThenHoldsAgainstOne) {
    auto& rival = sim.StartRivalTeacher();
    Start(1);
    ASSERT_TRUE(rival.Started());
    rival.Finder().SeizeNextApplied();
    auto* finder = teacher->Add(
        new CFindTeacherTransaction(teacher->layer.Get(), &standing_guid::kTeacherFinder));
    const unsigned short name[] = {'T', 'e', 'a', 0};
    const tagCLIENTID expected{sim.Student(0).Mac()};
    uint32_t channel = 0xFFFFFFFF;
    ASSERT_EQ(finder->Startup(name, teacher->address, &expected, 1, channel), 1);
    // Lost: the channel first applied for was the rival's, so the teacher moved.
    EXPECT_LT(channel, 100u);
    EXPECT_NE(channel, rival.Finder().Held());
    EXPECT_GE(rival.Packets().CountOf(packet_type::CNAP), 1u);

    auto& student = sim.Student(0);
    finder->SetLocked(1);
    ASSERT_TRUE(student.Packets().WaitFor(
        [&] {
            for (const auto& e : student.Packets().OfKind(packet_type::CNAN)) {
                if (e.U32(0) >> 16 & 1) return true;
            }
            return false;
        },
        kPatience));
    for (const auto& e : student.Packets().OfKind(packet_type::CNAN)) {
        if (!(e.U32(0) >> 16 & 1)) continue;
        // word, teacher address, "Tea" with terminator, one entry, spare byte
        std::vector<uint8_t> wanted =
            U32s({channel | 1u << 8 | 1u << 16 | 3u << 17, teacher->address});
        for (uint8_t b : std::vector<uint8_t>{'T', 0, 'e', 0, 'a', 0, 0, 0}) wanted.push_back(b);
        wanted.insert(wanted.end(), expected.bytes.begin(), expected.bytes.end());
        wanted.push_back(0);
        EXPECT_EQ(e.bytes, wanted);
        break;
    }
    EXPECT_EQ(student.Finder().AnnouncedChannel(), channel);

    // Held: a rival applying for the claimed channel is contested and changes nothing.
    rival.Finder().Apply(channel);
    ASSERT_TRUE(rival.Packets().WaitFor(
        [&] { return rival.Packets().CountOf(packet_type::CNFT) >= 1; }, kPatience));
    EXPECT_EQ(rival.Packets().OfKind(packet_type::CNFT)[0].bytes, U32s({teacher->address}));
    EXPECT_EQ(finder->GetChannel(), channel);

    student.Finder().AskAccessible();
    ASSERT_TRUE(student.Packets().WaitFor(
        [&] { return student.Packets().CountOf(packet_type::ACAW) >= 1; }, kPatience));
    EXPECT_EQ(student.Packets().OfKind(packet_type::ACAW)[0].bytes,
              U32s({teacher->address, channel}));

    student.Finder().CancelConnect(0x55);
    ASSERT_TRUE(teacher->WaitFor(
        [&] { return teacher->journal.CountOf(event_code::kConnectCanceled) == 1; }));
    std::vector<uint8_t> canceled = U32s({0x55});
    canceled.insert(canceled.end(), expected.bytes.begin(), expected.bytes.end());
    EXPECT_EQ(teacher->journal.OfKind(event_code::kConnectCanceled)[0].bytes, canceled);

    finder->Shutdown();
    ASSERT_TRUE(student.Packets().WaitFor(
        [&] { return student.Packets().CountOf(packet_type::CNQT) == 1; }, kPatience));
    EXPECT_EQ(student.Packets().OfKind(packet_type::CNQT)[0].bytes, U32s({channel}));
}

TEST_F(StandingNetTest, RenamesGoBothWays) {
    Start(1);
    auto& student = sim.Student(0);
    const tagCLIENTID id{student.Mac()};
    auto* names = teacher->Add(new CNameTransaction(teacher->layer.Get(), &standing_guid::kNames));
    names->Startup();
    names->AddClient(id, CConvertUTF::UTF8SToUTF16S("Anna").c_str());
    names->SetClientLogin(id, student.Address());

    const int32_t number = student.Names().Rename("  Hanna ");
    ASSERT_TRUE(student.Packets().WaitFor(
        [&] { return student.Packets().CountOf(packet_type::RNRT) == 1; }, kPatience));
    std::vector<uint8_t> result = U32s({1, uint32_t(number)});
    const auto hanna = NameBytes("Hanna");
    result.insert(result.end(), hanna.begin(), hanna.end());
    EXPECT_EQ(student.Packets().OfKind(packet_type::RNRT)[0].bytes, result);
    ASSERT_TRUE(
        teacher->WaitFor([&] { return teacher->journal.CountOf(event_code::kNameChanged) == 1; }));
    std::vector<uint8_t> event(id.bytes.begin(), id.bytes.end());
    event.insert(event.end(), hanna.begin(), hanna.end());
    EXPECT_EQ(teacher->journal.OfKind(event_code::kNameChanged)[0].bytes, event);

    names->NotifyMemberNameChanged(id, CConvertUTF::UTF8SToUTF16S("Bob").c_str());
    ASSERT_TRUE(student.Packets().WaitFor([&] { return student.Names().CurrentName() == "Bob"; },
                                          kPatience));
    std::vector<uint8_t> change = U32s({1});
    const auto bob = NameBytes("Bob");
    change.insert(change.end(), bob.begin(), bob.end());
    EXPECT_EQ(student.Packets().OfKind(packet_type::NMCG)[0].bytes, change);
    CNameTransaction::ClientRecord record;
    EXPECT_TRUE(teacher->journal.WaitFor(
        [&] { return names->GetClient(id, record) && record.acknowledgedNumber == 1; }, kPatience,
        kRecheck));
    names->Shutdown();
}

TEST_F(StandingNetTest, FileSubmissionRequestIsReportedAcceptedCancelledAndCompleted) {
    Start(1);
    auto& student = sim.Student(0);
    auto* submit = teacher->Add(
        new CSubmitFileTransaction(teacher->layer.Get(), &standing_guid::kFileSubmission));
    submit->SetSubmitQuota(1u << 20, 10);
    const _GUID submission{{0x5B, 1, 2, 3, 4, 5, 6, 0x47, 0x88, 9, 10, 11, 12, 13, 14, 15}};
    const tagSUBMIT_REQUEST request = student.Submit().Request(submission, 4096, 2, "essay");
    ASSERT_TRUE(teacher->WaitFor(
        [&] { return teacher->journal.CountOf(event_code::kSubmitRequest) == 1; }));
    const auto reported = teacher->journal.OfKind(event_code::kSubmitRequest)[0].bytes;
    ASSERT_EQ(reported.size(), 616u);
    EXPECT_TRUE(std::equal(submission.bytes.begin(), submission.bytes.end(), reported.begin()));
    const SimEntry fields{0, reported};
    EXPECT_EQ(fields.U32(4), student.Address());
    EXPECT_EQ(fields.U32(5), 4096u);  // total size, low word
    EXPECT_EQ(fields.U32(7), 2u);     // files
    EXPECT_EQ(std::vector<uint8_t>(reported.begin() + 32, reported.begin() + 96),
              NameBytes("essay"));
    EXPECT_TRUE(std::equal(request.further.begin(), request.further.end(), reported.begin() + 96));

    submit->AcceptSubmitting(submission);
    ASSERT_TRUE(student.Packets().WaitFor(
        [&] { return student.Packets().CountOf(packet_type::SMRR) == 1; }, kPatience));
    EXPECT_EQ(student.Packets().OfKind(packet_type::SMRR)[0].bytes,
              U32s({1, 1, 1, 1u << 20, 0, 10}));

    student.Submit().Cancel(submission);
    ASSERT_TRUE(student.Packets().WaitFor(
        [&] { return student.Packets().CountOf(packet_type::SMCR) == 1; }, kPatience));
    EXPECT_EQ(student.Packets().OfKind(packet_type::SMCR)[0].bytes, U32s({1}));

    student.Submit().Complete(submission, 3);
    ASSERT_TRUE(student.Packets().WaitFor(
        [&] { return student.Packets().CountOf(packet_type::SMOR) == 1; }, kPatience));
    EXPECT_EQ(student.Packets().OfKind(packet_type::SMOR)[0].bytes, U32s({student.Address()}));
    ASSERT_TRUE(teacher->WaitFor(
        [&] { return teacher->journal.CountOf(event_code::kSubmitComplete) == 1; }));
    const auto complete = teacher->journal.OfKind(event_code::kSubmitComplete)[0];
    ASSERT_EQ(complete.bytes.size(), 72u);
    EXPECT_EQ(complete.U32(0), student.Address());
    EXPECT_EQ(complete.U32(1), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(complete.bytes.data() + 8)), "done");
    EXPECT_EQ(teacher->journal.CountOf(event_code::kSubmitCancel), 1u);
}

TEST_F(StandingNetTest, ThumbnailsOfThreeStudentsArriveWholeUnderTenPercentLoss) {
    CUdpLossHook::Configure({100, 0, 4242});
    Start(3);
    auto* thumbs =
        teacher->Add(new CThumbnailTransaction(teacher->layer.Get(), &standing_guid::kThumbnails));
    std::map<uint32_t, std::vector<uint8_t>> sent;
    for (size_t k = 0; k < sim.Count(); ++k) {
        auto& student = sim.Student(k);
        ASSERT_EQ(thumbs->AddStudent(student.Address()), 1);
        const tagTNAIL_POLICY policy{1, 10, 320, 240};
        thumbs->SetStudentPolicy(student.Address(), &policy);
        thumbs->StartStudent(student.Address());
    }
    for (size_t k = 0; k < sim.Count(); ++k) {
        auto& student = sim.Student(k);
        ASSERT_TRUE(student.Packets().WaitFor([&] { return student.Thumbnails().PolicyEnabled(); },
                                              kPatience));
        const auto policy = student.Thumbnails().Policy();
        EXPECT_EQ(policy.version, 2u);
        EXPECT_EQ(policy.policy, (tagTNAIL_POLICY{1, 10, 320, 240}));
        auto jpeg = MakeTestJpeg(320, 240, uint32_t(k));
        ASSERT_TRUE(LooksLikeJpeg(jpeg));
        ASSERT_GT(jpeg.size(), 10u * 1024);
        sent[student.Address()] = jpeg;
        student.Thumbnails().SendPicture(std::move(jpeg));
    }
    ASSERT_TRUE(teacher->WaitFor(
        [&] { return teacher->journal.CountOf(event_code::kThumbnail) >= sim.Count(); }));
    std::map<uint32_t, int> seen;
    for (const auto& e : teacher->journal.OfKind(event_code::kThumbnail)) {
        const uint32_t from = e.U32(0);
        ASSERT_TRUE(sent.count(from));
        ASSERT_EQ(e.bytes.size(), sent[from].size() + 9);
        EXPECT_EQ(e.U32(1), sent[from].size());
        EXPECT_EQ(std::vector<uint8_t>(e.bytes.begin() + 8, e.bytes.end() - 1), sent[from]);
        ++seen[from];
    }
    for (const auto& [from, times] : seen) EXPECT_EQ(times, 1) << from;
    EXPECT_EQ(seen.size(), sim.Count());
}

TEST_F(StandingNetTest, ApplicationAndWebListsReportDiscoveredAndEndedIds) {
    Start(1);
    auto& student = sim.Student(0);
    auto* apps = teacher->Add(
        new CApplicationTransaction(teacher->layer.Get(), &standing_guid::kApplications));
    auto* webs =
        teacher->Add(new CWebSiteTransaction(teacher->layer.Get(), &standing_guid::kWebSites));
    apps->AddStudent(student.Address());
    webs->AddStudent(student.Address());
    student.Applications().SetRunning({{7, {'e', 'd', 'i', 't'}}, {9, {'c', 'a', 'l', 'c'}}});
    student.WebSites().SetRunning({{3, {'w', 'i', 'k', 'i'}}});
    ASSERT_TRUE(teacher->WaitFor([&] {
        return teacher->journal.CountOf(event_code::kProcessStarted) == 2 &&
               teacher->journal.CountOf(event_code::kWebSiteOpened) == 1;
    }));
    std::map<uint32_t, std::vector<uint8_t>> infos;
    for (const auto& e : teacher->journal.OfKind(event_code::kProcessStarted)) {
        EXPECT_EQ(e.U32(0), student.Address());
        EXPECT_EQ(e.U32(2), e.bytes.size() - 12);
        infos[e.U32(1)] = {e.bytes.begin() + 12, e.bytes.end()};
    }
    EXPECT_EQ(infos, (std::map<uint32_t, std::vector<uint8_t>>{{7, {'e', 'd', 'i', 't'}},
                                                               {9, {'c', 'a', 'l', 'c'}}}));
    const auto site = teacher->journal.OfKind(event_code::kWebSiteOpened)[0];
    EXPECT_EQ(site.U32(1), 3u);
    EXPECT_EQ(std::vector<uint8_t>(site.bytes.begin() + 12, site.bytes.end()),
              (std::vector<uint8_t>{'w', 'i', 'k', 'i'}));

    student.Applications().SetRunning({{9, {'c', 'a', 'l', 'c'}}});
    student.WebSites().SetRunning({});
    ASSERT_TRUE(teacher->WaitFor([&] {
        return teacher->journal.CountOf(event_code::kProcessesEnded) == 1 &&
               teacher->journal.CountOf(event_code::kWebSitesClosed) == 1;
    }));
    EXPECT_EQ(teacher->journal.OfKind(event_code::kProcessesEnded)[0].bytes,
              U32s({student.Address(), 1, 7, 0}));
    EXPECT_EQ(teacher->journal.OfKind(event_code::kWebSitesClosed)[0].bytes,
              U32s({student.Address(), 1, 3, 0}));
    EXPECT_EQ(apps->KnownIds(student.Address()), (std::vector<uint32_t>{9}));
}

TEST_F(StandingNetTest, WhiteboardIsAnnouncedAndCodrawingGrantedAndAnswered) {
    Start(1);
    auto& student = sim.Student(0);
    auto* board =
        teacher->Add(new CWhiteboardTransaction(teacher->layer.Get(), &standing_guid::kWhiteboard));
    uint32_t loggedIn = 1, address = student.Address();
    const MemberView member{&loggedIn, &address};
    board->Start(2, 1, &member);
    board->SetState(1, 9, CConvertUTF::UTF8SToUTF16S("Board").c_str());
    ASSERT_TRUE(student.Packets().WaitFor(
        [&] {
            for (const auto& e : student.Packets().OfKind(packet_type::WBAN)) {
                if (e.U32(1) == 1) return true;
            }
            return false;
        },
        kPatience));
    for (const auto& e : student.Packets().OfKind(packet_type::WBAN)) {
        if (e.U32(1) != 1) continue;
        ASSERT_EQ(e.bytes.size(), 88u);
        EXPECT_EQ(e.U32(3), 0u);  // reserved
        EXPECT_EQ(e.U32(4), 2u);  // mode
        EXPECT_EQ(e.U32(5), 9u);  // value
        EXPECT_EQ(std::vector<uint8_t>(e.bytes.begin() + 24, e.bytes.end()), NameBytes("Board"));
        EXPECT_LT(e.U32(2), 5000u);  // elapsed since the change
        break;
    }
    board->SetMembersCodraw(&member, 1, 1);
    ASSERT_TRUE(student.Packets().WaitFor([&] { return board->PendingGrants() == 0; }, kPatience,
                                          kRecheck));
    EXPECT_EQ(student.Whiteboard().AppliedCodraw(), 1u);
    EXPECT_EQ(student.Packets().OfKind(packet_type::WBSD)[0].U32(1), 1u);
    student.Whiteboard().AskCodraw();
    ASSERT_TRUE(student.Packets().WaitFor(
        [&] { return student.Packets().CountOf(packet_type::WBAR) == 1; }, kPatience));
    EXPECT_EQ(student.Packets().OfKind(packet_type::WBAR)[0].U32(1), 1u);
    board->Stop();
}

TEST_F(StandingNetTest, StudentsAcknowledgeCommands) {
    Start(2);
    std::vector<uint32_t> members{sim.Student(0).Address(), sim.Student(1).Address()};
    auto* command = new CCommandTransaction(teacher->layer.Get());
    command->AddToTransactionManager();
    const uint8_t bytes[3] = {0xC0, 0xDE, 0x01};
    ASSERT_EQ(command->StartSendCommand(teacher->address, members.data(), 2, bytes, 3), 1);
    command->Release();
    ASSERT_TRUE(teacher->WaitFor(
        [&] { return teacher->journal.CountOf(event_code::kCommandAcknowledged) == 2; }));
    for (size_t k = 0; k < 2; ++k) {
        auto& events = sim.Student(k).Events();
        ASSERT_TRUE(events.WaitFor([&] { return events.CountOf(event_code::kCommandArrived) == 1; },
                                   kPatience));
        const auto arrived = events.OfKind(event_code::kCommandArrived)[0];
        EXPECT_EQ(arrived.U32(0), 3u);
        EXPECT_EQ(std::vector<uint8_t>(arrived.bytes.begin() + 4, arrived.bytes.begin() + 7),
                  (std::vector<uint8_t>{0xC0, 0xDE, 0x01}));
    }
}

}  // namespace
