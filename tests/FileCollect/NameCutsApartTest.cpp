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
            Cell* cells[2];
            for (int k = 0; k < 2; ++k) {
                MemberInfo* member = memberNamed(pair.shown[k]);
                ASSERT_NE(member, nullptr) << pair.shown[k];
                cells[k] = cellOf<Cell>(member);
                ASSERT_NE(cells[k], nullptr) << pair.shown[k];
            }
            expectApart(pair, cells[0]->nameLabel(), cells[1]->nameLabel());
        }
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
