// A file distribution to a class on the virtual clock: the distribution's work object drives
// the real sender engine, blocks reach the students' receiver engines at the cast's rate, and
// their reports come back. Students gone without a word never hold the others back, and each
// student's line ends every round at 100% for what it holds.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Library/LibFileCollect/FileCastMainWork.h"
#include "Library/LibFileCollect/FileSenderEngine.h"
#include "Library/LibOcNetworkDataModel/FileTransferParams.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tests/LibFileCollect/CastStudent.h"
#include "tests/LibFileCollect/CastTestSupport.h"

using namespace casttest;
using namespace filecast;

namespace cast_to_the_class_test {

const uint32_t kTeacher = inet_addr("10.200.0.9");
constexpr double kStepMs = 10;
// Far beyond any cast here: a cast that waits out a join time-out fails its bound.
constexpr int kMaxSteps = 30000;

using Datagram = std::vector<uint8_t>;

uint32_t StudentIp(size_t i) { return inet_addr(("10.200.0." + std::to_string(i + 11)).c_str()); }

// One student's program: its receiver engine and what may befall it on the way.
struct Student : CastStudent {
    Student(uint32_t ip, const std::string& folder) : CastStudent(ip, kTeacher, folder), ip(ip) {}

    uint32_t ip;
    bool dead = false;          // switched off: hears and says nothing
    bool cut = false;           // its link is down: what is sent meanwhile reaches it later
    bool stalled = false;       // its program does not run: what reaches it waits in its socket
    bool listening = false;     // follows the group of the running cast
    std::deque<Datagram> late;  // blocks repaired once its link is back
};

// What may go astray, by count: every n-th report lost, one block lost at one student.
struct Loss {
    int everyNthReport = 0;
    size_t blockLostAt = SIZE_MAX;  // the student
    uint32_t lostBlock = 0;
};

// The teacher's sender: the real engine, its blocks on a link of the cast's rate.
class LinkedCast final : public ICastSessionControl, private IFileSenderWorld {
public:
    // The clock runs on from the test's earlier casts: a cast starts at its own time.
    explicit LinkedCast(std::vector<std::unique_ptr<Student>>& students)
        : m_students(students), m_now(fnd::Clock::current().monoNow() / 1e6) {}

    int StartCastSessionPro(const CASTPROPARAMS* params, const uint32_t* members,
                            uint32_t count) override {
        if (starts != 0 && onRoundEnd) onRoundEnd();
        m_params = *params;
        m_running = m_engine.Start(*params, members, count, ++m_session, m_now);
        open = m_running;
        m_link.clear();
        m_members.assign(members, members + count);
        for (auto& student : m_students) {
            student->listening =
                std::find(m_members.begin(), m_members.end(), student->ip) != m_members.end();
            if (student->listening) student->engine->OnNewSession();
        }
        ++starts;
        return m_running ? 1 : 0;
    }
    void StopCastSessionPro() override {
        m_running = false;
        open = false;
    }
    int CastMemberLeavePro(uint32_t memberIp) override {
        for (auto& student : m_students)
            if (student->ip == memberIp) student->listening = false;
        return m_running && m_engine.MemberLeave(memberIp) ? 1 : 0;
    }
    // Each start of a cast but the first ends a round.
    std::function<void()> onRoundEnd;

    // One step of the world at nowMs: the sender, the link, the students, their reports.
    void Step(double nowMs, const Loss& loss) {
        m_now = nowMs;
        if (m_running) m_running = m_engine.Pump(nowMs);
        for (auto& student : m_students)
            if (!student->cut && !student->stalled)
                for (; !student->late.empty(); student->late.pop_front())
                    student->engine->OnFrame(student->late.front());
        while (!m_link.empty() && m_link.front().first <= nowMs) {
            const Datagram& block = m_link.front().second;
            for (size_t i = 0; i < m_students.size(); ++i) {
                Student& student = *m_students[i];
                if (student.dead || !student.listening) continue;
                if (student.cut || student.stalled)
                    student.late.push_back(block);
                else if (i == loss.blockLostAt && BlockNo(block) == loss.lostBlock)
                    student.engine->OnFrameLost(std::span<const uint8_t>(block).first(16));
                else
                    student.engine->OnFrame(block);
            }
            m_link.pop_front();
        }
        for (auto& student : m_students) {
            if (student->dead || student->stalled) continue;
            student->engine->Tick(nowMs);
            for (; !student->reports.empty(); student->reports.pop_front())
                if (loss.everyNthReport == 0 || ++m_reportCount % loss.everyNthReport != 0)
                    if (open && !student->cut)
                        m_engine.OnControlDatagram(student->reports.front(), student->ip, nowMs);
        }
        for (const auto& [echo, member] : std::exchange(m_echoes, {}))
            for (auto& student : m_students)
                if (student->ip == member && !student->dead && !student->cut && !student->stalled)
                    student->engine->OnControl(echo, kTeacher);
    }

    int starts = 0;
    bool open = false;  // the session hears reports, after its cast's end too

private:
    static uint32_t BlockNo(const Datagram& block) {
        tagBLOCKHEADER header;
        std::span<const uint8_t> data;
        BlockDrop why;
        return ReadCastBlock(block, header, data, why) ? header.dwBlockNo : 0;
    }
    int SendBlock(std::span<const uint8_t> block) override {
        const double bytesPerMs = m_params.nBitRate * 1024.0 / 8 / 1000;
        m_linkFreeMs = std::max(m_linkFreeMs, m_now) + block.size() / bytesPerMs;
        m_link.emplace_back(m_linkFreeMs, Datagram(block.begin(), block.end()));
        return 1;
    }
    int SendFlushGroup() override { return 1; }
    void SendEcho(std::span<const uint8_t> datagram, uint32_t memberIp) override {
        m_echoes.emplace_back(Datagram(datagram.begin(), datagram.end()), memberIp);
    }
    void Post(uint32_t code, unsigned long argument) override {
        m_params.pEventSink->PostMessage(
            m_params.pSinkContext, static_cast<uint32_t>(m_params.nMessageId), code, argument);
    }

    std::vector<std::unique_ptr<Student>>& m_students;
    CFileSenderEngine m_engine{*this};
    CASTPROPARAMS m_params;
    bool m_running = false;
    uint32_t m_session = 100;
    double m_now = 0;
    double m_linkFreeMs = 0;
    std::deque<std::pair<double, Datagram>> m_link;  // arrival time, block
    std::vector<std::pair<Datagram, uint32_t>> m_echoes;
    std::vector<uint32_t> m_members;
    int m_reportCount = 0;
};

// One class and its distribution: the students, their entries ('A', 'B', ...) and what the
// page would show of them. Lives inside a MainLoopTest, whose virtual clock it moves.
class ClassCast {
public:
    ClassCast(size_t studentCount, const std::vector<size_t>& sizes) {
        for (size_t i = 0; i < studentCount; ++i)
            students.push_back(std::make_unique<Student>(
                StudentIp(i), tree.Folder("student" + std::to_string(i)).string()));
        std::vector<uint32_t> recipients;
        for (const auto& student : students) recipients.push_back(student->ip);
        LIB_FILECAST_PARAMS params;
        params.dwLocalIp = kTeacher;
        params.nMode = 1;
        params.pdwMemberIps = recipients.data();
        params.nMemberCount = static_cast<uint32_t>(recipients.size());
        auto cast = std::make_unique<LinkedCast>(students);
        sender = cast.get();
        CastRepeatGroup repeat;
        repeat.steer = [](std::span<const uint32_t>, bool) {};
        work = std::make_unique<FileCastMainWork>(params, std::move(cast), std::move(repeat));
        for (const char* name : {"fileCastEntryResult", "fileCastMemberPercent", "fileCastFinished",
                                 "fileCastUpdateProgress"})
            tokens.push_back(
                NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                    name, nullptr, nullptr, [this](NSNotification* n) { Record(n); }));
        for (size_t i = 0; i < sizes.size(); ++i) {
            const std::string name(1, static_cast<char>('A' + i));
            sources.push_back(tree.File("src/" + name, Pattern(sizes[i], i)));
            std::array<uint8_t, 16> id{};
            id.fill(static_cast<uint8_t>('A' + i));
            work->AddItem(id, name, sources.back().string(), sizes[i], 1);
        }
    }
    ~ClassCast() {
        work.reset();
        fnd::MainLoop::runUntilIdle();
    }

    // Steps the world until done() holds; the virtual milliseconds it took, or -1 past the
    // bound. atStep sees the milliseconds since the start before each step.
    double RunUntil(const std::function<bool()>& done, const Loss& loss = {},
                    const std::function<void(double)>& atStep = nullptr) {
        const double start = NowMs();
        for (int step = 0; step < kMaxSteps; ++step) {
            if (atStep) atStep(NowMs() - start);
            sender->Step(NowMs(), loss);
            fnd::MainLoop::advance(kStepMs / 1000);
            fnd::MainLoop::runUntilIdle();
            if (done()) return NowMs() - start;
        }
        return -1;
    }
    bool Holds(size_t student, char entry) const {
        const fs::path got = tree.Path("student" + std::to_string(student)) / std::string(1, entry);
        return fs::exists(got) && ReadAll(got) == ReadAll(sources[entry - 'A']);
    }
    bool AllHold(const std::vector<size_t>& who) const {
        for (size_t student : who)
            for (size_t entry = 0; entry < sources.size(); ++entry)
                if (!Holds(student, static_cast<char>('A' + entry))) return false;
        return true;
    }

    TempTree tree;
    std::vector<fs::path> sources;
    std::vector<std::unique_ptr<Student>> students;
    LinkedCast* sender = nullptr;
    std::unique_ptr<FileCastMainWork> work;
    bool finished = false;
    std::map<char, std::map<uint32_t, int64_t>> line;  // entry -> student -> percent shown
    std::map<char, std::set<uint32_t>> lastMissed;     // entry -> who its last result names
    std::map<char, std::set<uint32_t>> written;        // entry -> missing it, as the history says
    // entry -> when its row was shown sent and who the history then named as missing it
    std::map<char, std::pair<double, std::set<uint32_t>>> shownSent;
    double finishedAtMs = -1;

private:
    static double NowMs() { return fnd::Clock::current().monoNow() / 1e6; }
    void Record(NSNotification* n) {
        const auto& info = n->userInfo();
        if (n->name() == "fileCastFinished") {
            finished = true;
            finishedAtMs = NowMs();
        }
        if (auto it = info.find("UuidPercent"); it != info.end()) {
            auto* p = it->second.object<UuidPercent>();
            const char entry = static_cast<char>(p->uuid()->bytes()[0]);
            if (p->percent() == 200) shownSent[entry] = {NowMs(), written[entry]};
        }
        if (auto it = info.find("CastEntryResult"); it != info.end()) {
            auto* p = it->second.object<CastEntryResult>();
            const char entry = static_cast<char>(p->uuid()->bytes()[0]);
            lastMissed[entry] = {p->missed().begin(), p->missed().end()};
            for (uint32_t reached : p->reached()) written[entry].erase(reached);
            written[entry].insert(p->missed().begin(), p->missed().end());
        }
        if (auto it = info.find("CastMemberPercent"); it != info.end()) {
            auto* p = it->second.object<CastMemberPercent>();
            auto& shown = line[static_cast<char>(p->uuid()->bytes()[0])];
            // As the page shows it: a student taken off the line has no figure.
            if (p->percent() < 0)
                shown.erase(p->memberIp());
            else
                shown[p->memberIp()] = p->percent();
        }
    }

    std::vector<fnd::ObserverToken> tokens;
};

class CastToTheClassTest : public fnd::test::MainLoopTest {};

constexpr size_t kThreeMiB = 3 << 20;

// A computer switched off 5 s before Send, or during the cast, says no goodbye: the others
// have the file in the time of a cast to them alone, and the dead one is written as missing it.
TEST_F(CastToTheClassTest, AStudentGoneWithoutAWordNeverHoldsTheOthersBack) {
    double alone = 0;
    {
        ClassCast three(3, {kThreeMiB});
        three.work->StartCast();
        alone = three.RunUntil([&] { return three.finished; });
        ASSERT_GT(alone, 0);
        EXPECT_TRUE(three.AllHold({0, 1, 2}));
    }
    {
        ClassCast four(4, {kThreeMiB});
        four.students[3]->dead = true;
        four.work->StartCast();
        const double took = four.RunUntil([&] { return four.AllHold({0, 1, 2}); });
        ASSERT_GT(took, 0) << "the others waited for the dead one";
        EXPECT_LE(took, alone + kReportIntervalMs) << "a cast to three takes " << alone << " ms";
        const double rest = four.RunUntil([&] { return four.finished; });
        ASSERT_GE(rest, 0);
        EXPECT_LE(took + rest, alone + kReportIntervalMs) << "the end waited for the dead one";
        EXPECT_EQ(four.lastMissed['A'], std::set<uint32_t>{StudentIp(3)});
    }
    {
        // Dies with a third of the file: the others wait at most its grace.
        ClassCast four(4, {kThreeMiB});
        four.work->StartCast();
        const double took = four.RunUntil(
            [&] {
                return four.AllHold({0, 1, 2});
            },
            {},
            [&](double sinceStart) {
                if (sinceStart >= alone / 3) four.students[3]->dead = true;
            });
        ASSERT_GT(took, 0) << "the others waited for the dead one";
        EXPECT_LE(took, alone + kSilentGraceMs + kReportIntervalMs);
        ASSERT_GE(four.RunUntil([&] { return four.finished; }), 0);
        EXPECT_EQ(four.lastMissed['A'], std::set<uint32_t>{StudentIp(3)});
        EXPECT_FALSE(four.Holds(3, 'A'));
    }
    {
        // Away for 3 s from a third of the file on: found silent, then heard again and in the
        // cast again, it ends with the file and nobody is named as missing it.
        ClassCast four(4, {kThreeMiB});
        four.work->StartCast();
        const double took = four.RunUntil(
            [&] { return four.finished; }, {},
            [&](double ms) { four.students[3]->cut = ms >= alone / 3 && ms < alone / 3 + 3000; });
        ASSERT_GT(took, 0);
        EXPECT_TRUE(four.AllHold({0, 1, 2, 3}));
        EXPECT_EQ(four.lastMissed['A'], std::set<uint32_t>{});
    }
}

// A program that stalls as the last block lands (a busy disk, swapping) reports once it runs
// again: the cast's end waits a little for it, and it ends written as holding the file; one that
// stalls longer does not hold the class, and its late word still takes it off the missing, in
// the history and in the row. Until the end decides, the row is never shown sent with it named
// as missing. One switched off then is named as missing it, and the others have the file as in a
// clean cast.
TEST_F(CastToTheClassTest, AStudentStalledAsTheCastEndsEndsWrittenAsHoldingTheFile) {
    constexpr size_t kOneMiB = 1 << 20;
    double clean = 0;
    {
        ClassCast four(4, {kOneMiB});
        four.work->StartCast();
        clean = four.RunUntil([&] { return four.finished; });
        ASSERT_GT(clean, 0);
    }
    struct Case {
        const char* name;
        double stallMs;  // or switched off for good
        bool dies;
    };
    const Case cases[] = {
        {"stalled 1.5 s", 1500, false}, {"stalled 3 s", 3000, false}, {"stalled 8 s", 8000, false},
        {"stalled 15 s", 15000, false}, {"switched off", 0, true},
    };
    // Before the last block lands at the student, which the others then report at once.
    const double from = clean - 2 * kReportIntervalMs;
    // The longest the class waits for one silent as the cast ends.
    const double classWaits = clean + kSilentGraceMs + kLateReportGraceMs + kReportIntervalMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClassCast four(4, {kOneMiB});
        Student& zoe = *four.students[3];
        bool looked = false;
        const auto befall = [&](double ms) {
            if (c.dies)
                zoe.dead = ms >= from;
            else
                zoe.stalled = ms >= from && ms < from + c.stallMs;
            if (!looked && ms >= clean + kReportIntervalMs) {
                looked = true;
                EXPECT_TRUE(four.AllHold({0, 1, 2})) << "the others waited for it";
            }
        };
        four.work->StartCast();
        const double took = four.RunUntil([&] { return four.finished; }, {}, befall);
        ASSERT_GT(took, 0);
        EXPECT_LE(took, classWaits);
        const auto& [sentAt, missingThen] = four.shownSent['A'];
        if (!missingThen.empty())
            EXPECT_EQ(sentAt, four.finishedAtMs) << "shown missing it while the cast waited";
        const auto figure = four.line['A'].find(zoe.ip);
        if (c.dies) {
            EXPECT_FALSE(four.Holds(3, 'A'));
            EXPECT_EQ(four.written['A'], std::set<uint32_t>{zoe.ip});
            EXPECT_TRUE(figure == four.line['A'].end());
            continue;
        }
        if (four.written['A'].empty()) {
            EXPECT_TRUE(figure != four.line['A'].end() && figure->second == 100);
            EXPECT_LE(took, from + c.stallMs + 2 * kReportIntervalMs);
        } else {
            // Ended without it: its word comes after the end, in the distribution's session.
            const double late = four.RunUntil([&] { return four.written['A'].empty(); }, {},
                                              [&](double ms) { befall(took + ms); });
            ASSERT_GE(late, 0) << "its late word was not heard";
            EXPECT_LE(took + late, from + c.stallMs + 2 * kReportIntervalMs);
            EXPECT_FALSE(four.sender->open) << "nothing is left to hear";
        }
        EXPECT_TRUE(four.AllHold({0, 1, 2, 3}));
    }
}

// Each student's figure is its acknowledged share of the entry: at the end of every round and
// repeat each student that has an entry shows 100% for it, and one without it (it could not
// place it, or its program restarted) is off the line.
TEST_F(CastToTheClassTest, EveryStudentThatHasTheFileEndsEachRoundAt100) {
    constexpr size_t kOneMiB = 1 << 20;
    struct Case {
        const char* name;
        std::vector<size_t> sizes;
        Loss loss;
        double restartAtMs;  // when student 2's program starts again, or never
    };
    const Case cases[] = {
        {"an entry of many blocks", {kOneMiB}, {}, -1},
        {"entries of one block", {100, 5000, 70000}, {}, -1},
        {"every third report lost", {kOneMiB, 1000}, {3}, -1},
        {"a block lost at one student", {300000, 1000}, {0, 1, 2}, -1},
        {"a restart and its repeat", {kOneMiB, 3000}, {}, 1500},
        {"a restart, lost reports", {kOneMiB, 3000}, {4}, 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClassCast cast(3, c.sizes);
        int rounds = 0;
        const auto lineIsTrue = [&] {
            ++rounds;
            for (size_t entry = 0; entry < c.sizes.size(); ++entry) {
                const char name = static_cast<char>('A' + entry);
                for (size_t i = 0; i < cast.students.size(); ++i) {
                    const auto& shown = cast.line[name];
                    const auto figure = shown.find(cast.students[i]->ip);
                    if (cast.Holds(i, name)) {
                        EXPECT_TRUE(figure != shown.end() && figure->second == 100)
                            << "round " << rounds << ", entry " << name << ", student " << i << ": "
                            << (figure == shown.end() ? -1 : figure->second);
                    } else {
                        EXPECT_TRUE(figure == shown.end())
                            << "round " << rounds << ", entry " << name << ", student " << i
                            << " lacks it: " << figure->second;
                    }
                }
            }
        };
        cast.sender->onRoundEnd = lineIsTrue;
        cast.work->StartCast();
        bool restarted = false;
        const double took =
            cast.RunUntil([&] { return cast.finished; }, c.loss,
                          [&](double ms) {
                              if (restarted || c.restartAtMs < 0 || ms < c.restartAtMs) return;
                              restarted = true;
                              cast.students[2]->engine->OnNewSession();
                              cast.work->OnMemberBack(cast.students[2]->ip);
                          });
        ASSERT_GT(took, 0);
        lineIsTrue();
        EXPECT_EQ(rounds, c.restartAtMs < 0 ? 1 : 2);
        EXPECT_TRUE(cast.AllHold({0, 2}));
    }
}

}  // namespace cast_to_the_class_test
