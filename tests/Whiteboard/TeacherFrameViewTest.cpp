// The teacher whiteboard view on a recording server and the virtual clock: which addresses
// sharing and co-drawing send, the co-draw dialog's three buttons, the feedback timers after
// resend requests and logins, the teacher's name on the canvases, the routing of students'
// frames (malformed thumbnails dropped), the pages from individual drawing to review and back.
#include <gtest/gtest.h>

#include "Library/LibOcNetworkDataModel/NotificationNames.h"
#include "Library/LibOcNetworkDataModel/WhiteboardParams.h"
#include "Library/LibTeacherFrame/GlobalConfig.h"
#include "Library/LibWhiteboard/PacketNumbering.h"
#include "Library/LibWhiteboard/TeacherFrameReading.h"
#include "Library/LibWhiteboard/TeacherGraphIds.h"
#include "Library/LibWhiteboard/WhiteboardCommand.h"
#include "Library/LibWhiteboard/WhiteboardOptionPackets.h"
#include "Platform/Foundation/String.h"
#include "Platform/Graphics/ImageIO.h"
#include "View/Whiteboard/WBHistoryHelper.h"
#include "View/Whiteboard/WBTeacherFrameView.h"
#include "tests/Whiteboard/CanvasFixture.h"
#include "tests/Whiteboard/TeacherFrameFakes.h"

namespace {

using wbtest::Address;
using wbtest::RecordingServer;
using wbtest::Student;
using Calls = std::vector<std::string>;

void Post(const char* name, const char* key, NSObject* payload) {
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        name, nullptr, fnd::Dictionary{{key, fnd::Value(payload)}});
}

class TeacherFrameViewTest : public wbtest::CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        MakeView();
    }
    void MakeView() {
        auto link = std::make_unique<RecordingServer>();
        server = link.get();
        view = fnd::make<WBTeacherFrameView>(std::move(link));
        view->initWithFrame(CGRectMake(0, 0, 1024, 700));
        window()->addSubview(view.get());
        view->layoutIfNeeded();
        runUntilIdle();
    }

    // Hosts 1..count, logged in as `loggedIn` says (default: all).
    void Join(int count, const std::vector<bool>& loggedIn = {}) {
        for (int h = 1; h <= count; ++h) {
            const bool in = loggedIn.empty() || loggedIn[size_t(h - 1)];
            members.push_back(Student(h, in));
            Post(notification_name::kMemberAdd, "MemberInfo", members.back().get());
        }
    }
    void Tick(std::initializer_list<int> hosts) {
        for (int h : hosts) view->students()[size_t(h - 1)]->setMbChecked(true);
    }
    void Untick(int h) { view->students()[size_t(h - 1)]->setMbChecked(false); }
    bool Granted(int h) const { return view->students()[size_t(h - 1)]->mbShare(); }
    bool Ticked(int h) const { return view->students()[size_t(h - 1)]->mbChecked(); }
    void Answer(int index) {
        view->codrawDialog()->show();
        view->cPopupViewClickedItemAtIndex(view->codrawDialog(), index);
    }
    Calls TakeCalls() { return std::exchange(server->calls, {}); }
    // As when the comment board is shown: on screen, laid out.
    void ShowCommentBoard() {
        view->commentPage()->showCommentView();
        window()->addSubview(view->commentPage());
        view->commentPage()->layoutIfNeeded();
        view->commentPage()->getCommentView()->getCanvas()->layoutSubviews();
        Render(view->commentPage()->getCommentView()->getCanvas());
    }
    void Login(int host, const char* name = notification_name::kMemberLogin) {
        auto again = Student(host, true);
        Post(name, "MemberInfo", again.get());
    }
    void ResendRequest(uint32_t bits) {
        const auto bytes = wb::MakeNeedFeedbackCommand(bits);
        auto cmd = fnd::make<WhiteboardServerRecvCmd>();
        cmd->initWithBufferSize(bytes.data(), uint32_t(bytes.size()));
        Post(notification_name::kWhiteboardRecvCmd, "WhiteboardServerRecvCmd", cmd.get());
    }
    void PutFrame(uint32_t type, const std::vector<uint8_t>& bytes, uint32_t address) {
        auto frame = fnd::make<WhiteboardServerPutFrame>();
        frame->initWithBufferSize(bytes.data(), uint32_t(bytes.size()));
        frame->setNDataType(type);
        frame->setDwAddress(address);
        Post(notification_name::kWhiteboardPutFrame, "frameinfo", frame.get());
    }

    // A pen stroke over page points of the board, whose packets come back numbered as the
    // server numbers them, which commits it to the page.
    void DrawOnBoard(const std::vector<CGPoint>& page) {
        SbCanvas* board = view->boardPage()->getCanvas();
        auto at = [board](CGPoint p) {
            return board->adjustUpdateRect(CGRectMake(p.x, p.y, 0, 0)).origin;
        };
        board->setDrawType(17);
        auto script = touches();
        script.down(1, at(page.front()));
        for (size_t i = 1; i < page.size(); ++i) script.move(1, at(page[i]));
        script.up(1).run();
        for (; echoed < server->packets.size(); ++echoed) {
            auto packet = server->packets[echoed];
            ASSERT_TRUE(echoNumbers.Assign(packet, wbsession::kTeacher, 0));
            PutFrame(wb::kFrameClassBoard, packet, wbsession::kTeacher);
        }
        runUntilIdle();
    }
    // The picture's pixel over white.
    uint32_t PixelOf(const UIImage* image, int x, int y) {
        const CGSize s = image->size();
        auto c = canvas(size_t(s.width), size_t(s.height), wbtest::kWhite);
        gfx::drawImageInContext(c.get(), image, CGRectMake(0, 0, s.width, s.height));
        return pixel(c.get(), x, y);
    }

    RecordingServer* server = nullptr;
    fnd::Ref<WBTeacherFrameView> view;
    CTeacherGraphIds echoNumbers;
    size_t echoed = 0;
    std::vector<fnd::Ref<MemberInfo>> members;
};

TEST_F(TeacherFrameViewTest, SharingSendsTheLoggedInAddressesInListOrder) {
    Join(5, {true, false, true, false, true});
    EXPECT_TRUE(view->startShare());
    EXPECT_EQ(TakeCalls(), Calls{"StartWhiteBoard 1,3,5"});
    EXPECT_TRUE(view->isSharing());
    EXPECT_TRUE(view->boardPage()->getDrawFrame()->isSharing());

    view->stopShare();
    EXPECT_EQ(TakeCalls(), Calls{"StopWhiteBoard"});
    EXPECT_GT(server->resets, 0);
    EXPECT_FALSE(view->isSharing());
    EXPECT_FALSE(view->boardPage()->getDrawFrame()->isSharing());
}

TEST_F(TeacherFrameViewTest, SharingWithNobodyLoggedInOrRefusedChangesNothing) {
    Join(2, {false, false});
    EXPECT_FALSE(view->startShare());
    EXPECT_TRUE(TakeCalls().empty());

    Login(2);
    server->startResult = 0;
    EXPECT_FALSE(view->startShare());
    EXPECT_EQ(TakeCalls(), Calls{"StartWhiteBoard 2"});
    EXPECT_FALSE(view->isSharing());
    EXPECT_FALSE(view->boardPage()->getDrawFrame()->isSharing());
}

TEST_F(TeacherFrameViewTest, MemberListFollowsAddRemoveAndSeedsWithoutRepeats) {
    Join(3);
    auto again = Student(2, false);
    Post(notification_name::kMemberAdd, "MemberInfo", again.get());
    EXPECT_EQ(view->students().size(), 3u);
    Post(notification_name::kMemberRemoved, "MemberInfo", again.get());
    ASSERT_EQ(view->students().size(), 2u);
    EXPECT_EQ(view->students()[1]->stuMember()->ipAddress(), Address(3));
    view->seedStudents({Student(3, true), Student(4, true)});
    EXPECT_EQ(view->students().size(), 3u);
}

TEST_F(TeacherFrameViewTest, CodrawDialogButtons) {
    struct Case {
        const char* name;
        bool sharing;
        std::vector<int> granted;  // before the answer
        std::vector<int> ticked;
        int answer;
        Calls calls;
        std::vector<int> grantedAfter, tickedAfter;
        bool codrawMarked;
    };
    using V = std::vector<int>;
    // Students 1-4 logged in, 5 absent.
    const Case cases[] = {
        {"ok not sharing starts and grants",
         false,
         {},
         {1, 3},
         2,
         {"StartWhiteBoard 1,2,3,4", "SetStusCodraw on 1,3"},
         V{1, 3},
         V{1, 3},
         true},
        {"ok not sharing with no tick does nothing", false, {}, {}, 2, {}, V{}, V{}, false},
        {"ok sharing grants and revokes",
         true,
         {1, 3},
         {1},
         2,
         {"SetStusCodraw on 1", "SetStusCodraw off 2,3,4"},
         V{1},
         V{1},
         true},
        {"ok sharing, absent student neither granted nor revoked",
         true,
         {5},
         {5},
         2,
         {"SetStusCodraw on ", "SetStusCodraw off 1,2,3,4"},
         V{5},
         V{5},
         false},
        {"cancel restores the granted ticks", true, {2}, {1, 4}, 0, {}, V{2}, V{2}, false},
        {"stop all while sharing", true, {1, 2}, {1, 2, 3}, 1, {"StopCodraw"}, V{}, V{}, false},
        {"stop all not sharing", false, {1}, {1}, 1, {}, V{}, V{}, false},
        {"other index only dismisses", true, {1}, {2}, 7, {}, V{1}, V{2}, false},
    };
    Join(5, {true, true, true, true, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sharing && !view->isSharing()) view->startShare();
        if (!c.sharing && view->isSharing()) view->stopShare();
        for (int h = 1; h <= 5; ++h) {
            view->students()[size_t(h - 1)]->setMbShare(false);
            Untick(h);
        }
        for (int h : c.granted) view->students()[size_t(h - 1)]->setMbShare(true);
        Tick(std::initializer_list<int>{});
        for (int h : c.ticked) Tick({h});
        view->boardPage()->getDrawFrame()->updateCollaborationState(false);
        TakeCalls();
        Answer(c.answer);
        EXPECT_EQ(TakeCalls(), c.calls);
        for (int h = 1; h <= 5; ++h) {
            const bool g =
                std::find(c.grantedAfter.begin(), c.grantedAfter.end(), h) != c.grantedAfter.end();
            const bool t =
                std::find(c.tickedAfter.begin(), c.tickedAfter.end(), h) != c.tickedAfter.end();
            EXPECT_EQ(Granted(h), g) << h;
            EXPECT_EQ(Ticked(h), t) << h;
        }
        EXPECT_EQ(view->boardPage()->getDrawFrame()->shareList()->findItemByTag(1)->isSelected(),
                  c.codrawMarked);
    }
}

TEST_F(TeacherFrameViewTest, ResendRequestsTwoSecondsApartGiveOneFeedbackAfterTheSecond) {
    Join(2);
    view->startShare();
    advance(2);  // the share's own canvas file
    ShowCommentBoard();
    server->state = 10;
    server->sent.clear();

    ResendRequest(1);
    advance(2);
    ResendRequest(4);
    advance(3.9);  // the timer fires 3 s after the second, the canvas file 1 s later
    EXPECT_EQ(server->CanvasFiles(1), 0u);
    advance(0.2);
    EXPECT_EQ(server->CanvasFiles(1), 1u);
    EXPECT_EQ(server->CanvasFiles(3), 1u);
    advance(10);
    EXPECT_EQ(server->CanvasFiles(1), 1u);
    EXPECT_EQ(server->CanvasFiles(3), 1u);

    // Outside a comment the comment bit is not served; malformed and other commands are not.
    server->state = 8;
    ResendRequest(4);
    advance(5);
    EXPECT_EQ(server->CanvasFiles(3), 1u);
    const std::vector<uint8_t> cut = {8, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    auto cmd = fnd::make<WhiteboardServerRecvCmd>();
    cmd->initWithBufferSize(cut.data(), uint32_t(cut.size()));
    Post(notification_name::kWhiteboardRecvCmd, "WhiteboardServerRecvCmd", cmd.get());
    advance(5);
    EXPECT_EQ(server->CanvasFiles(1), 1u);
}

TEST_F(TeacherFrameViewTest, LoginWhileSharingGivesFeedbackAfterThreeSecondsRestartedByASecond) {
    Join(3, {true, false, false});
    view->startShare();
    advance(2);
    server->sent.clear();
    TakeCalls();

    Login(2);
    advance(2);
    Login(3);
    EXPECT_EQ(TakeCalls(), (Calls{"AddMember 2", "AddMember 3"}));
    EXPECT_TRUE(view->students()[1]->stuMember()->bLoggedIn());
    advance(3.9);
    EXPECT_EQ(server->CanvasFiles(1), 0u);
    advance(0.2);
    EXPECT_EQ(server->CanvasFiles(1), 1u);
    advance(10);
    EXPECT_EQ(server->CanvasFiles(1), 1u);

    // Refused by the server, or without a session: no feedback.
    server->addResult = 0;
    Login(1);
    advance(5);
    view->stopShare();
    TakeCalls();
    Login(2);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(server->CanvasFiles(1), 1u);
}

// A student back before its member timed out (a relogin) is taken in as at a login: a
// co-drawer gets its grant again, and every returner gets the page under a new number, which a
// student that took the page before takes again.
TEST_F(TeacherFrameViewTest, AReturningStudentGetsItsGrantAndThePageAgain) {
    Join(3);
    view->startShare();
    advance(2);  // the share's own canvas file
    ASSERT_EQ(server->CanvasFiles(1), 1u);
    wb::WbCanvasFile shared;
    ASSERT_TRUE(wb::ReadCanvasFile(server->packets.back(), shared));
    Tick({2});
    Answer(WBTeacherFrameView::kCodrawOk);
    TakeCalls();

    for (const char* event : {notification_name::kMemberRelogin, notification_name::kMemberLogin}) {
        SCOPED_TRACE(event);
        const size_t files = server->CanvasFiles(1);
        Login(2, event);
        Login(3, event);
        EXPECT_EQ(TakeCalls(), (Calls{"AddMember 2", "SetStusCodraw on 2", "AddMember 3"}));
        advance(WBTeacherFrameView::kFeedbackSeconds + 1.1);
        ASSERT_EQ(server->CanvasFiles(1), files + 1);
        wb::WbCanvasFile again;
        ASSERT_TRUE(wb::ReadCanvasFile(server->packets.back(), again));
        EXPECT_GT(again.commandNo, shared.commandNo);
        shared = again;
    }
}

// The board's page is kept in the gallery a few seconds after it changes, as one record kept
// up to date, and when the whiteboard closes: a crash loses only the last seconds, a close
// nothing.
TEST_F(TeacherFrameViewTest, TheBoardsPageIsKeptInTheGalleryWhileDrawingAndOnClose) {
    // The gallery's folder, the test's own, is taken as the screen is made.
    CGlobalConfig::SetInternalFilesPath(tempRoot());
    ASSERT_TRUE(CGlobalConfig::SetTeacherName("Teacher"));
    view->removeFromSuperview();
    MakeView();
    view->setLocalInterface(wbsession::kTeacher);
    SbCanvas* board = view->boardPage()->getCanvas();
    view->boardPage()->layoutIfNeeded();
    board->layoutSubviews();
    Render(board);
    WBHistoryHelper* gallery = view->boardPage()->getDrawFrame()->getHistoryHelper();
    advance(WBHistoryHelper::kLoadDelay);
    ASSERT_TRUE(gallery->records().empty());
    board->setColor(UIColor::redColor());

    ASSERT_NO_FATAL_FAILURE(DrawOnBoard({{60, 120}, {140, 60}, {220, 150}}));
    advance(SbCanvas::kKeepPageSeconds - 0.1);
    EXPECT_TRUE(gallery->records().empty());
    advance(0.2);
    ASSERT_EQ(gallery->records().size(), 1u) << "kept while drawing";
    const int record = gallery->records().begin()->first;
    auto page = gallery->getCanvasInfoWithRecord(record);
    ASSERT_TRUE(page);
    EXPECT_EQ(PixelOf(page->foreground.get(), 140, 60), wbtest::kRed);

    ASSERT_NO_FATAL_FAILURE(DrawOnBoard({{320, 220}, {420, 300}, {520, 220}}));
    advance(SbCanvas::kKeepPageSeconds + 0.1);
    ASSERT_EQ(gallery->records().size(), 1u) << "the same record, kept up to date";
    page = gallery->getCanvasInfoWithRecord(record);
    ASSERT_TRUE(page);
    EXPECT_EQ(PixelOf(page->foreground.get(), 420, 300), wbtest::kRed);

    // Closed a moment after the last stroke: the page as it stands.
    ASSERT_NO_FATAL_FAILURE(DrawOnBoard({{80, 300}, {160, 360}, {240, 300}}));
    view->removeFromSuperview();
    ASSERT_EQ(gallery->records().size(), 1u);
    page = gallery->getCanvasInfoWithRecord(record);
    ASSERT_TRUE(page);
    EXPECT_EQ(PixelOf(page->foreground.get(), 160, 360), wbtest::kRed);
    CGlobalConfig::SetInternalFilesPath("");
}

TEST_F(TeacherFrameViewTest, TeacherNameIsCutToThirtyTwoUnitsOrZeroPadded) {
    struct Case {
        std::string name;
        std::u16string expected;
    };
    const std::string longName = "Ms Ada Augusta King, Countess of Lovelace";
    const Case cases[] = {
        {"Ms Lovelace", u"Ms Lovelace"},
        {longName, fnd::toUTF16(longName).substr(0, 32)},
        {"Frau Müller 老师", u"Frau Müller 老师"},
        {"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setTeacherName(c.name);
        DrawerName expected{};
        std::copy(c.expected.begin(), c.expected.end(), expected.begin());
        EXPECT_EQ(view->boardPage()->getCanvas()->graphManager().GetDrawerName(), expected);
        EXPECT_EQ(
            view->commentPage()->getCommentView()->getCanvas()->graphManager().GetDrawerName(),
            expected);
    }
}

TEST_F(TeacherFrameViewTest, ThumbnailsReachTheirStudentAndMalformedOnesAreDropped) {
    Join(2);
    view->startDrawIndividually();
    advance(2);
    EXPECT_EQ(TakeCalls(), (Calls{"StartWhiteBoard 1,2", "StartFreeDraw"}));
    ASSERT_EQ(view->freeDrawPage()->getStuThumbnailInfo()->size(), 2u);

    const fnd::Ref<UIColor> blue = UIColor::blueColor();
    const fnd::Data png = UIImagePNGRepresentation(wbtest::Picture(80, 60, blue.get()).get());
    wb::ORVSB_PACKET h;
    h.dwKind = wb::PT_THUMBNAIL;
    auto packet = wb::MakeThumbnail(h, {80, 60, std::span<const uint8_t>(png)});
    PutFrame(3, packet, Address(2));
    const auto& entries = *view->freeDrawPage()->getStuThumbnailInfo();
    EXPECT_EQ(entries[0]->thumbnailImage(), nullptr);
    ASSERT_NE(entries[1]->thumbnailImage(), nullptr);
    EXPECT_EQ(entries[1]->thumbnailImage()->size(), CGSizeMake(80, 60));

    // The length word overstates the bytes, the packet is cut, the PNG does not decode.
    auto overstated = packet;
    wb::PutWord(overstated, 48, uint32_t(png.size() + 1));
    auto cut = packet;
    cut.resize(60);
    auto garbage = packet;
    std::fill(garbage.begin() + 60, garbage.end(), 0xEE);
    PutFrame(3, overstated, Address(1));
    PutFrame(3, cut, Address(1));
    PutFrame(3, garbage, Address(1));
    PutFrame(99, packet, Address(1));
    EXPECT_EQ(view->drops().badThumbnail, 2u);
    EXPECT_EQ(view->drops().undecodablePicture, 1u);
    EXPECT_EQ(entries[0]->thumbnailImage(), nullptr);
}

TEST_F(TeacherFrameViewTest, IndividualDrawingStartsTwoSecondsAfterTheSessionUnlessStopped) {
    Join(2);
    WBFrameFreeDrawView* free = view->freeDrawPage();
    view->startDrawIndividually();
    EXPECT_EQ(TakeCalls(), Calls{"StartWhiteBoard 1,2"});
    // A student tapped before the start is opened once drawing has begun.
    free->stuItemClicked((*free->getStuThumbnailInfo())[1].get());
    advance(1.9);
    EXPECT_TRUE(TakeCalls().empty());
    advance(0.1);
    EXPECT_EQ(TakeCalls(), (Calls{"StartFreeDraw", "SetStuDetail 2 on"}));
    view->stopDrawIndividually();
    view->exitComment();
    TakeCalls();

    // Stopped before the start: nothing started, nothing stopped, nothing opened.
    view->startDrawIndividually();
    EXPECT_EQ(TakeCalls(), Calls{"StartWhiteBoard 1,2"});
    free->stuItemClicked((*free->getStuThumbnailInfo())[0].get());
    advance(1);
    view->stopDrawIndividually();
    advance(2);
    EXPECT_TRUE(TakeCalls().empty());

    // From a running session it starts at once.
    view->exitComment();
    view->startShare();
    TakeCalls();
    view->startDrawIndividually();
    EXPECT_EQ(TakeCalls(), (Calls{"SendReliableCommand", "StartFreeDraw"}));
}

// Escape on the individual drawing's thumbnails only asks; Cancel keeps the drawing, and an OK
// that comes after the drawing stopped by its Stop stops nothing more.
TEST_F(TeacherFrameViewTest, EscapeAsksBeforeIndividualDrawingStopsAndAnOkTooLateStopsNothing) {
    Join(2);
    view->startDrawIndividually();
    advance(2);
    WBFrameFreeDrawView* free = view->freeDrawPage();
    TakeCalls();
    EXPECT_TRUE(free->accessibilityPerformEscape());
    EXPECT_EQ(TakeCalls(), Calls{}) << "Escape stopped the drawing at once";
    free->cPopupViewClickedItemAtIndex(free->stopTipView(), WBFrameFreeDrawView::kStopCancel);
    EXPECT_EQ(TakeCalls(), Calls{});
    EXPECT_TRUE(free->superview() == view.get() && !free->isHidden());

    EXPECT_TRUE(free->accessibilityPerformEscape());
    free->toolBarButtonClicked(free->buttonWithTag(WBStudentBoardsPage::kThumbnailMain));
    EXPECT_EQ(TakeCalls(), Calls{"StopFreeDraw"});
    free->cPopupViewClickedItemAtIndex(free->stopTipView(), WBFrameFreeDrawView::kStopOk);
    EXPECT_EQ(TakeCalls(), Calls{}) << "the late OK stopped the drawing again";
    EXPECT_EQ(view->commentPage()->superview(), view.get());
}

TEST_F(TeacherFrameViewTest, PagesFromIndividualDrawingThroughReviewBackToTheBoard) {
    Join(3, {true, false, true});
    view->startDrawIndividually();
    advance(2);
    EXPECT_EQ(view->boardPage()->superview(), nullptr);
    EXPECT_FALSE(view->freeDrawPage()->isHidden());
    EXPECT_EQ(view->freeDrawPage()->getStuThumbnailInfo()->size(), 2u);
    TakeCalls();

    WBFrameFreeDrawView* free = view->freeDrawPage();
    free->stuItemClicked((*free->getStuThumbnailInfo())[1].get());
    EXPECT_EQ(TakeCalls(), Calls{"SetStuDetail 3 on"});
    EXPECT_FALSE(free->buttonWithTag(WBStudentBoardsPage::kDetailBack)->isEnabled());
    EXPECT_EQ(free->detailLabel()->text(), "Board of \u2068Student 3\u2069");
    // While it waits, Back does not look as it does once it answers.
    UILabel* backTitle = free->buttonWithTag(WBStudentBoardsPage::kDetailBack)->titleLabel();
    const fnd::Ref<UIColor> waiting(backTitle->textColor());
    advance(5);
    EXPECT_TRUE(free->buttonWithTag(WBStudentBoardsPage::kDetailBack)->isEnabled());
    EXPECT_FALSE(waiting->isEqual(backTitle->textColor()));
    EXPECT_FALSE(free->buttonWithTag(WBStudentBoardsPage::kDetailAction)->isEnabled());
    view->canvasHasReady(2);
    EXPECT_TRUE(free->buttonWithTag(WBStudentBoardsPage::kDetailAction)->isEnabled());
    free->toolBarButtonClicked(free->buttonWithTag(WBStudentBoardsPage::kDetailAction));
    EXPECT_EQ(TakeCalls(), Calls{"StartDemo 3"});
    EXPECT_FALSE(free->buttonWithTag(WBStudentBoardsPage::kDetailBack)->isEnabled());
    free->toolBarButtonClicked(free->buttonWithTag(WBStudentBoardsPage::kDetailAction));
    free->toolBarButtonClicked(free->buttonWithTag(WBStudentBoardsPage::kDetailBack));
    EXPECT_EQ(TakeCalls(), (Calls{"StopDemo 3", "SetStuDetail 3 off"}));
    EXPECT_EQ(free->detailStudent(), nullptr);
    free->toolBarButtonClicked(free->buttonWithTag(WBStudentBoardsPage::kThumbnailMain));
    EXPECT_EQ(TakeCalls(), Calls{"StopFreeDraw"});

    WBFrameCommentView* review = view->commentPage();
    EXPECT_EQ(review->superview(), view.get());
    EXPECT_EQ(review->getStuThumbnailInfo(), free->getStuThumbnailInfo());
    review->stuItemClicked((*review->getStuThumbnailInfo())[0].get());
    view->canvasHasReady(3);
    review->toolBarButtonClicked(review->buttonWithTag(WBStudentBoardsPage::kDetailAction));
    EXPECT_EQ(review->getCommentView()->superview(), review);
    EXPECT_EQ(TakeCalls(), Calls{"SetStuDetail 1 on"});
    advance(0.5);
    EXPECT_EQ(TakeCalls(), Calls{"StartComment 1"});
    review->stopComment();
    // The comment ends and her board is closed as Back closes it: a tap on her opens it again.
    EXPECT_EQ(TakeCalls(), (Calls{"StopComment 1", "SetStuDetail 1 off"}));
    EXPECT_EQ(review->thumbnailView()->superview(), review);
    review->stuItemClicked((*review->getStuThumbnailInfo())[0].get());
    EXPECT_EQ(TakeCalls(), Calls{"SetStuDetail 1 on"});
    review->toolBarButtonClicked(review->buttonWithTag(WBStudentBoardsPage::kDetailBack));
    EXPECT_EQ(TakeCalls(), Calls{"SetStuDetail 1 off"});

    review->toolBarButtonClicked(review->buttonWithTag(WBStudentBoardsPage::kThumbnailMain));
    runUntilIdle();
    {
        // The question keeps clear of the dialog's edges.
        const CGRect dialog = frameInWindow(review->exitTipView());
        const CGRect text = frameInWindow(review->exitTipView()->view()->subviews().front().get());
        EXPECT_GE(text.origin.x - dialog.origin.x, 20);
        EXPECT_GE(CGRectGetMaxX(dialog) - CGRectGetMaxX(text), 20);
    }
    review->cPopupViewClickedItemAtIndex(review->exitTipView(), WBFrameCommentView::kExitCancel);
    EXPECT_EQ(review->superview(), view.get());
    review->toolBarButtonClicked(review->buttonWithTag(WBStudentBoardsPage::kThumbnailMain));
    review->cPopupViewClickedItemAtIndex(review->exitTipView(), WBFrameCommentView::kExitOk);
    EXPECT_EQ(TakeCalls(), Calls{"StopWhiteBoard"});
    EXPECT_EQ(view->boardPage()->superview(), view.get());
    EXPECT_EQ(review->superview(), nullptr);
    EXPECT_FALSE(view->isSharing());
    EXPECT_TRUE(free->getStuThumbnailInfo()->empty());
}

TEST_F(TeacherFrameViewTest, StoppingOrLeavingWithinHalfASecondOfCommentStartsNoComment) {
    Join(2);
    view->startShare();
    view->startDrawIndividually();
    view->stopDrawIndividually();
    WBFrameCommentView* review = view->commentPage();
    auto askComment = [&] {
        review->stuItemClicked((*review->getStuThumbnailInfo())[0].get());
        view->canvasHasReady(3);
        review->toolBarButtonClicked(review->buttonWithTag(WBStudentBoardsPage::kDetailAction));
        advance(0.2);
        TakeCalls();
    };
    askComment();
    review->stopComment();
    advance(1);
    // The student's board is closed; no comment ever begins.
    EXPECT_EQ(TakeCalls(), Calls{"SetStuDetail 1 off"});
    EXPECT_EQ(review->thumbnailView()->superview(), review);

    askComment();
    view->exitComment();
    advance(1);
    EXPECT_EQ(TakeCalls(), Calls{"StopWhiteBoard"});
}

TEST_F(TeacherFrameViewTest, ReopenedWithoutASessionTheBoardIsUnsharedAndLeavingAsksNothing) {
    Join(2);
    ASSERT_TRUE(view->startShare());
    Tick({1});
    Answer(WBTeacherFrameView::kCodrawOk);
    EXPECT_TRUE(view->boardPage()->getDrawFrame()->isSharing());

    // Closed while shared: the server and its session go, the view stays.
    view->removeFromSuperview();
    server->state.reset();
    window()->addSubview(view.get());
    EXPECT_FALSE(view->isSharing());
    EXPECT_FALSE(view->boardPage()->getDrawFrame()->isSharing());
    EXPECT_FALSE(Granted(1));
    EXPECT_FALSE(Ticked(1));
    TakeCalls();
    ASSERT_TRUE(view->startShare());
    EXPECT_EQ(TakeCalls(), Calls{"StartWhiteBoard 1,2"});

    // Closed during the review: reopened on the board page.
    view->startDrawIndividually();
    view->stopDrawIndividually();
    WBFrameCommentView* review = view->commentPage();
    review->stuItemClicked((*review->getStuThumbnailInfo())[1].get());
    view->removeFromSuperview();
    server->state.reset();
    window()->addSubview(view.get());
    EXPECT_EQ(view->boardPage()->superview(), view.get());
    EXPECT_FALSE(view->boardPage()->isHidden());
    EXPECT_EQ(review->superview(), nullptr);
    EXPECT_EQ(view->freeDrawPage()->superview(), nullptr);
    EXPECT_TRUE(review->getStuThumbnailInfo()->empty());
    EXPECT_EQ(review->thumbnailView()->superview(), review);
    EXPECT_FALSE(view->isSharing());

    // A review whose session ended otherwise is left without the question.
    view->startShare();
    view->startDrawIndividually();
    view->stopDrawIndividually();
    server->state.reset();
    TakeCalls();
    review->toolBarButtonClicked(review->buttonWithTag(WBStudentBoardsPage::kThumbnailMain));
    EXPECT_EQ(review->exitTipView()->superview(), nullptr);
    EXPECT_EQ(view->boardPage()->superview(), view.get());
    EXPECT_EQ(TakeCalls(), Calls{"StopWhiteBoard"});
}

TEST_F(TeacherFrameViewTest, ABoardThatNeverComesIsToldAndBackIsOpen) {
    Join(2);
    view->startShare();
    view->startDrawIndividually();
    WBFrameFreeDrawView* free = view->freeDrawPage();
    free->stuItemClicked((*free->getStuThumbnailInfo())[0].get());
    EXPECT_EQ(free->waitView()->superview(), free->detailView());
    advance(WBStudentBoardsPage::kBackEnableSeconds);
    EXPECT_EQ(free->waitView()->superview(), nullptr);
    ASSERT_EQ(free->noBoardLabel()->superview(), free->detailView());
    EXPECT_NE(free->noBoardLabel()->text().find("Student 1"), std::string::npos);
    EXPECT_TRUE(free->buttonWithTag(WBStudentBoardsPage::kDetailBack)->isEnabled());
    free->toolBarButtonClicked(free->buttonWithTag(WBStudentBoardsPage::kDetailBack));
    EXPECT_EQ(free->noBoardLabel()->superview(), nullptr);

    // An earlier student's timer does not time out the next one early.
    free->stuItemClicked((*free->getStuThumbnailInfo())[1].get());
    advance(3);
    free->toolBarButtonClicked(free->buttonWithTag(WBStudentBoardsPage::kDetailBack));
    free->stuItemClicked((*free->getStuThumbnailInfo())[0].get());
    advance(3);
    EXPECT_EQ(free->noBoardLabel()->superview(), nullptr);
    view->canvasHasReady(2);
    advance(3);
    EXPECT_EQ(free->noBoardLabel()->superview(), nullptr);
    EXPECT_EQ(free->waitView()->superview(), nullptr);
}

// In the console's list area (808 points beside the menu of a 1024-point window) the pages'
// hints show whole.
TEST_F(TeacherFrameViewTest, TheHintsShowWholeInTheConsolesListArea) {
    auto free = fnd::make<WBFrameFreeDrawView>();
    free->initWithFrame(CGRectMake(0, 0, 808, 600));
    auto review = fnd::make<WBFrameCommentView>();
    review->initWithFrame(CGRectMake(0, 0, 808, 600));
    for (WBStudentBoardsPage* page : {static_cast<WBStudentBoardsPage*>(free.get()),
                                      static_cast<WBStudentBoardsPage*>(review.get())}) {
        UILabel* tip = page->tipLabel();
        const CGSize room = tip->frame().size;
        // Measured with as many lines as the text needs, and in one line.
        auto probe = fnd::make<UILabel>();
        probe->initWithFrame(CGRectZero);
        probe->setFont(fnd::Ref<UIFont>(tip->font()));
        probe->setText(tip->text());
        const CGFloat line = probe->sizeThatFits(CGSizeZero).height;
        probe->setNumberOfLines(0);
        const CGSize need = probe->sizeThatFits(CGSizeMake(room.width, 10000));
        EXPECT_LE(need.height, room.height) << tip->text();
        EXPECT_LE(std::lround(need.height / line), tip->numberOfLines()) << tip->text();
        EXPECT_GT(room.width, 300);
    }
}

TEST_F(TeacherFrameViewTest, PagesAsTheTeacherSeesThem) {
    Join(4, {true, true, true, false});
    view->setLocalInterface(wbsession::kTeacher);
    SbCanvas* board = view->boardPage()->getCanvas();
    view->boardPage()->layoutIfNeeded();
    board->layoutSubviews();
    // Page points of `canvas`, which stands at the window's origin.
    auto stroke = [&](SbCanvas* canvas, std::vector<CGPoint> page) {
        auto at = [canvas](CGPoint p) {
            return canvas->adjustUpdateRect(CGRectMake(p.x, p.y, 0, 0)).origin;
        };
        auto script = touches();
        script.down(1, at(page.front()));
        for (size_t i = 1; i < page.size(); ++i) script.move(1, at(page[i]));
        script.up(1).run();
        runUntilIdle();
    };
    // The teacher's own packets come back numbered as the server numbers them, which commits
    // each drawing to the page.
    CTeacherGraphIds numbering;
    size_t echoed = 0;
    auto echoOwnPackets = [&] {
        for (; echoed < server->packets.size(); ++echoed) {
            auto packet = server->packets[echoed];
            ASSERT_TRUE(numbering.Assign(packet, wbsession::kTeacher, 0));
            PutFrame(wb::kFrameClassBoard, packet, wbsession::kTeacher);
        }
        runUntilIdle();
    };
    board->setDrawType(17);
    stroke(board, {{60, 120}, {140, 60}, {220, 150}, {300, 80}, {380, 140}});
    echoOwnPackets();
    board->setColor(UIColor::blueColor());
    board->setDrawType(26);
    stroke(board, {{320, 220}, {520, 400}});
    board->finishButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    echoOwnPackets();
    Render(board);
    expectSnapshot("whiteboard-teacher-board", view.get());

    // What student 1 will have drawn: a line, its packets numbered as that student's
    // board numbers them, kept for the review below.
    const size_t drawnBefore = server->packets.size();
    board->setColor(UIColor::greenColor());
    board->setDrawType(17);
    stroke(board, {{100, 300}, {160, 240}, {220, 300}, {280, 240}, {340, 300}});
    echoOwnPackets();
    CTeacherGraphIds studentNumbering;
    std::vector<std::vector<uint8_t>> studentBoard(server->packets.begin() + long(drawnBefore),
                                                   server->packets.end());
    wb::CPacketNumbering studentOrder;
    for (auto& packet : studentBoard) {
        ASSERT_TRUE(studentNumbering.Assign(packet, Address(1), 0));
        ASSERT_TRUE(studentOrder.Number(packet));
    }

    view->startDrawIndividually();
    advance(2);
    const fnd::Ref<UIColor> colours[] = {UIColor::redColor(), UIColor::greenColor(),
                                         UIColor::blueColor()};
    const fnd::Ref<UIColor> white = UIColor::whiteColor();
    for (int h = 1; h <= 3; ++h)
        view->freeDrawPage()->setThumbnailImageWidthStu(
            wbtest::Picture(80, 60, white.get(), colours[h - 1].get(),
                            CGRectMake(10, 10, 20 * h, 30)),
            Address(h));
    view->layoutIfNeeded();
    runUntilIdle();
    expectSnapshot("whiteboard-teacher-individual", view.get());

    view->stopDrawIndividually();
    view->layoutIfNeeded();
    runUntilIdle();
    expectSnapshot("whiteboard-teacher-review", view.get());

    // Student 1's board opened, then commented on with a tick.
    WBFrameCommentView* review = view->commentPage();
    review->stuItemClicked((*review->getStuThumbnailInfo())[0].get());
    server->state = 9;
    review->layoutIfNeeded();
    review->getDetailCanvas()->layoutSubviews();
    Render(review->getDetailCanvas());
    for (const auto& packet : studentBoard) PutFrame(wb::kFrameStudentBoard, packet, Address(1));
    Render(review->getDetailCanvas());
    view->canvasHasReady(WBFrameCommentView::kCanvasId);
    Render(review->getDetailCanvas());
    expectSnapshot("whiteboard-teacher-detail", view.get());
    review->toolBarButtonClicked(review->buttonWithTag(WBStudentBoardsPage::kDetailAction));
    advance(WBFrameCommentView::kStartCommentSeconds);
    server->state = 10;
    review->layoutIfNeeded();
    SbCanvas* comment = review->getCommentView()->getCanvas();
    comment->layoutSubviews();
    comment->setColor(UIColor::redColor());
    stroke(comment, {{320, 200}, {360, 250}, {460, 120}});
    Render(comment);
    expectSnapshot("whiteboard-teacher-comment", view.get());
}

}  // namespace
