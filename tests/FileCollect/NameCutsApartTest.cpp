// Names too long for their cell are cut where they differ from the names beside them, on the
// wall, in the roll call, in the collection's status rows and in its requests, at each of the
// console's window sizes: the two cells of each pair draw apart.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "View/FileCollect/FileCollectThumbView.h"
#include "View/FileCollect/RequestListCell.h"
#include "View/Thumb/ThumbListViewCell/MonitorThumbView.h"
#include "View/Thumb/ThumbListViewCell/RegisterThumbView.h"
#include "tests/FileCollect/FileCollectTestSupport.h"
#include "tests/support/NamePairs.h"
#include "tools/student-sim/GroupSessionStudent.h"

namespace {

using namespace file_collect_test;
using name_pairs::NamePair;

// Alike at both ends further than a middle cut of a request's 180-point name reaches, narrow
// letters before so that a cut blind to the neighbours keeps the front: apart only in a cut that
// keeps the end.
const NamePair kRequestPair = {"names alike at both ends, apart fifteen letters from the end",
                               {"Lili Jill Mwangi Wambugu Owusu", "Lili Jill Mwange Wambugu Owusu"},
                               {"Lili Jill Mwangi Wambugu Owusu", "Lili Jill Mwange Wambugu Owusu"},
                               false};

// The pairs whose names can meet in one class, then the requests' own pair.
std::vector<const NamePair*> ClassPairs() {
    std::vector<const NamePair*> pairs;
    for (const NamePair& pair : name_pairs::kPairs)
        if (pair.inOneClass) pairs.push_back(&pair);
    pairs.push_back(&kRequestPair);
    return pairs;
}
const std::vector<const NamePair*> kClassPairs = ClassPairs();
const std::span<const NamePair* const> kListPairs(kClassPairs.data(), kClassPairs.size() - 1);
const size_t kStudents = 2 * kClassPairs.size();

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
    static const std::string& sent(size_t k) { return kClassPairs[k / 2]->sent[k % 2]; }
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
        for (const NamePair* pair : kListPairs) {
            SCOPED_TRACE(place + ": " + pair->what);
            MemberInfo* members[2] = {memberNamed(pair->shown[0]), memberNamed(pair->shown[1])};
            ASSERT_TRUE(members[0] && members[1]);
            Cell* cells[2] = {};
            ASSERT_TRUE(scrollToBoth(m_listArea.get(), [&] {
                for (int k = 0; k < 2; ++k) cells[k] = cellOf<Cell>(members[k]);
                return cells[0] && cells[1];
            })) << "no list shows both";
            expectApart(*pair, cells[0]->nameLabel(), cells[1]->nameLabel());
        }
    }
    // Each pair's two rows of the requests, drawn apart.
    void expectRequestsApart(FileCollectRequestView* requests) {
        runUntilIdle();
        for (const NamePair* pair : kClassPairs) {
            SCOPED_TRACE(std::string("the requests: ") + pair->what);
            RequestListCell* rows[2] = {};
            ASSERT_TRUE(scrollToBoth(requests, [&] {
                for (int k = 0; k < 2; ++k)
                    rows[k] = find<RequestListCell>(
                        [&](RequestListCell* row) {
                            return row->item() && row->item()->strRequestName == pair->shown[k];
                        },
                        requests);
                return rows[0] && rows[1];
            })) << "the list never shows both";
            expectApart(*pair, rows[0]->nameLabel(), rows[1]->nameLabel());
        }
    }
    // Scrolls the lists shown under `root`, half a page at a time, until `found` holds: rows
    // below the visible part of a list have no cell.
    template <class Found>
    bool scrollToBoth(UIView* root, Found&& found) {
        if (found()) return true;
        for (UIScrollView* list : findAll<UIScrollView>(root)) {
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
    void expectApart(const NamePair& pair, NameLabel* a, NameLabel* b) {
        name_pairs::ExpectDrawnApart(pair, a, b, [&](UIView* label, int k) {
            return snapshot("name-cut-" + std::to_string(k), label);
        });
    }
};

TEST_F(NameCutsApartTest, WallRollCallStatusAndRequestsKeepPairsApart) {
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

    // Each student asks to hand in a file under the name it goes by, pair by pair, so that the
    // two rows of a pair are neighbours in the list.
    FileCollectRequestView* requests = view->requestView();
    for (size_t k = 0; k < kStudents; ++k) {
        _GUID guid;
        guid.bytes.fill(static_cast<uint8_t>(k + 1));
        live().channel(k).Submit().Request(guid, 10, 1, sent(k).c_str(), "homework.txt");
        if (k % 2 == 1)
            ASSERT_TRUE(waitUntil([&] { return requests->items().size() == k + 1; }))
                << requests->items().size() << " listed";
    }
    for (const CGSize window : name_pairs::kWindowSizes) {
        SCOPED_TRACE(std::to_string(int(window.width)) + "x" + std::to_string(int(window.height)));
        resize(window);
        if (requests->isHidden()) {
            tap(view->button(FileCollectView::kRequestList));
            advance(FileCollectView::kSlideSeconds);
        }
        ASSERT_FALSE(requests->isHidden());
        expectRequestsApart(requests);
    }
}

}  // namespace
