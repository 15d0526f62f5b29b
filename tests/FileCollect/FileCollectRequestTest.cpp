// The request panel fed the core's events: rows showing what a student asked as plain text,
// the member-state icon of a request's student, the popup with its file names that answers one
// request, a student's cancel closing only the popup of its own request, and the panel's looks.
#include <gtest/gtest.h>

#include "Library/LibComm/TextMarks.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibOcUtils/Utilities.h"
#include "View/FileCollect/RequestListCell.h"
#include "tests/FileCollect/FileCollectTestSupport.h"

namespace {

using namespace file_collect_test;

class RequestIconTest : public uik::test::UITestCase {};

TEST_F(RequestIconTest, FollowsTheMemberStateRule) {
    const struct {
        bool loggedIn;
        uint64_t state;
        const char* icon;
    } cases[] = {
        {true, 0x20 | 0x8000000, "thumb_silence.png"},
        {true, 0x80000 | 0x400000, "registerstudent_member_student_online.png"},
        {true, 0x80000, "thumb_register.png"},
        {true, 0x8000000, "thumb_filereceive.png"},
        {true, 0, "registerstudent_member_student_online.png"},
        {false, 0x20, "registerstudent_member_student_offline.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        auto member = fnd::make<MemberInfo>();
        member->setBLoggedIn(c.loggedIn);
        member->setNState(c.state);
        EXPECT_EQ(RequestListCell::setHeadImage(member.get()).get(),
                  UIImage::imageNamed(c.icon).get());
    }
    auto quiet = fnd::make<MemberInfo>();
    quiet->setNState(0x80000 | 0x400000);
    EXPECT_EQ(RequestListCell::functionIcon(quiet.get()), nullptr);
}

class FileCollectRequestTest : public FileCollectUITest {
protected:
    void showRequests(size_t students) {
        showCollection(students);
        classroom().setMembersFilecollect(classroom().members(), true);
        view->startFileCollect();
        advance(FileCollectView::kSlideSeconds);
        panel = view->requestView();
    }
    RequestListCell* requestRow(size_t row) {
        runUntilIdle();
        return dynamic_cast<RequestListCell*>(panel->scrollView()->viewAtIndex(row));
    }
    // The file names the row shows, left to right.
    static std::vector<std::string> shownNames(RequestListCell* row) {
        std::vector<std::string> names;
        for (const auto& box : row->fileNameLabels())
            if (!box->isHidden()) names.push_back(box->text());
        return names;
    }

    FileCollectRequestView* panel = nullptr;
};

TEST_F(FileCollectRequestTest, RowsShowTheRequestAndThePopupAnswersIt) {
    showRequests(2);
    EXPECT_EQ(panel->frame().origin.x, 10);
    EXPECT_TRUE(isVisible(panel->noRequestLabel()));
    EXPECT_EQ(panel->noRequestLabel()->text(),
              oc::localizedText("frm_filereceive_status_waiting_for_submitting"));
    EXPECT_FALSE(panel->button(FileCollectRequestView::kAcceptAll)->isEnabled());

    // A name that looks like a format stays text.
    postRequest(student(0), 0x61, 3, 1536, "Anna %s%n", "essay.txt\nchart.png\n%d.txt");
    postRequest(student(1), 0x62, 1, 10, "Ben", "late.txt");
    RequestListCell* row = requestRow(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nameLabel()->text(), "Anna %s%n");
    EXPECT_EQ(row->fileCountLabel()->text(), "3 files");
    ASSERT_NE(requestRow(1), nullptr);
    EXPECT_EQ(requestRow(1)->fileCountLabel()->text(), "1 file");
    EXPECT_EQ(row->fileSizeLabel()->text(), Utilities::formatFileSize(1536));
    EXPECT_EQ(shownNames(row), (std::vector<std::string>{"essay.txt", "chart.png", "%d.txt"}));
    EXPECT_EQ(row->headImageView()->image(), RequestListCell::setHeadImage(member(0)).get());
    EXPECT_FALSE(isVisible(panel->noRequestLabel()));
    EXPECT_TRUE(panel->button(FileCollectRequestView::kDenyAll)->isEnabled());

    // The popup lists the names; another student's cancel leaves it open, its own closes it.
    tap(row);
    FileCollectRequestItemDlg* popup = panel->requestItemDlg();
    ASSERT_TRUE(popup->isShown());
    EXPECT_EQ(popup->titleLabel()->text(), oc::localizedText("frm_filereceive_dlg_file_list") +
                                               " - " + textmarks::Isolated("Anna %s%n"));
    EXPECT_EQ(popup->fileNames(), (std::vector<std::string>{"essay.txt", "chart.png", "%d.txt"}));
    postCancel(student(1), 0x62);
    EXPECT_TRUE(popup->isShown());
    EXPECT_EQ(panel->items().size(), 1u);
    postCancel(student(0), 0x61);
    EXPECT_FALSE(popup->isShown());
    EXPECT_TRUE(panel->items().empty());
    EXPECT_TRUE(isVisible(panel->noRequestLabel()));
    EXPECT_FALSE(panel->button(FileCollectRequestView::kAcceptAll)->isEnabled());

    // Answering from the popup lowers the count once and never below zero.
    postRequest(student(0), 0x63, 1, 10, "Anna", "x.txt");
    view->setShowNewRequestHit(0);
    tap(requestRow(0));
    tap(buttonTitled(oc::localizedText("btn_deny")));
    EXPECT_FALSE(popup->isShown());
    EXPECT_EQ(view->getShowNewRequestHit(), 0);
    EXPECT_TRUE(panel->items().empty());
    advance(FileCollectView::kSlideSeconds);
    EXPECT_TRUE(panel->isHidden());
}

// Each name a request lists shows in a box of its own, in order and apart from the next, so
// names holding spaces are told apart; those the row has no room for are counted as "+n", and
// nothing is drawn past the row's end.
TEST_F(FileCollectRequestTest, EachFileNameShowsApartAndThoseWithoutRoomAreCounted) {
    showRequests(2);
    std::string many;
    for (int k = 0; k < 12; ++k)
        many += (k ? "\n" : "") + std::string("chapter ") + std::to_string(k) + " notes.txt";
    postRequest(student(0), 0x51, 2, 10, "Anna", "my homework.txt\nhomework.txt");
    postRequest(student(1), 0x52, 12, 10, "Ben", many);
    const struct {
        const char* name;
        size_t total;
        bool allShow;
    } cases[] = {{"names holding spaces", 2, true}, {"more than the row holds", 12, false}};
    for (size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(cases[row].name);
        RequestListCell* cell = requestRow(row);
        ASSERT_NE(cell, nullptr);
        const std::vector<std::string> shown = shownNames(cell);
        ASSERT_FALSE(shown.empty());
        const std::string& sent = cell->item()->strFileNames;
        std::string prefix;
        for (const std::string& name : shown) prefix += (prefix.empty() ? "" : "\n") + name;
        EXPECT_EQ(sent.substr(0, prefix.size()), prefix) << "the names in the order sent";
        if (cases[row].allShow) {
            EXPECT_EQ(shown.size(), cases[row].total);
            EXPECT_EQ(shown, (std::vector<std::string>{"my homework.txt", "homework.txt"}));
        }
        const size_t hidden = cases[row].total - shown.size();
        EXPECT_EQ(isVisible(cell->moreNamesLabel()), hidden > 0);
        if (hidden > 0) EXPECT_EQ(cell->moreNamesLabel()->text(), "+" + std::to_string(hidden));
        const CGRect whole = frameInWindow(cell);
        CGFloat rightOfLast = 0;
        std::vector<UIView*> drawn;
        for (const auto& box : cell->fileNameLabels())
            if (!box->isHidden()) drawn.push_back(box.get());
        if (hidden > 0) drawn.push_back(cell->moreNamesLabel());
        for (UIView* v : drawn) {
            const CGRect f = frameInWindow(v);
            EXPECT_TRUE(CGRectContainsRect(whole, f)) << "past the row";
            EXPECT_GE(f.origin.x, rightOfLast + 4) << "touches the name before it";
            rightOfLast = CGRectGetMaxX(f);
        }
    }
}

// A stopped collection takes its requests with it: none can be answered afterwards.
TEST_F(FileCollectRequestTest, StoppingTheCollectionHidesThePanelAtOnceAndDropsItsRequests) {
    showRequests(1);
    postRequest(student(0), 0x71, 1, 10, "Anna", "x.txt");
    tap(requestRow(0));
    ASSERT_TRUE(panel->requestItemDlg()->isShown());
    view->stopFileCollect();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(view->statusLabel()->text(), "");
    EXPECT_TRUE(panel->items().empty());
    EXPECT_FALSE(panel->requestItemDlg()->isShown());
    tap(view->button(FileCollectView::kRequestList));
    advance(FileCollectView::kSlideSeconds);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(isVisible(panel->noRequestLabel()));
    EXPECT_EQ(panel->noRequestLabel()->text(),
              oc::localizedText("frm_filereceive_status_no_student_request"));
    EXPECT_FALSE(panel->button(FileCollectRequestView::kAcceptAll)->isEnabled());
    swipe(view, UISwipeGestureRecognizerDirectionRight);
    advance(FileCollectView::kSlideSeconds);
    EXPECT_TRUE(panel->isHidden());
}

// The panel covers the list's Requests button: its own Back slides it away, the requests kept.
TEST_F(FileCollectRequestTest, ThePanelsBackSlidesItAwayAndKeepsTheRequests) {
    showRequests(1);
    postRequest(student(0), 0x81, 1, 10, "Anna", "x.txt");
    advance(FileCollectView::kSlideSeconds);
    ASSERT_FALSE(panel->isHidden());
    tap(panel->button(FileCollectRequestView::kBack));
    advance(FileCollectView::kSlideSeconds);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(panel->items().size(), 1u);
}

// Accept all and Deny all stay on screen as the window changes size, whether the panel is open
// then or opened after.
TEST_F(FileCollectRequestTest, ThePanelsBarFollowsTheWindowsSize) {
    showRequests(1);
    postRequest(student(0), 0x91, 1, 10, "Anna", "x.txt");
    const auto barInside = [&] {
        const CGRect area = frameInWindow(m_listArea.get());
        for (auto b : {FileCollectRequestView::kAcceptAll, FileCollectRequestView::kDenyAll,
                       FileCollectRequestView::kBack})
            EXPECT_TRUE(CGRectContainsRect(area, frameInWindow(panel->button(b))))
                << "button " << b << " outside the list area";
        // The list's own bar does not show below the panel's.
        EXPECT_EQ(CGRectGetMaxY(frameInWindow(panel)), CGRectGetMaxY(area));
    };
    // The console's window at 1366 x 705, 1024 x 640 and 1024 x 768, and its content area.
    const auto resize = [&](CGSize window) {
        resizeWindow(window);
        m_listArea->setFrame(
            {kContentFrame.origin,
             {window.width - kContentFrame.origin.x, window.height - kContentFrame.origin.y}});
        runUntilIdle();
    };
    for (const CGSize size : {CGSize{1366, 705}, CGSize{1024, 640}, CGSize{1024, 768}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        resize(size);
        barInside();
        swipe(view, UISwipeGestureRecognizerDirectionRight);
        advance(FileCollectView::kSlideSeconds);
        ASSERT_TRUE(panel->isHidden());
        tap(view->button(FileCollectView::kRequestList));
        advance(FileCollectView::kSlideSeconds);
        runUntilIdle();
        ASSERT_FALSE(panel->isHidden());
        barInside();
    }
    swipe(view, UISwipeGestureRecognizerDirectionRight);
    advance(FileCollectView::kSlideSeconds);
    resize({1024, 640});
    tap(view->button(FileCollectView::kRequestList));
    advance(FileCollectView::kSlideSeconds);
    runUntilIdle();
    barInside();
}

TEST_F(FileCollectRequestTest, ListLooksFinished) {
    showRequests(3);
    postRequest(student(0), 0x81, 2, 734003, "Student 1", "essay.docx\nchart.png");
    postRequest(student(1), 0x82, 1, 2048, "Student 2", "lab-report.pdf");
    postRequest(student(2), 0x83, 4, 12582912, "Student 3",
                "poem.odt\nnotes.txt\nsketch.jpg\nslides.pptx");
    runUntilIdle();
    expectSnapshot("file-collect-requests", m_listArea.get());
}

}  // namespace
