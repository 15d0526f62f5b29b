// The student picker over a live class of simulated students: the cells follow the students'
// logins and names as the facade updates their members, show the thumbnails handed to the
// picker by address, and show a student who logs out without a picture.
#include <gtest/gtest.h>

#include "Library/LibOcCustom/TopView.h"
#include "View/Whiteboard/WBStudentCodrawView.h"
#include "tests/support/ClassroomUITest.h"
#include "tools/student-sim/GroupSessionStudent.h"

namespace {

class CodrawPickerLiveTest : public classroom_ui::ClassroomUITest {
protected:
    stuCodrawThumbView* Cell(size_t k) const {
        return dynamic_cast<stuCodrawThumbView*>(picker->grid()->viewAtIndex(k));
    }

    fnd::Ref<WBStudentCodrawView> picker = fnd::make<WBStudentCodrawView>();
};

TEST_F(CodrawPickerLiveTest, CellsFollowTheStudentsOfTheClass) {
    constexpr size_t kStudents = 3;
    startClass(kStudents);
    ASSERT_TRUE(waitForMembers(kStudents));
    TopView::setSuperView(window());
    picker->initWithFrame(CGRectMake(0, 0, 800, 300));
    for (size_t k = 0; k < kStudents; ++k) picker->addStudent(member(k));
    window()->addSubview(picker.get());
    picker->layoutIfNeeded();
    picker->updateScrollview();
    picker->layoutIfNeeded();
    for (size_t k = 0; k < kStudents; ++k) {
        ASSERT_NE(Cell(k), nullptr);
        EXPECT_EQ(Cell(k)->m_thumbImageView()->image(), nullptr) << "not in yet";
    }

    ASSERT_TRUE(logInStudents(kStudents));
    for (size_t k = 0; k < kStudents; ++k) {
        SCOPED_TRACE(k);
        // The waiting picture until a thumbnail comes, and the name the student logged in with.
        ASSERT_TRUE(waitUntil([&] { return Cell(k)->m_thumbImageView()->image() != nullptr; }));
        ASSERT_TRUE(
            waitUntil([&] { return Cell(k)->nameLabel()->text() == member(k)->defaultName(); }));
        EXPECT_FALSE(member(k)->defaultName().empty());
    }

    ASSERT_TRUE(sendThumbnail(1));
    fnd::Ref<UIImage> thumb = member(1)->thumbImage();
    ASSERT_TRUE(thumb);
    picker->setThumbnailImageWidthStu(thumb, member(1)->ipAddress());
    EXPECT_EQ(Cell(1)->m_thumbImageView()->image(), thumb.get());
    EXPECT_NE(Cell(0)->m_thumbImageView()->image(), thumb.get());

    live().group(1).LogOut();
    ASSERT_TRUE(waitUntil([&] { return !member(1)->bLoggedIn(); }));
    EXPECT_EQ(Cell(1)->m_thumbImageView()->image(), nullptr);
    EXPECT_NE(Cell(0)->m_thumbImageView()->image(), nullptr);
    TopView::setSuperView(nullptr);
}

}  // namespace
