// The file list's cell: what it shows of an entry (texts, progress in place of the date, the
// delete button), what a reused cell keeps, and which taps reach which delegate.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>

#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/FileSend/FileSendViewCell.h"

namespace {

class FileSendViewCellTest : public uik::test::UITestCase {
protected:
    FileSendViewCell& makeCell() {
        cell = fnd::make<FileSendViewCell>();
        cell->initWithReuseIdentifier("FileSendViewCell");
        cell->setFrame({{0, 0}, {600, 50}});
        window()->addSubview(cell.get());
        runUntilIdle();
        return *cell;
    }
    static fnd::Ref<FileSendViewItem> item(bool showPg, int32_t pgMax, int32_t pgCount,
                                           bool showDb = true) {
        auto it = fnd::make<FileSendViewItem>();
        it->icon = UIImage::imageNamed("fileIcon.png");
        it->name = "lesson.pdf";
        it->desc = "chapter 3";
        it->status = "Ready";
        it->date = "1.50 M";
        it->showPg = showPg;
        it->showDb = showDb;
        it->pgMax = pgMax;
        it->pgCount = pgCount;
        return it;
    }
    fnd::Ref<FileSendViewCell> cell;
};

struct ShowCase {
    const char* name;
    bool showPg;
    int32_t pgMax, pgCount;
    bool showDb;
    float bar;
    const char* percent;
};

TEST_F(FileSendViewCellTest, ShowsTheEntryWithProgressInPlaceOfTheDate) {
    const ShowCase cases[] = {
        {"sending at 57", true, 100, 57, true, 0.57f, "57%"},
        {"not sending", false, 100, 57, true, 0.57f, "57%"},
        {"other scale", true, 200, 50, false, 0.25f, "25%"},
        {"sending begins", true, 100, 0, true, 0.0f, "0%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& shown = makeCell();
        shown.setItem(item(c.showPg, c.pgMax, c.pgCount, c.showDb));
        runUntilIdle();
        EXPECT_EQ(shown.fileNameLabel()->text(), "lesson.pdf");
        EXPECT_EQ(shown.fileDescLabel()->text(), "chapter 3");
        EXPECT_EQ(shown.fileStatusLabel()->text(), "Ready");
        EXPECT_EQ(shown.fileDateLabel()->text(), "1.50 M");
        EXPECT_TRUE(shown.fileIcon()->image());
        EXPECT_FLOAT_EQ(shown.fileSendProgress()->progress(), c.bar);
        EXPECT_EQ(shown.fileSendProgressLabel()->text(), c.percent);
        EXPECT_EQ(isVisible(shown.fileDateLabel()), !c.showPg);
        EXPECT_EQ(isVisible(shown.fileSendProgress()), c.showPg);
        EXPECT_EQ(isVisible(shown.fileSendProgressLabel()), c.showPg);
        EXPECT_EQ(isVisible(shown.deleteButton()), c.showDb);
    }
}

TEST_F(FileSendViewCellTest, LaysTheColumnsOutBetweenIconAndDeleteButton) {
    auto& shown = makeCell();
    shown.setItem(item(true, 100, 57));
    runUntilIdle();
    EXPECT_EQ(shown.fileIcon()->frame(), (CGRect{{10, 9}, {32, 32}}));
    EXPECT_EQ(shown.deleteButton()->frame(), (CGRect{{540, 0}, {50, 50}}));
    const CGRect name = shown.fileNameLabel()->frame(), status = shown.fileStatusLabel()->frame();
    EXPECT_EQ(name.origin.x, 52);
    EXPECT_EQ(status.size.width, shown.fileDateLabel()->frame().size.width);
    EXPECT_GE(status.size.width, 180) << "room for the bar and its percent";
    EXPECT_GT(name.size.width, status.size.width)
        << "the name and the path take what the state and the date leave";
    EXPECT_EQ(status.origin.x + status.size.width, 530);
    const CGRect date = shown.fileDateLabel()->frame(), bar = shown.fileSendProgress()->frame();
    EXPECT_EQ(bar.origin.x, date.origin.x);
    EXPECT_EQ(bar.origin.y + bar.size.height / 2, date.origin.y + date.size.height / 2);
    // The percent stands right of the bar, inside the date's column, never over the bar.
    const CGRect percent = shown.fileSendProgressLabel()->frame();
    EXPECT_FALSE(CGRectIntersectsRect(bar, percent));
    EXPECT_GT(bar.size.width, date.size.width / 2);
    EXPECT_EQ(percent.origin.x + percent.size.width, date.origin.x + date.size.width);
    EXPECT_LE(shown.fileSendProgressLabel()->sizeThatFits({1000, 1000}).width, percent.size.width)
        << "\"100%\" fits: " << shown.fileSendProgressLabel()->text();
}

TEST_F(FileSendViewCellTest, AReusedCellShowsTheNewEntryButKeepsTheBarWhenItsScaleIsZero) {
    auto& shown = makeCell();
    shown.setItem(item(true, 100, 40, false));
    auto next = item(false, 0, 90, true);
    next->name = "notes.txt";
    next->icon = UIImage::imageNamed("directoryIcon.png");
    shown.setItem(next);
    runUntilIdle();
    EXPECT_EQ(shown.item(), next.get());
    EXPECT_EQ(shown.fileNameLabel()->text(), "notes.txt");
    EXPECT_EQ(shown.fileIcon()->image(), next->icon);
    EXPECT_TRUE(isVisible(shown.fileDateLabel()));
    EXPECT_TRUE(isVisible(shown.deleteButton()));
    EXPECT_FLOAT_EQ(shown.fileSendProgress()->progress(), 0.4f) << "no scale, nothing touched";
    EXPECT_EQ(shown.fileSendProgressLabel()->text(), "40%");
}

TEST_F(FileSendViewCellTest, TheBarShowsTheSentPartInBlueOverAGreyTrackOnTheWhiteRow) {
    auto& shown = makeCell();
    shown.setItem(item(true, 100, 25));
    const QImage bar(
        QString::fromStdString(snapshot("file-send-cell-bar", shown.fileSendProgress())));
    ASSERT_FALSE(bar.isNull());
    // The bar is thinner than its view: take the row where the sent part shows strongest.
    const int sentX = bar.width() / 10, leftX = bar.width() * 9 / 10;
    int y = 0;
    for (int row = 1; row < bar.height(); ++row)
        if (bar.pixelColor(sentX, row).red() < bar.pixelColor(sentX, y).red()) y = row;
    const QColor sent = bar.pixelColor(sentX, y), left = bar.pixelColor(leftX, y);
    EXPECT_GT(sent.blue(), 200) << "the part sent";
    EXPECT_LT(sent.red(), 60);
    EXPECT_LT(sent.green(), 140);
    for (const QColor& c : {left, sent})  // neither part is lost on the white row
        EXPECT_LT(std::min({c.red(), c.green(), c.blue()}), 225);
    EXPECT_LT(std::abs(left.red() - left.blue()), 20) << "the part still to send is grey";
}

class Recorder : public NSObject, public FileSendViewCellDelegate {
public:
    void onItemClickedWithSender(FileSendViewItem* item, UIGestureRecognizer*) override {
        clicked.push_back(item);
    }
    void onItemDelete(FileSendViewItem* item) override { deleted.push_back(item); }
    std::vector<FileSendViewItem*> clicked, deleted;
};
class Deaf : public NSObject, public FileSendViewCellDelegate {};

TEST_F(FileSendViewCellTest, TapsReachOnlyADelegateThatAnswersThem) {
    auto& shown = makeCell();
    auto shownItem = item(false, 100, 0);
    shown.setItem(shownItem);
    auto deaf = fnd::make<Deaf>();
    shown.setDelegate(deaf.get());
    tap(shown.deleteButton());
    tap(shown.fileNameLabel());  // nothing happens, nothing breaks

    auto recorder = fnd::make<Recorder>();
    shown.setDelegate(recorder.get());
    tap(shown.deleteButton());
    tap(shown.fileNameLabel());
    EXPECT_EQ(recorder->deleted, std::vector<FileSendViewItem*>{shownItem.get()});
    EXPECT_EQ(recorder->clicked, std::vector<FileSendViewItem*>{shownItem.get()});
    EXPECT_EQ(shownItem->name, "lesson.pdf") << "the cell never changes its entry";
}

}  // namespace
