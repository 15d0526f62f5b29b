// What the list-area tests share: a list controller in the window over the live class, and the
// wall's cell of a member.
#pragma once

#include "Library/LibOcCustom/TopView.h"
#include "View/FileCollect/FileCollectView.h"
#include "View/Thumb/ThumbListCtrlView.h"
#include "tests/support/ClassroomUITest.h"

namespace thumb_test {

class ListAreaTest : public classroom_ui::ClassroomUITest {
protected:
    // The console's content area on the tablet: 808 × 698 below the header.
    static constexpr CGRect kContentFrame{{216, 70}, {808, 698}};

    // In a root controller's view, which also hosts the popups, as in the console.
    ThumbListCtrlView& listArea(int64_t type, CGRect frame = kContentFrame) {
        if (!m_root) {
            m_root = fnd::make<BaseViewController>();
            setRoot(m_root.get());
            TopView::setSuperView(m_root->view());
        }
        if (m_listArea) m_listArea->removeFromSuperview();
        m_listArea = fnd::make<ThumbListCtrlView>();
        m_listArea->initWithFrameClassroom(
            frame, &classroom(), [](CGRect f, Classroom* c) -> fnd::Ref<FileCollectListView> {
                auto list = fnd::make<FileCollectView>();
                list->initWithFrameClassroom(f, c);
                return list;
            });
        m_root->view()->addSubview(m_listArea.get());
        m_listArea->setMembers(classroom().members());
        m_listArea->setViewType(type);
        runUntilIdle();
        return *m_listArea;
    }
    // The controller follows the member list as the console does.
    void showMembers() {
        m_listArea->setMembers(classroom().members());
        runUntilIdle();
    }
    // The on-screen cell of a member, or none.
    template <class Cell>
    Cell* cellOf(MemberInfo* member) {
        return find<Cell>([&](Cell* c) { return c->memberInfo() == member; }, m_listArea.get());
    }
    void TearDown() override {
        TopView::setSuperView(nullptr);
        if (m_listArea) m_listArea->removeFromSuperview();
        m_listArea = nullptr;
        m_root = nullptr;
        ClassroomUITest::TearDown();
    }

    fnd::Ref<BaseViewController> m_root;
    fnd::Ref<ThumbListCtrlView> m_listArea;
};

}  // namespace thumb_test
