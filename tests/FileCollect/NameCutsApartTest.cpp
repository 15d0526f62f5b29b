// Names too long for their cell are cut where they differ from the names beside them, on the
// wall, in the roll call and in the collection's status rows, at each of the
// console's window sizes: the two cells of each pair draw apart.
#include <gtest/gtest.h>

#include "View/FileCollect/FileCollectThumbView.h"
#include "View/Thumb/ThumbListViewCell/MonitorThumbView.h"
#include "View/Thumb/ThumbListViewCell/RegisterThumbView.h"
#include "tests/FileCollect/FileCollectTestSupport.h"
#include "tests/support/NamePairs.h"
#include "tools/student-sim/GroupSessionStudent.h"

namespace {

using namespace file_collect_test;
using name_pairs::kPairs;

constexpr size_t kStudents = 2 * std::size(kPairs);

class NameCutsApartTest : public FileCollectUITest {
protected:
    // The class's students named pair by pair, logged in, on the wall.
    void startNamedClass() {
        startClass(kStudents);
        ASSERT_TRUE(waitForMembers(kStudents));
        for (size_t k = 0; k < kStudents; ++k) live().group(k).Rename(sent(k));
        ASSERT_TRUE(logInStudents(kStudents));
        listArea(ThumbListCtrlView::kMonitor);
    }
    static const std::string& sent(size_t k) { return kPairs[k / 2].sent[k % 2]; }
    MemberInfo* memberNamed(const std::string& shown) {
        for (const auto& m : classroom().members())
            if (m->defaultName() == shown) return m.get();
        return nullptr;
    }
    void resize(CGSize window) {
        resizeWindow(window);
        m_listArea->setFrame(
            {kContentFrame.origin,
             {window.width - kContentFrame.origin.x, window.height - kContentFrame.origin.y}});
        runUntilIdle();
    }
    // Each pair's two cells of the list shown, drawn apart.
    template <class Cell>
    void expectPairsApart(const std::string& place) {
        runUntilIdle();
        for (const auto& pair : kPairs) {
            SCOPED_TRACE(place + ": " + pair.what);
            MemberInfo* members[2] = {memberNamed(pair.shown[0]), memberNamed(pair.shown[1])};
            ASSERT_TRUE(members[0] && members[1]);
            Cell* cells[2] = {};
            ASSERT_TRUE(scrollToBoth(members, cells)) << "no list shows both";
            expectApart(pair, cells[0]->nameLabel(), cells[1]->nameLabel());
        }
    }
    // Scrolls the lists shown, half a page at a time, until both members' cells are on screen:
    // rows below the visible part of a list have no cell.
    template <class Cell>
    bool scrollToBoth(MemberInfo* const (&members)[2], Cell* (&cells)[2]) {
        const auto found = [&] {
            for (int k = 0; k < 2; ++k) cells[k] = cellOf<Cell>(members[k]);
            return cells[0] && cells[1];
        };
        if (found()) return true;
        for (UIScrollView* list : findAll<UIScrollView>(m_listArea.get())) {
            const CGFloat step = list->bounds().size.height / 2;
            if (list->isHidden() || step <= 0) continue;
            for (int page = 0; page < 64 && page * step <= list->contentSize().height; ++page) {
                list->setContentOffset({0, page * step});
                runUntilIdle();
                if (found()) return true;
            }
            list->setContentOffset({0, 0});
            runUntilIdle();
        }
        return false;
    }
    void expectApart(const name_pairs::NamePair& pair, NameLabel* a, NameLabel* b) {
        name_pairs::ExpectDrawnApart(pair, a, b, [&](UIView* label, int k) {
            return snapshot("name-cut-" + std::to_string(k), label);
        });
    }
};

TEST_F(NameCutsApartTest, WallRollCallAndStatusKeepPairsApart) {
    ASSERT_NO_FATAL_FAILURE(startNamedClass());
    classroom().startRegisterMembersParam({}, classroom().registerParam());
    for (size_t k = 0; k < kStudents; ++k)
        ASSERT_TRUE(answerRollCall(k, sent(k), "S-" + std::to_string(k), "7A")) << k;
    for (const CGSize window : name_pairs::kWindowSizes) {
        SCOPED_TRACE(std::to_string(int(window.width)) + "x" + std::to_string(int(window.height)));
        resize(window);
        m_listArea->setViewType(ThumbListCtrlView::kMonitor);
        expectPairsApart<MonitorThumbView>("the wall");
        m_listArea->setViewType(ThumbListCtrlView::kRollCall);
        expectPairsApart<RegisterThumbView>("the roll call");
    }
    classroom().stopRegisterMembers({});

    m_listArea->setViewType(ThumbListCtrlView::kFileCollect);
    runUntilIdle();
    view = dynamic_cast<FileCollectView*>(m_listArea->fileCollectView());
    ASSERT_NE(view, nullptr);
    classroom().setMembersFilecollect(classroom().members(), true);
    view->startFileCollect();
    advance(FileCollectView::kSlideSeconds);
    for (const CGSize window : name_pairs::kWindowSizes) {
        SCOPED_TRACE(std::to_string(int(window.width)) + "x" + std::to_string(int(window.height)));
        resize(window);
        expectPairsApart<FileCollectThumbView>("the collection's status");
    }
}

}  // namespace
