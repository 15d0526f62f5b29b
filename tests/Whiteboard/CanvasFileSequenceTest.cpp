// The canvas file agrees with the class's finish sequence, on the virtual clock: the teacher's
// canvas sends through a stand-in for the server, which numbers its packets as the server does
// and holds back the echo of its finished graphs; a snapshot taken while graphs the class has
// numbered are still on their way waits for them (a bounded time), so a student that takes
// the class's packets in order, painting after each as a live student does, ends with the
// teacher's page and takes the later graphs too.
#include <gtest/gtest.h>

#include <functional>

#include "Library/LibWhiteboard/PacketNumbering.h"
#include "Library/LibWhiteboard/TeacherGraphIds.h"
#include "Platform/Graphics/Bitmap.h"
#include "tests/Whiteboard/CanvasFixture.h"

namespace wbtest {
namespace {

constexpr uint32_t kSharingState = 1;
constexpr int kPen = 17;
constexpr int kRectangle = 15;

// The server's part: the class's stream in the order it goes out, and the echoes of the
// canvas's own finished graphs, handed back only when the test says.
class ClassStream {
public:
    // Numbers and queues what the canvas sent since the last call.
    void Take(const std::vector<Packet>& sent) {
        for (; m_taken < sent.size(); ++m_taken) {
            Packet p = sent[m_taken];
            m_ids.Assign(p, wbsession::kTeacher, kSharingState);
            m_numbering.Number(p);
            m_stream.push_back(p);
            const wb::ORVSB_PACKET h = wbsession::HeaderOf(p);
            if (h.dwKind == wb::PT_GRAPH && h.bFinish == 1) m_echoes.push_back(p);
        }
    }
    void Echo(SbCanvas* teacher) {
        for (const Packet& p : m_echoes) teacher->putFrameFrameSize(p);
        teacher->flushDraw();
        m_echoes.clear();
    }
    // A co-drawer's stroke under the class's numbers, relayed to the class and the teacher.
    void CoDraw(SbCanvas* teacher, const std::vector<wb::WbPoint>& points) {
        CWhiteboardCounters& counters = m_ids.ClassCounters();
        const wbsession::Ids ids{counters.NextGraphID(), counters.NextFinishNo()};
        for (const Packet& p : m_coDrawer.Stroke(ids, kPen, wbsession::kBlueWord, 5, points)) {
            m_stream.push_back(p);
            teacher->putFrameFrameSize(p);
        }
        teacher->flushDraw();
    }
    const std::vector<Packet>& Stream() const { return m_stream; }
    size_t CanvasFiles() const {
        size_t n = 0;
        for (const Packet& p : m_stream)
            n += wbsession::HeaderOf(p).dwType == wb::ORVSB_SETCANVASFILE_PACKET ? 1 : 0;
        return n;
    }

private:
    CTeacherGraphIds m_ids;
    wb::CPacketNumbering m_numbering;
    wbsession::Drawer m_coDrawer{wbsession::kStudentB};
    size_t m_taken = 0;
    std::vector<Packet> m_stream, m_echoes;
};

class CanvasFileSequenceTest : public CanvasTest {
protected:
    // The shared teacher's canvas with a pen stroke and a finished rectangle on it, both
    // numbered by the class and neither echoed yet.
    fnd::Ref<SbCanvas> SharedBoardWithTwoGraphs() {
        auto teacher = MakeCanvas({600, 480});
        Render(teacher.get());
        teacher->setShareState(true);
        teacher->setColor(UIColor::redColor());
        teacher->setPencilWidth(5);
        teacher->setShapeWidth(5);
        teacher->setDrawType(kPen);
        touches().down(1, {60, 120}).move(1, {140, 60}).move(1, {220, 150}).up(1).run();
        teacher->setDrawType(kRectangle);
        touches().down(1, {320, 220}).move(1, {520, 400}).up(1).run();
        teacher->finishButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        stream.Take(delegate->sentData);
        return teacher;
    }

    // A student's board: the class's packets in order (but those it missed), painted after
    // every one.
    fnd::Ref<SbCanvas> StudentBoard(const std::function<bool(const Packet&)>& missed = {}) {
        auto student = fnd::make<SbCanvas>();
        student->initWithFrame(CGRectMake(0, 0, 600, 480));
        student->setLocalInterface(wbsession::kStudentA);
        Render(student.get());
        for (const Packet& p : stream.Stream()) {
            if (missed && missed(p)) continue;
            student->putFrameFrameSize(p);
            student->flushDraw();
            Render(student.get());
        }
        return student;
    }

    static fnd::Data FixedPixels(const SbCanvas* c) {
        return gfx::imageData(gfx::imageFromLayer(c->layers().fixed()).get(),
                              PixelFormat::RGBA8888);
    }

    // The class file sent last.
    wb::WbCanvasFile LastFile() const {
        wb::WbCanvasFile file;
        for (const Packet& p : stream.Stream())
            if (wbsession::HeaderOf(p).dwType == wb::ORVSB_SETCANVASFILE_PACKET)
                EXPECT_TRUE(wb::ReadCanvasFile(p, file));
        return file;
    }

    ClassStream stream;
};

enum class Snapshot { SharingStarts, StudentAsks, NewPage };
enum class EchoComes { AfterTheSnapshot, BeforeItUnpainted };

struct SequenceCase {
    const char* name;
    Snapshot snapshot;
    EchoComes echo;
};

class CanvasFileSequenceCases : public CanvasFileSequenceTest,
                                public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(CanvasFileSequenceCases, EveryStudentEndsWithTheTeachersPageAndTheLaterGraphs) {
    const SequenceCase c = GetParam();
    auto teacher = SharedBoardWithTwoGraphs();
    if (c.echo == EchoComes::BeforeItUnpainted) stream.Echo(teacher.get());
    switch (c.snapshot) {
        case Snapshot::SharingStarts:
            teacher->startShare(true);
            break;
        case Snapshot::StudentAsks:
            teacher->sendFeedBackPacket2Student();
            break;
        case Snapshot::NewPage:
            teacher->SetCanvasHasDraw();
            teacher->setEmptyCanvas();
            break;
    }
    // Long enough for any of them to be due, too short for the bounded wait to run out.
    advance(1.0);
    stream.Take(delegate->sentData);
    if (c.echo == EchoComes::AfterTheSnapshot) {
        EXPECT_EQ(stream.CanvasFiles(), 0u) << "no page while the class's graphs are on their way";
        stream.Echo(teacher.get());
        advance(SbCanvas::kSnapshotPollSeconds);
        stream.Take(delegate->sentData);
    }
    ASSERT_EQ(stream.CanvasFiles(), 1u);
    EXPECT_EQ(LastFile().finishNo, 2u) << "the picture holds both of the class's graphs";

    stream.CoDraw(teacher.get(), {{80, 300}, {160, 360}, {240, 300}});
    Render(teacher.get());
    ASSERT_EQ(Fixed(teacher.get(), 160, 360), kBlue);
    const auto student = StudentBoard();
    EXPECT_EQ(Fixed(student.get(), 160, 360), kBlue) << "the later graph at the student";
    EXPECT_TRUE(FixedPixels(student.get()) == FixedPixels(teacher.get()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasFileSequenceCases,
    ::testing::Values(SequenceCase{"SharingStartsBeforeTheEcho", Snapshot::SharingStarts,
                                   EchoComes::AfterTheSnapshot},
                      SequenceCase{"SharingStartsOnAnEchoNotPainted", Snapshot::SharingStarts,
                                   EchoComes::BeforeItUnpainted},
                      SequenceCase{"AStudentAsksBeforeTheEcho", Snapshot::StudentAsks,
                                   EchoComes::AfterTheSnapshot},
                      SequenceCase{"ANewPageBeforeTheEcho", Snapshot::NewPage,
                                   EchoComes::AfterTheSnapshot},
                      SequenceCase{"ANewPageOnAnEchoNotPainted", Snapshot::NewPage,
                                   EchoComes::BeforeItUnpainted}),
    [](const auto& info) { return std::string(info.param.name); });

// A student whose link was down while the teacher drew misses a graph it can no longer get;
// the page the teacher sends when it asks (or comes back) brings it level with the class.
TEST_F(CanvasFileSequenceTest, AStudentThatMissedAGraphTakesThePageSentOnItsRequest) {
    auto teacher = MakeCanvas({600, 480});
    Render(teacher.get());
    teacher->setShareState(true);
    teacher->startShare(true);
    teacher->setColor(UIColor::redColor());
    teacher->setPencilWidth(5);
    teacher->setDrawType(kPen);
    touches().down(1, {60, 120}).move(1, {140, 60}).move(1, {220, 150}).up(1).run();
    touches().down(1, {320, 220}).move(1, {420, 300}).move(1, {520, 220}).up(1).run();
    stream.Take(delegate->sentData);
    stream.Echo(teacher.get());
    Render(teacher.get());
    ASSERT_EQ(stream.CanvasFiles(), 1u);

    teacher->sendFeedBackPacket2Student();
    advance(1.0);
    stream.Take(delegate->sentData);
    ASSERT_EQ(stream.CanvasFiles(), 2u);
    stream.CoDraw(teacher.get(), {{80, 300}, {160, 360}, {240, 300}});
    Render(teacher.get());

    // Every packet of the teacher's first graph lost on the way.
    const auto student = StudentBoard([](const Packet& p) {
        const wb::ORVSB_PACKET h = wbsession::HeaderOf(p);
        return h.dwKind == wb::PT_GRAPH && h.dwIpAddress == wbsession::kTeacher && h.nGraphID == 0;
    });
    EXPECT_EQ(Fixed(student.get(), 140, 60), kRed) << "the graph it missed, from the page";
    EXPECT_EQ(Fixed(student.get(), 160, 360), kBlue) << "the later graph";
    EXPECT_TRUE(FixedPixels(student.get()) == FixedPixels(teacher.get()));
}

TEST_F(CanvasFileSequenceTest, ALostEchoHoldsThePageBackNoLongerThanTheBound) {
    auto teacher = SharedBoardWithTwoGraphs();
    teacher->startShare(true);
    advance(SbCanvas::kSnapshotWaitSeconds - SbCanvas::kSnapshotPollSeconds / 2);
    stream.Take(delegate->sentData);
    EXPECT_EQ(stream.CanvasFiles(), 0u);
    advance(SbCanvas::kSnapshotPollSeconds);
    stream.Take(delegate->sentData);
    EXPECT_EQ(stream.CanvasFiles(), 1u);
}

}  // namespace
}  // namespace wbtest
