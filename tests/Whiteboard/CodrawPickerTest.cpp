// The student picker and its cells over members made here: the column rule and the places of
// the entries, cells following name, login, tick and thumbnail, reuse while scrolling with no
// observation left on the entries shown before, thumbnails by address, removal by identity;
// the board page's frame and the waiting overlay.
#include <gtest/gtest.h>

#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Whiteboard/WBFrameCodrawView.h"
#include "View/Whiteboard/WBStudentCodrawView.h"
#include "View/Whiteboard/WBWaitView.h"
#include "tests/Whiteboard/CanvasFixture.h"
#include "tests/support/NamePairs.h"

namespace {

using wbtest::Picture;

class RecordingClicks : public NSObject, public stuCodrawClickDelegate {
public:
    void stuItemClicked(stuCodrawInfo* student) override { clicked.push_back(student); }
    std::vector<stuCodrawInfo*> clicked;
};

class CodrawPickerTest : public wbtest::OverlayHostTest {
protected:
    // Students "Student 1" … at 10.0.0.1 …, logged in when asked.
    void MakeMembers(int count, bool loggedIn = true) {
        for (int k = 1; k <= count; ++k) {
            auto m = fnd::make<MemberInfo>();
            m->setDefaultName("Student " + std::to_string(k));
            m->setIpAddress(0x0A000000u + uint32_t(k));
            m->setBLoggedIn(loggedIn);
            members.push_back(m);
        }
    }
    fnd::Ref<WBStudentCodrawView> Picker(CGSize size) {
        auto picker = fnd::make<WBStudentCodrawView>();
        picker->initWithFrame(CGRectMake(0, 0, size.width, size.height));
        for (const auto& m : members) picker->addStudent(m.get());
        window()->addSubview(picker.get());
        picker->layoutIfNeeded();
        picker->updateScrollview();
        picker->layoutIfNeeded();
        runUntilIdle();
        return picker;
    }
    static stuCodrawThumbView* CellAt(WBStudentCodrawView* picker, uint64_t index) {
        return dynamic_cast<stuCodrawThumbView*>(picker->grid()->viewAtIndex(index));
    }
    static fnd::Ref<UIImage> Thumb(UIColor* colour) { return Picture(80, 60, colour); }

    std::vector<fnd::Ref<MemberInfo>> members;
};

TEST_F(CodrawPickerTest, ColumnsFollowTheWidth) {
    struct Case {
        CGFloat width;
        uint64_t columns;
    };
    // Seven 96-point cells with six gaps and two margins need 712.
    for (const Case c : {Case{800, 7}, Case{712, 7}, Case{711, 6}, Case{90, 1}, Case{200, 1}}) {
        SCOPED_TRACE(c.width);
        members.clear();
        MakeMembers(20);
        auto picker = Picker({c.width, 400});
        EXPECT_EQ(picker->numberOfColumnsInExtScrollView(picker->grid()), c.columns);
        EXPECT_EQ(picker->numberOfRowsInExtScrollView(picker->grid()),
                  (20 + c.columns - 1) / c.columns);
        picker->removeFromSuperview();
    }
}

TEST_F(CodrawPickerTest, EntriesStandInRowsOfSevenWithTheirNames) {
    MakeMembers(20);
    auto picker = Picker({800, 400});
    EXPECT_EQ(picker->numberOfRowsInExtScrollView(picker->grid()), 3u);
    for (uint64_t i = 14; i < 20; ++i) {
        stuCodrawThumbView* cell = CellAt(picker.get(), i);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->mStudentInfo(), (*picker->getArrayCodrawStus())[i].get());
        EXPECT_EQ(cell->nameLabel()->text(), "Student " + std::to_string(i + 1));
        EXPECT_EQ(cell->frame().size, CGSizeMake(96, 96));
        EXPECT_FALSE(cell->tickBox()->isHidden());
    }
    EXPECT_EQ(picker->extScrollViewViewAtRowColumn(picker->grid(), 2, 6), nullptr);
    // The thumbnail sits 8 inside the frame picture, the tick box in its top right corner.
    stuCodrawThumbView* first = CellAt(picker.get(), 0);
    EXPECT_EQ(first->m_thumbImageView()->frame(), CGRectMake(8, 8, 80, 60));
    EXPECT_EQ(first->tickBox()->frame(), CGRectMake(96 - 6 - 24, 6, 24, 24));
    EXPECT_EQ(first->nameLabel()->frame(), CGRectMake(0, 76, 96, 20));
}

// Alike at both ends further than a middle cut of a 96-point cell reaches, narrow letters before
// so that a cut blind to the neighbours keeps the front: apart only in a cut that keeps the end.
const name_pairs::NamePair kAlikeAtBothEnds = {
    "names alike at both ends, apart seven letters from the end",
    {"Lili Jill Mwangi Owusu", "Lili Jill Mwange Owusu"},
    {"Lili Jill Mwangi Owusu", "Lili Jill Mwange Owusu"},
    false};

// Names too long for the 96-point cells are cut where each pair differs, at the width of the
// console's content area in each of its window sizes.
TEST_F(CodrawPickerTest, CutNamesStayApart) {
    std::vector<name_pairs::NamePair> pairs(std::begin(name_pairs::kPairs),
                                            std::end(name_pairs::kPairs));
    pairs.push_back(kAlikeAtBothEnds);
    for (const auto& pair : pairs) {
        for (const std::string& name : pair.shown) {
            auto m = fnd::make<MemberInfo>();
            m->setDefaultName(name);
            m->setIpAddress(0x0A000001u + uint32_t(members.size()));
            members.push_back(m);
        }
    }
    for (const CGSize window : name_pairs::kWindowSizes) {
        SCOPED_TRACE(window.width);
        auto picker = Picker({window.width - 216, window.height - 70});
        for (size_t p = 0; p < pairs.size(); ++p) {
            SCOPED_TRACE(pairs[p].what);
            stuCodrawThumbView* a = CellAt(picker.get(), 2 * p);
            stuCodrawThumbView* b = CellAt(picker.get(), 2 * p + 1);
            ASSERT_TRUE(a && b);
            name_pairs::ExpectDrawnApart(
                pairs[p], a->nameLabel(), b->nameLabel(), [&](UIView* label, int k) {
                    return snapshot("codraw-name-" + std::to_string(k), label);
                });
        }
        picker->removeFromSuperview();
    }
}

TEST_F(CodrawPickerTest, CellsFollowNameLoginTickAndThumbnail) {
    MakeMembers(3, false);
    auto clicks = fnd::make<RecordingClicks>();
    auto picker = fnd::make<WBStudentCodrawView>();
    picker->initWithFrame(CGRectMake(0, 0, 800, 300));
    picker->setMstuThumbnailClickDelegate(clicks.get());
    for (const auto& m : members) picker->addStudent(m.get());
    window()->addSubview(picker.get());
    picker->layoutIfNeeded();
    picker->updateScrollview();
    picker->layoutIfNeeded();
    stuCodrawThumbView* cell = CellAt(picker.get(), 1);
    ASSERT_NE(cell, nullptr);
    stuCodrawInfo* entry = cell->mStudentInfo();
    EXPECT_EQ(cell->m_thumbImageView()->image(), nullptr);

    members[1]->setDefaultName("Ada");
    runUntilIdle();
    EXPECT_EQ(cell->nameLabel()->text(), "Ada");
    members[1]->setBLoggedIn(true);
    ASSERT_NE(cell->m_thumbImageView()->image(), nullptr);  // the waiting picture
    fnd::Ref<UIImage> thumb = Thumb(UIColor::blueColor().get());
    picker->setThumbnailImageWidthStu(thumb, members[1]->ipAddress());
    EXPECT_EQ(cell->m_thumbImageView()->image(), thumb.get());
    members[1]->setBLoggedIn(false);
    EXPECT_EQ(cell->m_thumbImageView()->image(), nullptr);

    tap(cell);
    EXPECT_TRUE(entry->mbChecked());
    EXPECT_TRUE(cell->tickBox()->isSelected());
    EXPECT_TRUE(cell->backgroundColor()->isEqual(
        UIColor::colorWithRedGreenBlueAlpha(124 / 255.0, 224 / 255.0, 235 / 255.0, 1).get()));
    tap(cell);
    EXPECT_FALSE(entry->mbChecked());
    EXPECT_FALSE(cell->tickBox()->isSelected());
    EXPECT_EQ(cell->backgroundColor()->alpha(), 0);
    EXPECT_EQ(clicks->clicked, (std::vector<stuCodrawInfo*>{entry, entry}));
    // A cell shows no share mark: the grant changes nothing on it.
    entry->setMbShare(true);
    EXPECT_EQ(cell->backgroundColor()->alpha(), 0);

    // Ticked, then unticked from outside (the dialog's Cancel): the next tap ticks again.
    tap(cell);
    entry->setMbChecked(false);
    EXPECT_FALSE(cell->tickBox()->isSelected());
    tap(cell);
    EXPECT_TRUE(entry->mbChecked());
    EXPECT_TRUE(cell->tickBox()->isSelected());
}

TEST_F(CodrawPickerTest, ThumbnailsGoByAddressAndRemovalByIdentity) {
    MakeMembers(3);
    members[2]->setIpAddress(members[0]->ipAddress());
    auto picker = Picker({800, 300});
    const CodrawStudents& entries = *picker->getArrayCodrawStus();
    picker->setThumbnailImageWidthStu(Thumb(UIColor::redColor().get()), 0x7F000001);
    picker->setThumbnailImageWidthStu(nullptr, members[1]->ipAddress());
    for (const auto& e : entries) EXPECT_EQ(e->thumbnailImage(), nullptr);
    picker->setThumbnailImageWidthStu(Thumb(UIColor::redColor().get()), members[0]->ipAddress());
    EXPECT_NE(entries[0]->thumbnailImage(), nullptr);
    EXPECT_EQ(entries[2]->thumbnailImage(), nullptr);

    auto twin = fnd::make<MemberInfo>();
    twin->setDefaultName(members[1]->defaultName());
    twin->setIpAddress(members[1]->ipAddress());
    picker->removeStudent(twin.get());
    EXPECT_EQ(entries.size(), 3u);
    picker->removeStudent(members[1].get());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1]->stuMember(), members[2]);

    // A shared list is shown as it is, not copied.
    auto shared = std::make_shared<CodrawStudents>();
    picker->setArrayCodrawStus(shared);
    picker->addStudent(members[0].get());
    EXPECT_EQ(shared->size(), 1u);
}

TEST_F(CodrawPickerTest, ScrollingReusesCellsThatLeaveTheirOldEntries) {
    MakeMembers(40);
    auto picker = Picker({800, 300});
    const CodrawStudents entries = *picker->getArrayCodrawStus();
    entries[3]->setMbChecked(true);
    stuCodrawThumbView* first = CellAt(picker.get(), 3);
    ASSERT_NE(first, nullptr);

    picker->grid()->setContentOffset(CGPointMake(0, 4 * 101));
    picker->layoutIfNeeded();
    runUntilIdle();
    EXPECT_EQ(CellAt(picker.get(), 3), nullptr);
    bool reused = false;
    int shown = 0;
    for (uint64_t i = 0; i < entries.size(); ++i) {
        stuCodrawThumbView* cell = CellAt(picker.get(), i);
        if (!cell) continue;
        ++shown;
        EXPECT_EQ(cell->mStudentInfo(), entries[i].get());
        EXPECT_EQ(cell->nameLabel()->text(), "Student " + std::to_string(i + 1));
        EXPECT_FALSE(cell->tickBox()->isSelected()) << i;
        reused |= cell == first;
    }
    EXPECT_GE(shown, 14);
    ASSERT_TRUE(reused);
    const stuCodrawInfo* nowShown = first->mStudentInfo();
    const std::string nameShown = first->nameLabel()->text();

    // The entry it showed before changes: the cell stays with its new one.
    members[3]->setDefaultName("Gone");
    members[3]->setBLoggedIn(false);
    entries[3]->setMbChecked(false);
    entries[3]->setMbChecked(true);
    entries[3]->setThumbnailImage(Thumb(UIColor::greenColor().get()));
    runUntilIdle();
    EXPECT_EQ(first->mStudentInfo(), nowShown);
    EXPECT_EQ(first->nameLabel()->text(), nameShown);
    EXPECT_FALSE(first->tickBox()->isSelected());
    EXPECT_NE(first->m_thumbImageView()->image(), entries[3]->thumbnailImage().get());
}

TEST_F(CodrawPickerTest, TheBoardPageHoldsASharedBoardFrame) {
    auto delegate = fnd::make<wbtest::RecordingCanvasDelegate>();
    auto page = fnd::make<WBFrameCodrawView>();
    page->initWithFrame(CGRectMake(0, 0, 800, 600));
    page->setCanvasDelegate(delegate.get());
    EXPECT_EQ(page->getDrawFrame()->superview(), page.get());
    EXPECT_EQ(page->getDrawFrame()->frame(), CGRectMake(0, 0, 800, 600));
    EXPECT_EQ(page->getCanvas(), page->getDrawFrame()->getCanvas());
    EXPECT_EQ(page->getCanvas()->mpDelegate(), delegate.get());
    EXPECT_EQ(page->getDrawFrame()->toolBar()->states().size(), [] {
        auto bar = fnd::make<wbDrawToolBar>();
        bar->initWithFrameToolbarType(CGRectZero, wbDrawToolBar::kSharedBoard);
        return bar->states().size();
    }());
}

TEST_F(CodrawPickerTest, TheWaitingOverlaySpinsWhileShown) {
    auto wait = fnd::make<WBWaitView>();
    wait->initWithFrame(CGRectMake(0, 0, 400, 300));
    EXPECT_EQ(wait->spinner()->frame(), CGRectMake(184, 134, 32, 32));
    EXPECT_EQ(wait->backgroundColor()->alpha(), 0.7);
    EXPECT_FALSE(wait->spinner()->isAnimating());
    wait->show();
    EXPECT_TRUE(wait->spinner()->isAnimating());
    window()->addSubview(wait.get());
    advance(0.25);
    expectSnapshot("whiteboard-wait-view", wait.get());
    wait->dissmiss();
    EXPECT_FALSE(wait->spinner()->isAnimating());
}

TEST_F(CodrawPickerTest, ThePickerWithTicksNamesAndThumbnails) {
    MakeMembers(12);
    members[11]->setBLoggedIn(false);
    auto picker = Picker({720, 330});
    const fnd::Ref<UIColor> colours[] = {UIColor::redColor(), UIColor::blueColor(),
                                         UIColor::greenColor()};
    for (size_t i = 0; i < 6; ++i)
        picker->setThumbnailImageWidthStu(Thumb(colours[i % 3].get()), members[i]->ipAddress());
    tap(CellAt(picker.get(), 1));
    tap(CellAt(picker.get(), 8));
    expectSnapshot("whiteboard-codraw-picker", picker.get());
}

}  // namespace
