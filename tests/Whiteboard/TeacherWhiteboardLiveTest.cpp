// The teacher's whiteboard in the console over a live class of ten simulated students, each
// with its whiteboard client joined through the class's start command; the console runs the
// real machinery and opens the whiteboard from its function menu. The teacher shares and draws
// and every student's board ends as the teacher's; two chosen students co-draw and their
// strokes reach everyone under the class's numbers; a co-drawer and a student whose cables are
// pulled for longer than the class's multicast repairs ask for the board when plugged back and
// end with the teacher's, the co-drawer with its grant; individual drawing shows live thumbnails,
// one board opened in detail and demonstrated to the class; the review opens one board and the
// teacher comments on it; a thumbnail whose length word overstates its bytes is dropped and
// harms nothing. The main queue's worst delay is printed. Run inside tools/netns.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "Library/LibBaseTrans/WhiteboardAnnouncePackets.h"
#include "Library/LibComm/TextMarks.h"
#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibMachinery/ConsoleMachinery.h"
#include "Library/LibOcCustom/TopView.h"
#include "Library/LibTeacherFrame/CommandSender.h"
#include "Library/LibTeacherFrame/Preferences.h"
#include "Library/LibWhiteboard/WBServerMainWork.h"
#include "Library/LibWhiteboard/WhiteboardOptionPackets.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/ImageIO.h"
#include "View/MainView/MainViewController.h"
#include "View/Thumb/ThumbListCtrlView.h"
#include "View/Whiteboard/WBTeacherFrameView.h"
#include "tests/LibShGraphics/WhiteboardSession.h"
#include "tests/Whiteboard/CanvasFixture.h"
#include "tests/support/ClassroomCore.h"
#include "tests/support/ClassroomUITest.h"
#include "tools/student-sim/GroupSessionStudent.h"
#include "tools/student-sim/SimStudent.h"
#include "tools/student-sim/WhiteboardClient.h"
#include "tools/student-sim/WhiteboardStudent.h"

namespace {

using FD = FunctionDispatcher;
using Origin = CWhiteboardClient::Origin;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using wbtest::kBlue;
using wbtest::kGreen;
using wbtest::kRed;

constexpr size_t kStudents = 10;
constexpr uint32_t kCodraw = wb::ORV_CANVAS_ID_CODRAW;
constexpr uint32_t kComment = wb::ORV_CANVAS_ID_COMMENT;
constexpr uint32_t kAnyCanvas = 0;
constexpr int kPen = 17;
constexpr int kRectangle = 15;
// A class on a slow link: its multicast keeps only a few groups of packets for repair.
constexpr int kSlowClassKbps = 64;
// A lone bundle's group is filled out by its sender within half a second (wall clock).
constexpr auto kGroupFilled = 800ms;
// The request bit of the class board in a student's request for the page.
constexpr uint32_t kBoardRequest = 1;

class TeacherWhiteboardLiveTest : public classroom_ui::ClassroomUITest {
protected:
    void SetUp() override {
        ClassroomUITest::SetUp();
        TopView::setSuperView(window());
    }
    void TearDown() override {
        if (m_console && classroom().function() == kFunctionWhiteboard)
            asTeacher([&] { m_console->leftMenu()->menuPressedWithType(FD::kWhiteboard); });
        runUntilIdle();
        for (size_t k = 0; k < m_clients.size(); ++k) live().group(k).ServeWhiteboard(nullptr);
        m_clients.clear();
        if (m_console) m_console->view()->removeFromSuperview();
        m_console = nullptr;
        TopView::setSuperView(nullptr);
        std::printf("[ whiteboard ] main queue's worst delay: %.1f ms\n", m_worstDelayMs);
        ClassroomUITest::TearDown();
    }

    // The class logged in, each student's whiteboard client served the class's commands, the
    // console over it with the real machinery, the whiteboard opened from the menu; at the
    // teacher's chosen rate when one is given.
    void openWhiteboard(int kbps = 0, size_t strangers = 0) {
        startClass(kStudents, "7A", strangers);
        asTeacher([&] { ASSERT_TRUE(classroom().UseScreenMachinery("")); });
        m_console = fnd::make<MainViewController>(&classroom());
        setRoot(m_console.get());
        runUntilIdle();
        if (kbps != 0)
            asTeacher([&] {
                OrvPreferencesParam chosen =
                    OrvPreferencesDocument(fnd::AppPaths::documents()).getOrvPreferences();
                chosen.MaxTransRate = kbps;
                CoreOf(classroom()).ApplyPreferences(chosen);
            });
        ASSERT_TRUE(waitForMembers(kStudents));
        ASSERT_TRUE(logInStudents(kStudents));
        const uint32_t teacher = live().teacherHost().addressNetOrder;
        for (size_t k = 0; k < kStudents; ++k) {
            m_clients.push_back(
                std::make_unique<CWhiteboardClient>(live().studentHost(k), teacher));
            live().group(k).ServeWhiteboard(m_clients.back().get());
        }
        asTeacher([&] { m_console->leftMenu()->menuPressedWithType(FD::kWhiteboard); });
        ASSERT_EQ(classroom().function(), kFunctionWhiteboard);
        m_board =
            dynamic_cast<WBTeacherFrameView*>(m_console->thumbListCtrlView()->whiteboardView());
        ASSERT_NE(m_board, nullptr);
        ASSERT_EQ(m_board->students().size(), kStudents);
        m_board->layoutIfNeeded();
        boardCanvas()->layoutSubviews();
    }

    // Everything the teacher's side opens belongs to the teacher's host.
    template <class F>
    void asTeacher(F&& f) {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        f();
        runUntilIdle();
    }
    // Serves the main queue and moves the virtual clock on in small steps until pred holds
    // (bounded in real time), measuring how long a post waits on the main queue meanwhile.
    bool pump(const std::function<bool()>& pred) {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        return waitUntil([&] {
            const auto posted = Clock::now();
            DispatchQueue::main().async([this, posted] {
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - posted).count();
                m_worstDelayMs = std::max(m_worstDelayMs, ms);
            });
            advance(0.02);
            return pred();
        });
    }

    SbCanvas* boardCanvas() const { return m_board->boardPage()->getCanvas(); }
    uint32_t address(size_t k) { return live().studentHost(k).addressNetOrder; }

    // The teacher drags over page points of `canvas`.
    void stroke(SbCanvas* canvas, const std::vector<CGPoint>& page) {
        auto at = [canvas](CGPoint p) {
            return canvas->convertPointToView(
                canvas->adjustUpdateRect(CGRectMake(p.x, p.y, 0, 0)).origin, nullptr);
        };
        asTeacher([&] {
            auto script = touches();
            script.down(1, at(page.front()));
            for (size_t i = 1; i < page.size(); ++i) script.move(1, at(page[i]));
            script.up(1).run();
        });
    }

    // Headers of the packets client k received on that canvas from the class group.
    std::vector<wb::ORVSB_PACKET> classPackets(size_t k, uint32_t canvasId) {
        std::vector<wb::ORVSB_PACKET> out;
        for (const auto& r : m_clients[k]->Journal()) {
            wb::ORVSB_PACKET h;
            if (r.origin == Origin::Multicast && wb::ReadHeader(r.packet, h) &&
                (canvasId == kAnyCanvas || h.dwCanvasId == canvasId))
                out.push_back(h);
        }
        return out;
    }
    // Finished graphs client k received on that canvas (from `from`, or anyone).
    size_t finishedAt(size_t k, uint32_t canvasId, uint32_t from = 0) {
        size_t n = 0;
        for (const auto& h : classPackets(k, canvasId))
            n += h.dwKind == wb::PT_GRAPH && h.bFinish && (!from || h.dwIpAddress == from) ? 1 : 0;
        return n;
    }
    bool everyClient(const std::function<bool(size_t)>& holds) {
        for (size_t k = 0; k < kStudents; ++k)
            if (!holds(k)) return false;
        return true;
    }

    // A canvas of `like`'s size fed what client k received on that canvas from the class
    // group, in arrival order.
    fnd::Ref<SbCanvas> boardOf(size_t k, const SbCanvas* like, uint32_t canvasId) {
        auto canvas = fnd::make<SbCanvas>();
        canvas->initWithFrame(like->bounds());
        // No drawer's own: the student's canvas took what it drew itself as it drew it.
        canvas->setLocalInterface(0);
        render(canvas.get());
        for (const auto& r : m_clients[k]->Journal()) {
            wb::ORVSB_PACKET h;
            if (r.origin != Origin::Multicast || !wb::ReadHeader(r.packet, h) ||
                h.dwCanvasId != canvasId)
                continue;
            canvas->putFrameFrameSize(r.packet);
            canvas->flushDraw();
        }
        render(canvas.get());
        return canvas;
    }
    void render(SbCanvas* canvas) {
        const CGSize s = canvas->bounds().size;
        auto out = this->canvas(size_t(s.width), size_t(s.height));
        UIGraphicsPushContext(out.get());
        canvas->drawRect(canvas->bounds());
        UIGraphicsPopContext();
    }
    static fnd::Data fixedPixels(const SbCanvas* c) {
        return gfx::imageData(gfx::imageFromLayer(c->layers().fixed()).get(),
                              PixelFormat::RGBA8888);
    }
    static uint32_t fixedAt(const SbCanvas* c, int x, int y) {
        return pixel(c->layers().fixed(), x, y);
    }
    // Every student's board shows the teacher's, pixel for pixel.
    void expectEveryBoardMatches(const SbCanvas* teacher, uint32_t canvasId) {
        for (size_t k = 0; k < kStudents; ++k) {
            const auto board = boardOf(k, teacher, canvasId);
            EXPECT_TRUE(fixedPixels(board.get()) == fixedPixels(teacher)) << "student " << k;
        }
    }

    // Finish numbers of the graphs client k received on the class board, in arrival order.
    std::vector<uint32_t> classFinishes(size_t k) {
        std::vector<uint32_t> out;
        for (const auto& h : classPackets(k, kCodraw))
            if (h.dwKind == wb::PT_GRAPH && h.bFinish) out.push_back(h.nFinishNo);
        return out;
    }

    // The teacher's last announcement to student k was `state`.
    bool announced(size_t k, uint32_t state) {
        const auto all = live().channel(k).Packets().OfKind(packet_type::WBAN);
        WhiteboardAnnouncement last;
        return !all.empty() && ReadWhiteboardAnnouncement(all.back().bytes, last) &&
               last.state == state;
    }
    // Every student heard the state; each client follows it, as a student's core does.
    void followState(uint32_t state, uint32_t named = 0) {
        ASSERT_TRUE(pump([&] {
            return everyClient([&](size_t k) { return announced(k, state); });
        })) << "every student told of state "
            << state;
        for (auto& client : m_clients) client->SetAnnouncedState(state, named, false);
    }

    stuCodrawInfo* entryOf(const SharedCodrawStudents& entries, size_t k) {
        for (const auto& entry : *entries)
            if (entry->stuMember() && entry->stuMember()->ipAddress() == address(k))
                return entry.get();
        return nullptr;
    }
    // The teacher picks `drawers` in the co-draw dialog; the grant reaches each of them.
    void grantCodraw(std::span<const size_t> drawers) {
        asTeacher([&] {
            m_board->startCollaboration();
            for (size_t d : drawers)
                entryOf(m_board->codrawPicker()->getArrayCodrawStus(), d)->setMbChecked(true);
            m_board->cPopupViewClickedItemAtIndex(m_board->codrawDialog(),
                                                  WBTeacherFrameView::kCodrawOk);
        });
        for (size_t d : drawers)
            ASSERT_TRUE(pump([&] { return live().channel(d).Whiteboard().AppliedCodraw() == 1; }))
                << "the grant at student " << d;
    }
    // Student k's stroke on its own board (or, granted, on the class board), its numbers its
    // own until the server gives the class's.
    bool drawStroke(size_t k, uint32_t colour, const std::vector<wb::WbPoint>& points) {
        wbsession::Drawer drawer(address(k));
        return m_clients[k]->Draw(drawer.Stroke({0, 0}, kPen, colour, 5, points));
    }
    // Student k's board as it sends it when the teacher opens it: a canvas file of a white
    // page, then a stroke.
    bool sendOwnBoard(size_t k, uint32_t colour) {
        const auto white = wbtest::Picture(600, 480, UIColor::whiteColor().get());
        const auto clear = wbtest::Picture(600, 480, nullptr);
        if (!m_clients[k]->Draw({wbtest::CanvasFilePacket(white.get(), clear.get(), 1)}))
            return false;
        return drawStroke(k, colour, {{100, 100}, {200, 150}, {300, 100}});
    }
    static std::vector<uint8_t> thumbnailPng(int width, int height, UIColor* mark) {
        return wbtest::Png(wbtest::Picture(width, height, UIColor::whiteColor().get(), mark,
                                           CGRectMake(4, 4, width / 2, height / 2))
                               .get());
    }

    fnd::Ref<MainViewController> m_console;
    WBTeacherFrameView* m_board = nullptr;
    std::vector<std::unique_ptr<CWhiteboardClient>> m_clients;
    double m_worstDelayMs = 0;
};

TEST_F(TeacherWhiteboardLiveTest, SharedBoardConvergesAndCoDrawersDrawWithClassNumbers) {
    ASSERT_NO_FATAL_FAILURE(openWhiteboard());

    // The teacher shares: every logged-in student's client joins.
    asTeacher([&] { ASSERT_TRUE(m_board->startShare()); });
    ASSERT_TRUE(pump([&] { return everyClient([&](size_t k) { return m_clients[k]->Joined(); }); }))
        << "every student's client joined";
    SbCanvas* board = boardCanvas();
    board->setColor(UIColor::redColor());
    board->setPencilWidth(5);
    board->setShapeWidth(5);
    board->setDrawType(kPen);
    stroke(board, {{60, 120}, {140, 60}, {220, 150}, {300, 80}});
    board->setDrawType(kRectangle);
    stroke(board, {{320, 220}, {520, 400}});
    board->finishButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    const uint32_t teacher = live().teacherHost().addressNetOrder;
    ASSERT_TRUE(pump([&] {
        render(board);
        return everyClient([&](size_t k) { return finishedAt(k, kCodraw, teacher) == 2; }) &&
               fixedAt(board, 140, 60) == kRed && fixedAt(board, 320, 300) == kRed;
    })) << "both of the teacher's drawings at every student, and committed on its own board";
    expectEveryBoardMatches(board, kCodraw);

    // Students 2 and 5 chosen in the co-draw dialog; the grant reaches them.
    const size_t drawers[] = {2, 5};
    ASSERT_NO_FATAL_FAILURE(grantCodraw(drawers));
    for (size_t d : drawers) m_clients[d]->SetAnnouncedState(1, 0, true);
    for (size_t k = 0; k < kStudents; ++k)
        if (k != drawers[0] && k != drawers[1])
            EXPECT_EQ(live().channel(k).Whiteboard().AppliedCodraw(), 0u) << "student " << k;
    ASSERT_TRUE(drawStroke(drawers[0], wbsession::kBlueWord, {{80, 300}, {160, 360}, {240, 300}}));
    ASSERT_TRUE(drawStroke(drawers[1], wbsession::kGreenWord, {{400, 80}, {480, 140}, {560, 80}}));
    ASSERT_TRUE(pump([&] {
        render(board);
        return everyClient([&](size_t k) {
                   return finishedAt(k, kCodraw, address(drawers[0])) == 1 &&
                          finishedAt(k, kCodraw, address(drawers[1])) == 1;
               }) &&
               fixedAt(board, 160, 360) == kBlue && fixedAt(board, 480, 140) == kGreen;
    })) << "both co-drawers' strokes at every student and on the teacher's board";

    // The class numbers every finished graph in one sequence, the same at every student.
    for (size_t k = 0; k < kStudents; ++k)
        EXPECT_EQ(classFinishes(k), (std::vector<uint32_t>{0, 1, 2, 3})) << "student " << k;
    expectEveryBoardMatches(board, kCodraw);

    // The menu entry again ends the whiteboard: every student's client leaves.
    asTeacher([&] { m_console->leftMenu()->menuPressedWithType(FD::kWhiteboard); });
    EXPECT_EQ(classroom().function(), kFunctionNone);
    EXPECT_TRUE(
        pump([&] { return everyClient([&](size_t k) { return !m_clients[k]->Joined(); }); }));

    // Opened again, the board is not shared; shared again, a stroke reaches everyone.
    asTeacher([&] { m_console->leftMenu()->menuPressedWithType(FD::kWhiteboard); });
    ASSERT_EQ(classroom().function(), kFunctionWhiteboard);
    EXPECT_FALSE(m_board->isSharing());
    EXPECT_FALSE(m_board->boardPage()->getDrawFrame()->isSharing());
    for (auto& client : m_clients) client->SetAnnouncedState(1, 0, false);
    asTeacher([&] { ASSERT_TRUE(m_board->startShare()); });
    ASSERT_TRUE(pump([&] { return everyClient([&](size_t k) { return m_clients[k]->Joined(); }); }))
        << "every student's client joined again";
    board->setDrawType(kPen);
    const auto before = [&] {
        std::vector<size_t> n;
        for (size_t k = 0; k < kStudents; ++k) n.push_back(finishedAt(k, kCodraw, teacher));
        return n;
    }();
    stroke(board, {{60, 420}, {200, 440}, {340, 420}});
    EXPECT_TRUE(pump([&] {
        return everyClient([&](size_t k) { return finishedAt(k, kCodraw, teacher) > before[k]; });
    })) << "the stroke after reopening at every student";
}

// A co-drawer killed and back on its host (a relogin, before its member times out) gets its
// grant again and the board as it stands, and draws on it for the class again.
TEST_F(TeacherWhiteboardLiveTest, ACoDrawerKilledAndBackGetsItsGrantAndTheBoard) {
    ASSERT_NO_FATAL_FAILURE(openWhiteboard());
    asTeacher([&] { ASSERT_TRUE(m_board->startShare()); });
    ASSERT_TRUE(
        pump([&] { return everyClient([&](size_t k) { return m_clients[k]->Joined(); }); }));
    const size_t drawer = 4;
    ASSERT_NO_FATAL_FAILURE(grantCodraw({&drawer, 1}));
    SbCanvas* board = boardCanvas();
    board->setColor(UIColor::redColor());
    board->setPencilWidth(5);
    board->setDrawType(kPen);
    stroke(board, {{60, 120}, {140, 60}, {220, 150}, {300, 80}});
    const uint32_t teacher = live().teacherHost().addressNetOrder;
    ASSERT_TRUE(pump([&] {
        render(board);
        return everyClient([&](size_t k) { return finishedAt(k, kCodraw, teacher) == 1; }) &&
               fixedAt(board, 140, 60) == kRed;
    }));

    // Killed: its programs and its whiteboard end with nothing said; back, it logs in again.
    live().group(drawer).ServeWhiteboard(nullptr);
    m_clients[drawer].reset();
    live().restartStudent(drawer);
    m_clients[drawer] = std::make_unique<CWhiteboardClient>(live().studentHost(drawer), teacher);
    live().group(drawer).ServeWhiteboard(m_clients[drawer].get());
    live().group(drawer).LogIn();
    ASSERT_TRUE(pump([&] {
        return live().group(drawer).Received(cmdword::kGreeting) > 0 &&
               m_clients[drawer]->Joined() &&
               live().channel(drawer).Whiteboard().AppliedCodraw() == 1;
    })) << "back in the class and the whiteboard, with its grant";
    ASSERT_TRUE(pump([&] {
        for (const auto& r : m_clients[drawer]->Journal()) {
            wb::ORVSB_PACKET h;
            if (r.origin == Origin::Multicast && wb::ReadHeader(r.packet, h) &&
                h.dwKind == wb::PT_OPTION && h.dwType == wb::ORVSB_SETCANVASFILE_PACKET)
                return true;
        }
        return false;
    })) << "the board sent to the returning student";
    render(board);
    const auto returned = boardOf(drawer, board, kCodraw);
    EXPECT_EQ(fixedAt(returned.get(), 140, 60), kRed) << "the stroke drawn before it came back";

    // Its stroke reaches the class under the class's numbers, and every board is the same.
    m_clients[drawer]->SetAnnouncedState(1, 0, true);
    ASSERT_TRUE(drawStroke(drawer, wbsession::kBlueWord, {{80, 300}, {160, 360}, {240, 300}}));
    ASSERT_TRUE(pump([&] {
        render(board);
        return everyClient(
                   [&](size_t k) { return finishedAt(k, kCodraw, address(drawer)) == 1; }) &&
               fixedAt(board, 160, 360) == kBlue;
    })) << "the returned co-drawer's stroke at every student and on the teacher's board";
    expectEveryBoardMatches(board, kCodraw);
}

// A co-drawer and a student whose cables are pulled while the class draws on, longer than
// the class's multicast can repair, and plugged back within the member timeout: each reports
// the gap it can no longer fill and is sent the board, so both end with the teacher's; the
// co-drawer keeps its grant, and what it draws then reaches everyone.
TEST_F(TeacherWhiteboardLiveTest, StudentsCutOffAndBackKeepTheGrantAndEndWithTheTeachersBoard) {
    ASSERT_NO_FATAL_FAILURE(openWhiteboard(kSlowClassKbps));
    asTeacher([&] { ASSERT_TRUE(m_board->startShare()); });
    ASSERT_TRUE(
        pump([&] { return everyClient([&](size_t k) { return m_clients[k]->Joined(); }); }));
    const size_t drawers[] = {2, 4};
    ASSERT_NO_FATAL_FAILURE(grantCodraw(drawers));
    for (size_t d : drawers) m_clients[d]->SetAnnouncedState(1, 0, true);
    SbCanvas* board = boardCanvas();
    board->setColor(UIColor::redColor());
    board->setPencilWidth(5);
    board->setShapeWidth(5);
    board->setDrawType(kPen);
    stroke(board, {{60, 120}, {140, 60}, {220, 150}, {300, 80}});
    const uint32_t teacher = live().teacherHost().addressNetOrder;
    ASSERT_TRUE(pump([&] {
        return everyClient([&](size_t k) { return finishedAt(k, kCodraw, teacher) == 1; });
    }));

    // Cut off: the co-drawer 4 and student 7. The teacher and co-drawer 2 draw meanwhile.
    const size_t cutDrawer = 4, cutStudent = 7;
    const auto cut = [&](size_t k) { return k == cutDrawer || k == cutStudent; };
    ASSERT_TRUE(live().setStudentLinkUp(cutDrawer, false));
    ASSERT_TRUE(live().setStudentLinkUp(cutStudent, false));
    board->setDrawType(kRectangle);
    stroke(board, {{320, 220}, {520, 400}});
    board->finishButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_TRUE(drawStroke(drawers[0], wbsession::kBlueWord, {{80, 300}, {160, 360}, {240, 300}}));
    ASSERT_TRUE(pump([&] {
        render(board);
        return everyClient([&](size_t k) {
                   return cut(k) || (finishedAt(k, kCodraw, teacher) == 2 &&
                                     finishedAt(k, kCodraw, address(drawers[0])) == 1);
               }) &&
               fixedAt(board, 320, 300) == kRed && fixedAt(board, 160, 360) == kBlue;
    })) << "the strokes drawn meanwhile at everyone else";
    // The class draws on while the cables stay out: a stroke a group, two more than the
    // groups its multicast keeps (a slow sender may put two in one), so what was drawn first
    // is out of the repair's reach.
    const uint32_t kept = m_clients[0]->RepairWindowGroups();
    ASSERT_GT(kept, 0u);
    board->setDrawType(kPen);
    for (uint32_t i = 0; i < kept + 2; ++i) {
        const CGFloat x = 40 + 24 * CGFloat(i);
        stroke(board, {{x, 430}, {x + 12, 450}});
        const auto filled = Clock::now() + kGroupFilled;
        ASSERT_TRUE(pump([&] {
            return Clock::now() > filled && everyClient([&](size_t k) {
                       return cut(k) || finishedAt(k, kCodraw, teacher) == 3 + i;
                   });
        })) << "stroke "
            << i << " while the cables are out";
    }
    for (size_t k : {cutDrawer, cutStudent}) {
        EXPECT_EQ(finishedAt(k, kCodraw, teacher), 1u) << "cut off: student " << k;
        ASSERT_TRUE(member(k) && member(k)->bLoggedIn()) << "still a member: student " << k;
    }

    // Plugged back. The teacher's next stroke reaches them only once their multicast has
    // repaired or given up every earlier group: the first strokes of the cut it gave up.
    ASSERT_TRUE(live().setStudentLinkUp(cutDrawer, true));
    ASSERT_TRUE(live().setStudentLinkUp(cutStudent, true));
    stroke(board, {{560, 430}, {580, 450}});
    ASSERT_TRUE(pump([&] {
        return everyClient(
            [&](size_t k) { return cut(k) || finishedAt(k, kCodraw, teacher) == kept + 5; });
    }));
    const uint32_t lastNo = classFinishes(0).back();
    for (size_t k : {cutDrawer, cutStudent})
        ASSERT_TRUE(pump([&] {
            const auto finishes = classFinishes(k);
            return !finishes.empty() && finishes.back() == lastNo;
        })) << "the stroke after the cut at student "
            << k;
    for (size_t k : {cutDrawer, cutStudent})
        ASSERT_EQ(finishedAt(k, kCodraw, address(drawers[0])), 0u)
            << "the multicast gave up the co-drawer's stroke for student " << k;

    // Each reports the gap it cannot fill: both end with the teacher's board, and the
    // co-drawer still holds its grant.
    for (size_t k : {cutDrawer, cutStudent}) ASSERT_TRUE(m_clients[k]->AskFeedback(kBoardRequest));
    render(board);
    const auto teachersPage = fixedPixels(board);
    for (size_t k : {cutDrawer, cutStudent}) {
        size_t replayed = 0;  // the board is replayed only when more has come
        EXPECT_TRUE(pump([&] {
            const size_t now = m_clients[k]->Journal().size();
            if (now == replayed) return false;
            replayed = now;
            return fixedPixels(boardOf(k, board, kCodraw).get()) == teachersPage;
        })) << "the teacher's board at cut-off student "
            << k;
    }
    EXPECT_EQ(live().channel(cutDrawer).Whiteboard().AppliedCodraw(), 1u);
    ASSERT_TRUE(drawStroke(cutDrawer, wbsession::kGreenWord, {{400, 80}, {480, 140}, {560, 80}}));
    ASSERT_TRUE(pump([&] {
        render(board);
        return everyClient(
                   [&](size_t k) { return finishedAt(k, kCodraw, address(cutDrawer)) == 1; }) &&
               fixedAt(board, 480, 140) == kGreen;
    })) << "the cut-off co-drawer's stroke at every student and on the teacher's board";
    expectEveryBoardMatches(board, kCodraw);
}

// A student new to the class who joins while every student draws on a board of its own gets a
// board among the thumbnails too.
TEST_F(TeacherWhiteboardLiveTest, AStudentWhoJoinsDuringIndividualDrawingGetsABoard) {
    ASSERT_NO_FATAL_FAILURE(openWhiteboard(0, 1));  // student kStudents is not in the class yet
    asTeacher([&] { ASSERT_TRUE(m_board->startShare()); });
    asTeacher([&] { m_board->startDrawIndividually(); });
    ASSERT_NO_FATAL_FAILURE(followState(2));
    WBFrameFreeDrawView* free = m_board->freeDrawPage();
    ASSERT_EQ(free->getStuThumbnailInfo()->size(), kStudents);

    asTeacher([&] { classroom().setAcceptsRequests(true); });
    live().group(kStudents).LogIn();
    ASSERT_TRUE(pump([&] {
        MemberInfo* newcomer = member(kStudents);
        return newcomer && newcomer->bLoggedIn() && free->hasStudent(newcomer);
    })) << "the newcomer's board";
    EXPECT_EQ(free->getStuThumbnailInfo()->size(), kStudents + 1);
}

TEST_F(TeacherWhiteboardLiveTest, IndividualDrawingDetailDemonstrationReviewAndComment) {
    ASSERT_NO_FATAL_FAILURE(openWhiteboard());
    asTeacher([&] { ASSERT_TRUE(m_board->startShare()); });
    ASSERT_TRUE(
        pump([&] { return everyClient([&](size_t k) { return m_clients[k]->Joined(); }); }));
    // The session's stamp reaches the clients with the board's first page.
    ASSERT_TRUE(pump(
        [&] { return everyClient([&](size_t k) { return m_clients[k]->SessionStamp() != 0; }); }));

    // Individual drawing: every student's thumbnail shows on the teacher's page.
    asTeacher([&] { m_board->startDrawIndividually(); });
    ASSERT_NO_FATAL_FAILURE(followState(2));
    WBFrameFreeDrawView* free = m_board->freeDrawPage();
    const SharedCodrawStudents& entries = free->getStuThumbnailInfo();
    ASSERT_EQ(entries->size(), kStudents);
    for (size_t k = 0; k < kStudents; ++k)
        ASSERT_TRUE(m_clients[k]->SendThumbnail(thumbnailPng(80, 60, UIColor::blueColor().get())));
    ASSERT_TRUE(pump([&] {
        return everyClient(
            [&](size_t k) { return entryOf(entries, k)->thumbnailImage() != nullptr; });
    })) << "every student's thumbnail";

    // Live: a newer thumbnail replaces the one shown. One whose length word overstates its
    // bytes is left out by the server's packet check before it could reach the view; the shown
    // one stays, and the student's next one still arrives.
    const size_t faulty = 7;
    // The server's counters are the process's: what this run adds is counted.
    const auto& serverDrops = WBServerMainWork::GetWbServerMainWorkInstance()->Drops();
    const uint64_t malformedBefore = serverDrops.malformedPacket;
    ASSERT_TRUE(m_clients[0]->SendThumbnail(thumbnailPng(96, 72, UIColor::redColor().get())));
    m_clients[faulty]->OverstateNextThumbnail(16);
    ASSERT_TRUE(m_clients[faulty]->SendThumbnail(thumbnailPng(96, 72, UIColor::redColor().get())));
    ASSERT_TRUE(pump([&] {
        return entryOf(entries, 0)->thumbnailImage()->size() == CGSizeMake(96, 72) &&
               serverDrops.malformedPacket == malformedBefore + 1;
    })) << "the newer thumbnail shown, the overstated one dropped";
    EXPECT_EQ(entryOf(entries, faulty)->thumbnailImage()->size(), CGSizeMake(80, 60));
    ASSERT_TRUE(m_clients[faulty]->SendThumbnail(thumbnailPng(64, 48, UIColor::redColor().get())));
    ASSERT_TRUE(pump(
        [&] { return entryOf(entries, faulty)->thumbnailImage()->size() == CGSizeMake(64, 48); }));

    // Student 3's board opened in detail: its whiteboard answers with its board (as the demo's
    // students do), which the detail canvas shows with the student's drawing.
    const size_t shown = 3;
    asTeacher([&] { free->stuItemClicked(entryOf(entries, shown)); });
    ASSERT_NO_FATAL_FAILURE(followState(3, address(shown)));
    CWhiteboardStudent student(*m_clients[shown], address(shown), shown);
    std::vector<std::string> said;
    student.Follow(3, address(shown), false, 0, said);
    EXPECT_EQ(student.BoardsSent(), 1u);
    SbCanvas* detail = free->getDetailCanvas();
    const uint32_t ink = student.ColourWord();
    const uint32_t inkPixel = gfx::test::rgba(ink & 0xFF, (ink >> 8) & 0xFF, (ink >> 16) & 0xFF);
    ASSERT_TRUE(pump([&] {
        render(detail);
        return free->buttonWithTag(WBStudentBoardsPage::kDetailAction)->isEnabled() &&
               fixedAt(detail, 100, 240) == inkPixel && fixedAt(detail, 100, 100) == wbtest::kWhite;
    })) << "the student's board with its drawing on the detail canvas";
    EXPECT_EQ(free->noBoardLabel()->superview(), nullptr);
    EXPECT_EQ(free->detailLabel()->text(),
              "Board of " + textmarks::Isolated(classroom_ui::LiveClass::studentName(shown)));

    // Demonstrated: what the student draws now reaches the whole class.
    asTeacher([&] { tap(free->buttonWithTag(WBStudentBoardsPage::kDetailAction)); });
    ASSERT_TRUE(free->isDemonstrating());
    ASSERT_NO_FATAL_FAILURE(followState(4, address(shown)));
    ASSERT_TRUE(drawStroke(shown, wbsession::kGreenWord, {{100, 300}, {200, 350}, {300, 300}}));
    ASSERT_TRUE(pump([&] {
        render(detail);
        return everyClient([&](size_t k) {
                   return k == shown || finishedAt(k, kAnyCanvas, address(shown)) == 1;
               }) &&
               fixedAt(detail, 200, 350) == kGreen;
    })) << "the demonstrated stroke at every other student and on the detail canvas";

    // Demonstration off, back to the thumbnails once the back button wakes, then the review.
    asTeacher([&] { tap(free->buttonWithTag(WBStudentBoardsPage::kDetailAction)); });
    ASSERT_NO_FATAL_FAILURE(followState(3, address(shown)));
    advance(WBStudentBoardsPage::kBackEnableSeconds);
    asTeacher([&] { tap(free->buttonWithTag(WBStudentBoardsPage::kDetailBack)); });
    ASSERT_NO_FATAL_FAILURE(followState(2));
    asTeacher([&] { tap(free->buttonWithTag(WBStudentBoardsPage::kThumbnailMain)); });
    ASSERT_NO_FATAL_FAILURE(followState(8));

    // Review: student 6's board opened, then commented on; the comment reaches the class.
    WBFrameCommentView* review = m_board->commentPage();
    ASSERT_EQ(review->superview(), m_board);
    const size_t reviewed = 6;
    asTeacher([&] { review->stuItemClicked(entryOf(review->getStuThumbnailInfo(), reviewed)); });
    ASSERT_NO_FATAL_FAILURE(followState(9, address(reviewed)));
    ASSERT_TRUE(sendOwnBoard(reviewed, wbsession::kBlueWord));
    ASSERT_TRUE(pump([&] {
        render(review->getDetailCanvas());
        return review->buttonWithTag(WBStudentBoardsPage::kDetailAction)->isEnabled() &&
               fixedAt(review->getDetailCanvas(), 200, 150) == kBlue;
    })) << "the reviewed board on the detail canvas";
    asTeacher([&] { tap(review->buttonWithTag(WBStudentBoardsPage::kDetailAction)); });
    advance(WBFrameCommentView::kStartCommentSeconds);
    ASSERT_NO_FATAL_FAILURE(followState(10, address(reviewed)));
    SbCanvas* comment = review->getCommentView()->getCanvas();
    review->layoutIfNeeded();
    comment->layoutSubviews();
    comment->setColor(UIColor::redColor());
    comment->setDrawType(kPen);
    stroke(comment, {{320, 200}, {360, 250}, {460, 120}});
    const uint32_t teacher = live().teacherHost().addressNetOrder;
    ASSERT_TRUE(pump([&] {
        render(comment);
        return everyClient([&](size_t k) { return finishedAt(k, kComment, teacher) == 1; }) &&
               fixedAt(comment, 360, 250) == kRed;
    })) << "the comment at every student and committed on the teacher's canvas";
    EXPECT_EQ(fixedAt(comment, 200, 150), kBlue) << "over the reviewed board";
    expectEveryBoardMatches(comment, kComment);

    // Comment and review closed: the board page is back and the session over.
    asTeacher([&] {
        review->stopComment();
        tap(review->buttonWithTag(WBStudentBoardsPage::kThumbnailMain));
        review->cPopupViewClickedItemAtIndex(review->exitTipView(), WBFrameCommentView::kExitOk);
    });
    EXPECT_EQ(m_board->boardPage()->superview(), m_board);
    EXPECT_FALSE(m_board->isSharing());
    EXPECT_EQ(serverDrops.malformedPacket, malformedBefore + 1);
    EXPECT_EQ(m_board->drops().badThumbnail, 0u);
    EXPECT_EQ(m_board->drops().undecodablePicture, 0u);
}

}  // namespace
