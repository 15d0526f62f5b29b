// The student frame driven as the student's core drives it: the client's notification codes
// and the teacher's command records, the notices that make the student operator or observer,
// tips and titles, the waiting cover, the student's own drawing sent through the client, and
// saving the board into a temporary photo folder. Also the facade that keeps the one frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibWhiteboard/WhiteboardBundle.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/String.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/Services/Photos.h"
#include "View/Whiteboard/WBFrameClient.h"
#include "tests/Whiteboard/StudentFrameFixture.h"

namespace {

using wbtest::kRed;
using wbtest::kWhite;
using wbtest::StudentFrameTest;

std::string Text(const char* key) { return NSLocalizedString(key); }
std::string State(const std::string& state) {
    return fnd::stringWithFormat(Text("frm_whiteboard_title_state"), state);
}

// A canvas commits the shapes it received when it next draws, so each check renders first.
TEST_F(StudentFrameTest, TheTeachersPacketsLandOnTheCanvasTheirCodeNames) {
    TeacherDraws(wb::kClientCodrawPacket);
    Render(codraw());
    Render(demo());
    EXPECT_EQ(Fixed(codraw(), 100, 200), kRed);
    EXPECT_NE(Fixed(demo(), 100, 200), kRed);
    TeacherDraws(wb::kClientDemoPacket);
    Render(demo());
    EXPECT_EQ(Fixed(demo(), 100, 200), kRed);
}

// Clearing drops the shapes a canvas holds and has not drawn yet.
TEST_F(StudentFrameTest, ClearCodesDropTheShapesOfTheirCanvas) {
    const std::pair<int, int> rows[] = {
        {wb::kClientCodrawPacket, wb::kClientClearCodraw},
        {wb::kClientDemoPacket, wb::kClientClearDemo},
    };
    for (const auto& [packetCode, clearCode] : rows) {
        SCOPED_TRACE(clearCode);
        SbCanvas* canvas = packetCode == wb::kClientCodrawPacket ? codraw() : demo();
        TeacherDraws(packetCode);
        Notify(clearCode);
        Render(canvas);
        EXPECT_NE(Fixed(canvas, 100, 200), kRed);
    }
}

TEST_F(StudentFrameTest, CodesEightAndNineSwitchTheShownCanvas) {
    BecomeOperator(true);
    Notify(wb::kClientShowDemo);
    EXPECT_EQ(frame->shownCanvas(), WBStudentFrameView::kShowDemo);
    EXPECT_TRUE(codraw()->isHidden());
    EXPECT_FALSE(demo()->isHidden());
    EXPECT_FALSE(frame->isToolbarVisible()) << "the demonstration never shows the toolbar";
    EXPECT_EQ(demo()->frame().size.width, frame->contentArea()->bounds().size.width);

    Notify(wb::kClientShowCodraw);
    EXPECT_FALSE(codraw()->isHidden());
    EXPECT_TRUE(demo()->isHidden());
    EXPECT_TRUE(frame->isToolbarVisible()) << "still an operator";
    EXPECT_EQ(codraw()->frame().origin.x, wbDrawToolBar::kVerticalWidth);
}

TEST_F(StudentFrameTest, IgnoredAndShortNotificationsChangeNothing) {
    for (int code : {0, 6, 14, 15, 16, 17, 18, 23, -5}) Notify(code, {1, 2, 3, 4});
    Notify(wb::kClientLocalAddress, {1, 2, 3});
    Notify(wb::kClientCodrawPacket, {1, 2, 3});
    Notify(wb::kClientKeepOwnPacket, {1, 2, 3});
    EXPECT_EQ(codraw()->selfPacketCount(), 0u);
    EXPECT_EQ(frame->shownCanvas(), WBStudentFrameView::kShowCodraw);
}

struct CommandRow {
    const char* name;
    std::vector<int32_t> words;
    ORVSB_CMD_SHARE_STATE expected;
};

TEST_F(StudentFrameTest, CommandRecordsSetTheShareValues) {
    const CommandRow rows[] = {
        {"share", {2, 0, 1}, {1, 0, 0, 0, 0}},
        {"lock", {5, 0, 1}, {1, 1, 0, 0, 0}},
        {"names", {12, 0, 1}, {1, 1, 0, 1, 0}},
        {"icons", {13, 0, 1}, {1, 1, 0, 1, 1}},
        {"all five", {11, 0, 0, 1, 1, 0, 0}, {0, 1, 1, 0, 0}},
        {"too short: ignored", {2, 0}, {0, 1, 1, 0, 0}},
        {"state cut short: ignored", {11, 0, 1, 1, 1, 1}, {0, 1, 1, 0, 0}},
        {"unknown code", {3, 0, 1}, {0, 1, 1, 0, 0}},
    };
    for (const CommandRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> record;
        for (int32_t w : row.words)
            for (int i = 0; i < 4; ++i) record.push_back(uint8_t(uint32_t(w) >> (8 * i)));
        Notify(wb::kClientCommand, record);
        const ORVSB_CMD_SHARE_STATE& s = frame->shareState();
        EXPECT_EQ(s.bShare, row.expected.bShare);
        EXPECT_EQ(s.bLocked, row.expected.bLocked);
        EXPECT_EQ(s.bEnableChangeBk, row.expected.bEnableChangeBk);
        EXPECT_EQ(s.bDisName, row.expected.bDisName);
        EXPECT_EQ(s.bDisIcon, row.expected.bDisIcon);
    }
    EXPECT_FALSE(frame->isToolbarVisible()) << "commands change only the stored values";
}

TEST_F(StudentFrameTest, StretchCommandStretchesTheCodrawCanvasToItsEdges) {
    Command({6, 0, wbcanvas::kStretchNone, 100, 50, 700, 530});
    EXPECT_EQ(codraw()->pageSize().width, 600);
    EXPECT_EQ(codraw()->pageSize().height, 480);
}

TEST_F(StudentFrameTest, OperatorAndObserverSwitching) {
    BecomeOperator(true);
    EXPECT_TRUE(frame->isSharing());
    EXPECT_TRUE(frame->isToolbarVisible());
    EXPECT_FALSE(frame->toolBarStrip()->isHidden());
    EXPECT_EQ(codraw()->getType(), wbsession::kPencil);
    EXPECT_EQ(frame->titleText(), State(Text("frm_whiteboard_codraw")));
    ASSERT_EQ(scheduledNotifications().size(), 1u);
    EXPECT_EQ(scheduledNotifications()[0]->alertBody(), Text("shareboard_become_oprator"));
    EXPECT_EQ(scheduledNotifications()[0]->applicationIconBadgeNumber(), 1);
    EXPECT_NE(EventMessageView::shareInstance()->messageView()->text().find(
                  Text("shareboard_become_oprator")),
              std::string::npos);

    BecomeOperator(true);
    EXPECT_EQ(scheduledNotifications().size(), 1u) << "toasted once";

    BecomeOperator(false);
    EXPECT_FALSE(frame->isToolbarVisible());
    EXPECT_TRUE(frame->toolBarStrip()->isHidden());
    EXPECT_EQ(codraw()->getType(), SbCanvas::kNoTool);
    EXPECT_EQ(codraw()->frame().origin.x, 0);
    EXPECT_EQ(frame->titleText(), State(Text("frm_whiteboard_share")));
    ASSERT_EQ(scheduledNotifications().size(), 2u);
    EXPECT_EQ(scheduledNotifications()[1]->alertBody(), Text("shareboard_become_observer"));

    // Observer again: no toast, but the title follows while no tip stands.
    frame->showTipActiveName(0, "");
    BecomeOperator(false);
    EXPECT_EQ(scheduledNotifications().size(), 2u);
    EXPECT_EQ(frame->titleText(), State(Text("frm_whiteboard_share")));
}

TEST_F(StudentFrameTest, ALockedBoardShowsTheToolbarWithoutTheStoredColourAndWidth) {
    codraw()->setColor(UIColor::blueColor());
    Command({5, 0, 1});
    Command({2, 0, 1});
    BecomeOperator(true);
    EXPECT_TRUE(frame->isToolbarVisible());
    EXPECT_EQ(codraw()->getType(), wbsession::kPencil) << "the first brush item still applies";
    EXPECT_EQ(SbCanvas::ColorWord(codraw()->getShcolor()), wbsession::kBlueWord);
}

struct TipRow {
    int type;
    std::string name;
    std::string title;
    std::string toast;  // empty: none
};

TEST_F(StudentFrameTest, TipsSetTheTitleAndAnnounceTheModes) {
    const std::string other =
        fnd::stringWithFormat(Text("frm_whiteboard_demo_other"), std::string("Ann %@%d"));
    const TipRow rows[] = {
        {0, "", State(Text("frm_whiteboard_share")), ""},
        {1, "", State(Text("frm_whiteboard_freedraw")), ""},
        {2, "Ann %@%d", State(other), other},
        {3, "", State(Text("frm_whiteboard_demo_self")), Text("frm_whiteboard_demo_self")},
        {6, "", State(Text("frm_whiteboard_comment")), Text("frm_whiteboard_comment")},
        {4, "", Text("frm_whiteboard_title"), ""},
    };
    for (const TipRow& row : rows) {
        SCOPED_TRACE(row.type);
        const size_t before = scheduledNotifications().size();
        std::vector<uint8_t> name(row.name.begin(), row.name.end());
        name.push_back(0);
        PostNotice(WBStudentFrameView::kNoticeTip, name,
                   [&](WhiteboardClientNotice* n) { n->setNShowTipType(row.type); });
        EXPECT_EQ(frame->showType(), row.type);
        EXPECT_EQ(frame->titleText(), row.title);
        if (row.toast.empty()) {
            EXPECT_EQ(scheduledNotifications().size(), before);
        } else {
            ASSERT_EQ(scheduledNotifications().size(), before + 1);
            EXPECT_EQ(scheduledNotifications().back()->alertBody(), row.toast);
        }
    }
}

TEST_F(StudentFrameTest, ATipNameIsReadWithinItsBufferWhenUnterminated) {
    const std::vector<uint8_t> name = {'B', 'o', 'b'};
    PostNotice(WBStudentFrameView::kNoticeTip, name,
               [](WhiteboardClientNotice* n) { n->setNShowTipType(2); });
    EXPECT_EQ(frame->titleText(),
              State(fnd::stringWithFormat(Text("frm_whiteboard_demo_other"), std::string("Bob"))));
}

TEST_F(StudentFrameTest, TheWaitingCoverStandsUntilTheCanvasIsReady) {
    const auto wait = [&](int type) {
        PostNotice(WBStudentFrameView::kNoticeWait, {},
                   [type](WhiteboardClientNotice* n) { n->setWaitCanvasType(type); });
    };
    wait(7);
    EXPECT_EQ(frame->waitingCover()->superview(), nullptr) << "unknown wait type";
    wait(0);
    ASSERT_EQ(frame->waitingCover()->superview(), frame.get());
    EXPECT_EQ(frame->waitingCover()->frame().origin.y, frame->contentArea()->frame().origin.y);

    auto back = wbtest::Picture(600, 480, UIColor::whiteColor().get());
    auto fore = wbtest::Picture(600, 480, nullptr);
    Notify(wb::kClientCodrawPacket, wbtest::CanvasFilePacket(back.get(), fore.get(), 1));
    EXPECT_TRUE(codraw()->isCanvasReady());
    EXPECT_EQ(frame->waitingCover()->superview(), nullptr);
    EXPECT_EQ(client.CodrawCanvasReady(), 1);

    wait(0);
    EXPECT_EQ(frame->waitingCover()->superview(), nullptr) << "already ready";
    wait(1);
    EXPECT_EQ(frame->waitingCover()->superview(), frame.get()) << "the demonstration is not";
    frame->setShowWaittingViewWaitType(false, 1);
    EXPECT_EQ(frame->waitingCover()->superview(), nullptr);
}

TEST_F(StudentFrameTest, ResetCodesRestoreTheDefaultsAndMarkCanvasesNotReady) {
    client.SetCodrawCanvasReady(1);
    client.SetDemoCanvasReady(1);
    Command({11, 0, 1, 1, 1, 1, 1});
    frame->shapeItemSelected(26);
    Notify(wb::kClientResetDemo);
    EXPECT_EQ(client.DemoCanvasReady(), 0);
    EXPECT_EQ(client.CodrawCanvasReady(), 1);
    Notify(wb::kClientResetCodraw);
    EXPECT_EQ(client.CodrawCanvasReady(), 0);
    EXPECT_EQ(frame->shareState().bShare, 0);
    EXPECT_EQ(frame->shareState().bDisIcon, 0);
    EXPECT_EQ(frame->drawType(), wbsession::kPencil);
    EXPECT_EQ(frame->drawWidth(), 4);

    Command({11, 0, 1, 1, 1, 1, 1});
    client.SetDemoCanvasReady(1);
    client.SetCodrawCanvasReady(1);
    Notify(wb::kClientReset);
    EXPECT_EQ(frame->shareState().bShare, 0);
    EXPECT_EQ(client.DemoCanvasReady(), 0);
    EXPECT_EQ(client.CodrawCanvasReady(), 0);
}

TEST_F(StudentFrameTest, TheStudentsStrokeGoesThroughTheClientAndIsKeptByTheCanvas) {
    BecomeOperator(true);
    Notify(wb::kClientResetFinishNo);
    EXPECT_TRUE(frame->resetsFinishNo());
    auto script = touches();
    const CGPoint a = codraw()->adjustUpdateRect(CGRectMake(100, 100, 0, 0)).origin;
    script.down(1, a).move(1, CGPointMake(a.x + 60, a.y)).move(1, CGPointMake(a.x + 120, a.y));
    script.run();
    EXPECT_FALSE(frame->resetsFinishNo());
    EXPECT_TRUE(client.bundles.empty()) << "kept until the shape ends";
    EXPECT_GE(codraw()->selfPacketCount(), 2u) << "code 19 handed the canvas each packet";
    script.up(1).run();
    runUntilIdle();
    ASSERT_EQ(client.bundles.size(), 1u) << "one bundle at the stroke's finish";
    wb::WbBundleView view;
    ASSERT_EQ(wb::ParseBundle(client.bundles[0], view), wb::BundleCheck::Ok);
    ASSERT_EQ(view.packets.size(), 1u);
    const wb::ORVSB_PACKET last =
        wbsession::HeaderOf({view.packets[0].begin(), view.packets[0].end()});
    EXPECT_EQ(last.bFinish, 1);
    EXPECT_EQ(last.dwIpAddress, wbsession::kStudentA);

    Notify(wb::kClientFreeOwnPackets);
    EXPECT_EQ(codraw()->selfPacketCount(), 0u);
}

// A dragged rectangle waits for its finish; the teacher's undo finishes it and sends the finish.
TEST_F(StudentFrameTest, TheTeachersUndoFinishesTheStudentsShapeInProgress) {
    BecomeOperator(true);
    frame->shapeItemSelected(15);
    auto script = touches();
    const CGPoint a = codraw()->adjustUpdateRect(CGRectMake(100, 100, 0, 0)).origin;
    script.down(1, a).move(1, CGPointMake(a.x + 60, a.y + 40));
    script.move(1, CGPointMake(a.x + 120, a.y + 80)).up(1).run();
    runUntilIdle();
    ASSERT_TRUE(client.bundles.empty()) << "the rectangle is formed, not finished";

    Command({wb::kClientCmdUndo, 20, 1});
    runUntilIdle();
    ASSERT_EQ(client.bundles.size(), 1u) << "the finish went out";
    wb::WbBundleView view;
    ASSERT_EQ(wb::ParseBundle(client.bundles[0], view), wb::BundleCheck::Ok);
    ASSERT_EQ(view.packets.size(), 1u);
    EXPECT_EQ(wbsession::HeaderOf({view.packets[0].begin(), view.packets[0].end()}).bFinish, 1);

    Command({wb::kClientCmdUndo});
    runUntilIdle();
    EXPECT_EQ(client.bundles.size(), 1u) << "nothing left to finish";
}

TEST_F(StudentFrameTest, ThumbnailNoticeQueuesAThumbnailInTheClient) {
    PostNotice(WBStudentFrameView::kNoticeThumb, {}, [](WhiteboardClientNotice* n) {
        n->setNThumbnailWidth(160);
        n->setNThumbnailHeight(120);
    });
    std::vector<uint8_t> queued;
    ASSERT_TRUE(client.TakeQueuedPacket(queued));
    EXPECT_EQ(wbsession::HeaderOf(queued).dwKind, wb::PT_THUMBNAIL);
}

class StudentFrameSaveTest : public StudentFrameTest {
protected:
    void SetUp() override {
        StudentFrameTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("student-frame-photos-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        PHPhotoLibrary::setRootFolder(dir.string());
    }
    void TearDown() override {
        PHPhotoLibrary::setRootFolder("");
        std::filesystem::remove_all(dir);
        StudentFrameTest::TearDown();
    }
    // The one picture saved, once it is there.
    fnd::Ref<UIImage> Saved() {
        std::filesystem::path found;
        waitFor([&] {
            runUntilIdle();
            for (const auto& e : std::filesystem::directory_iterator(dir)) found = e.path();
            return !found.empty();
        });
        runUntilIdle();
        return found.empty() ? nullptr : UIImage::imageWithContentsOfFile(found.string());
    }
    std::filesystem::path dir;
};

TEST_F(StudentFrameSaveTest, SavingWritesTheShownBoardAndToasts) {
    TeacherDraws(wb::kClientDemoPacket);
    Render(demo());
    Notify(wb::kClientShowDemo);
    frame->saveButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    fnd::Ref<UIImage> saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size().width, demo()->getCanvasImage()->size().width);
    auto context = canvas(size_t(saved->size().width), size_t(saved->size().height), kWhite);
    UIGraphicsPushContext(context.get());
    gfx::drawInRect(saved.get(), CGRectMake(0, 0, saved->size().width, saved->size().height));
    UIGraphicsPopContext();
    EXPECT_EQ(pixel(context.get(), 100, 200), kRed) << "the demonstration board was saved";
    EXPECT_NE(
        EventMessageView::shareInstance()->messageView()->text().find(Text("canvas_saving_text")),
        std::string::npos);
}

TEST_F(StudentFrameTest, TheFacadeKeepsOneFrameAndForwards) {
    WBFrameClient* facade = WBFrameClient::shareInstance();
    EXPECT_EQ(WBFrameClient::shareInstance(), facade);
    WBClientMainWork::SetFrameSink(facade);  // the fixture's frame took the channel
    EXPECT_TRUE(facade->isAllItemsFinished());
    facade->reset();
    WBStudentFrameView* first = facade->getWhiteboardViewWidthFrame(CGRectMake(0, 0, 800, 600));
    WBStudentFrameView* second = facade->getWhiteboardViewWidthFrame(CGRectMake(0, 0, 300, 200));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->frame().size.width, 800);

    const uint8_t show[] = {0};
    WBClientMainWork::nativeNotifySync(wb::kClientShowDemo, 0, show);
    EXPECT_EQ(first->shownCanvas(), WBStudentFrameView::kShowDemo);
    WBClientMainWork::nativeNotifySync(wb::kClientShowCodraw, 0, nullptr);
    EXPECT_EQ(first->shownCanvas(), WBStudentFrameView::kShowCodraw);
    first->dismissAllDlg();
}

// The teacher's board as the observer and as the operator sees it, filling the window.
TEST_F(StudentFrameTest, TheBoardAsObserverAndOperator) {
    frame->setFrame(window()->bounds());
    frame->layoutIfNeeded();
    TeacherDraws();
    PostNotice(WBStudentFrameView::kNoticeTip, {0},
               [](WhiteboardClientNotice* n) { n->setNShowTipType(0); });
    expectSnapshot("whiteboard-student-observer", window());
    BecomeOperator(true);
    expectSnapshot("whiteboard-student-operator", window());
}

}  // namespace
