// The whiteboard screen's facade: one view made on the first request, the address and the
// teacher's name passed on to it, nothing passed before it exists.
#include <gtest/gtest.h>

#include "View/Whiteboard/WBFrameServer.h"
#include "tests/Whiteboard/OverlayHostTest.h"

namespace {

using FrameServerTest = wbtest::OverlayHostTest;

TEST_F(FrameServerTest, HandsOutOneViewAndPassesTheAddressAndNameOn) {
    auto server = fnd::make<WBFrameServer>();
    // Before the view exists both change nothing.
    server->setLocalInterface(0x0A000001);
    server->setTeacherName("Early");

    WBTeacherFrameView* view = server->getWhiteboardViewWidthFrame(CGRectMake(0, 0, 900, 640));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->frame(), CGRectMake(0, 0, 900, 640));
    EXPECT_EQ(view->localInterface(), 0u);
    EXPECT_EQ(view->teacherName(), "");
    EXPECT_EQ(view->boardPage()->frame(), CGRectMake(0, 0, 900, 640));

    EXPECT_EQ(server->getWhiteboardViewWidthFrame(CGRectMake(10, 10, 300, 200)), view);
    EXPECT_EQ(view->frame(), CGRectMake(0, 0, 900, 640));

    server->setLocalInterface(0x0A000002);
    server->setTeacherName("Ms Lovelace");
    EXPECT_EQ(view->localInterface(), 0x0A000002u);
    EXPECT_EQ(view->teacherName(), "Ms Lovelace");
}

}  // namespace
