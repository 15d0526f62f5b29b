// The screen tests' fixture itself: simulated students join a live class and a view that
// observes the facade's member list shows them; a thumbnail and a roll-call answer reach their
// members; two classes in turn in one process leave no thread or namespace behind.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "tests/support/ClassroomUITest.h"
#include "tools/student-sim/GroupSessionStudent.h"

namespace {

using classroom_ui::ClassroomUITest;

// The smallest screen over the class: one 30-pt row per member, named, redrawn whenever the
// member list is replaced.
class MemberRowsView : public UIView {
public:
    static constexpr CGFloat kRowHeight = 30;

    void observe(Classroom* classroom) {
        m_classroom = fnd::Weak<Classroom>(classroom);
        classroom->addObserverForKeyPathOptionsContext(this, "members",
                                                       NSKeyValueObservingOptionInitial, nullptr);
    }
    ~MemberRowsView() override {
        if (auto classroom = m_classroom.lock())
            classroom->removeObserverForKeyPath(this, "members");
    }
    void observeValueForKeyPathOfObjectChangeContext(const std::string&, NSObject*,
                                                     const NSKeyValueChange&, void*) override {
        const auto rows = subviews();
        for (const auto& row : rows) row->removeFromSuperview();
        auto classroom = m_classroom.lock();
        if (!classroom) return;
        CGFloat y = 0;
        for (const auto& member : classroom->members()) {
            auto row = fnd::make<UILabel>();
            row->initWithFrame({{8, y}, {bounds().size.width - 16, kRowHeight}});
            row->setAccessibilityIdentifier("member-row");
            row->setText(member->defaultName());
            row->setFont(UIFont::systemFontOfSize(15));
            addSubview(row.get());
            y += kRowHeight;
        }
    }

private:
    fnd::Weak<Classroom> m_classroom;  // the class may end before the view goes
};

TEST_F(ClassroomUITest, ThreeStudentsJoinAndAViewOfTheMembersShowsThreeRows) {
    startClass(3);
    auto rows = fnd::make<MemberRowsView>();
    rows->initWithFrame({{20, 20}, {240, 100}});
    rows->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.93, 0.95, 1, 1));
    window()->addSubview(rows.get());
    rows->observe(&classroom());

    ASSERT_TRUE(waitForMembers(3));
    ASSERT_TRUE(logInStudents(3));
    const auto shown = findAll<UILabel>(rows.get());
    ASSERT_EQ(shown.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(shown[k]->text(), live().studentName(k));
        EXPECT_EQ(frameInWindow(shown[k]).origin.y, 20 + MemberRowsView::kRowHeight * k);
        EXPECT_TRUE(isVisible(shown[k]));
    }
    expectSnapshot("live-class-member-rows", rows.get());

    ASSERT_TRUE(sendThumbnail(1));
    EXPECT_FALSE(member(0)->thumbImage()) << "only the student who sent one";

    classroom().startRegisterMembersParam({}, classroom().registerParam());
    ASSERT_TRUE(answerRollCall(2, "Carol", "S-03"));
    ASSERT_TRUE(member(2)->registerInfo());
    EXPECT_EQ(member(2)->registerInfo()->userName(), "Carol");
    EXPECT_EQ(member(2)->registerInfo()->studentId(), "S-03");
    EXPECT_FALSE(member(0)->bRegistered());
}

TEST_F(ClassroomUITest, TwoClassesInTurnLeaveNoThreadOrNamespaceBehind) {
    std::vector<size_t> threadsAfter;
    for (const char* className : {"7A", "7B"}) {
        startClass(1, className);
        ASSERT_TRUE(logInStudents(1)) << className;
        EXPECT_EQ(classroom().members().size(), 1u) << className;
        stopClass();  // fails the test when a thread stays in the class's namespaces
        threadsAfter.push_back(
            std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
    }
    EXPECT_EQ(threadsAfter[0], threadsAfter[1]) << "the second class left threads behind";
}

TEST(ClassroomUIFixture, ThreadsOfAnotherNamespaceAreFound) {
    // What stopClass relies on: a thread in another namespace than the caller's is seen.
    ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "use tools/netns";
    std::vector<int> seen;
    std::thread elsewhere([&] {
        ASSERT_EQ(unshare(CLONE_NEWNET), 0);
        seen = classroom_ui::threadsInOtherNamespaces();
    });
    elsewhere.join();
    EXPECT_NE(std::find(seen.begin(), seen.end(), getpid()), seen.end())
        << "the main thread, seen from the moved one";
}

}  // namespace
