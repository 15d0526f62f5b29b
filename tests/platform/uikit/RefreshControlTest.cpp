// Pull-to-refresh: a pull past 60 pt from the top starts refreshing once; a short pull or a
// pull while refreshing does nothing; the footer works from the bottom; a list shorter than
// its view can be pulled both ways.
#include "Platform/UIKit/Containers/RefreshControl.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

class RefreshControlTest : public UITestCase {
protected:
    // A 400 pt square scroll view in the window over content that tall, with a header and a
    // footer that count their refreshes.
    void showPullable(CGFloat contentHeight) {
        sv = fnd::make<UIScrollView>();
        sv->initWithFrame({{0, 0}, {400, 400}});
        sv->setContentSize({400, contentHeight});
        window()->addSubview(sv.get());
        runUntilIdle();
        rc = uik::RefreshControl::addHeaderWithAction(sv.get(), [this] { ++header; });
        rc->addFooterWithAction([this] { ++footer; });
    }

    // Released before the window goes, as the test's own locals were.
    void TearDown() override {
        rc.reset();
        sv.reset();
        UITestCase::TearDown();
    }

    fnd::Ref<UIScrollView> sv;
    fnd::Ref<uik::RefreshControl> rc;
    int header = 0;
    int footer = 0;
};

TEST_F(RefreshControlTest, PullPastTheThresholdRefreshesOnce) {
    showPullable(1000);

    drag({200, 100}, {200, 140});  // 40 pt: too short
    EXPECT_EQ(header, 0);
    drag({200, 100}, {200, 200});
    EXPECT_EQ(header, 1);
    EXPECT_TRUE(rc->isHeaderRefreshing());
    drag({200, 100}, {200, 200});
    EXPECT_EQ(header, 1);
    rc->headerEndRefreshing();
    drag({200, 100}, {200, 200});
    EXPECT_EQ(header, 2);

    sv->setContentOffset({0, 600});
    runUntilIdle();
    drag({200, 300}, {200, 200});
    EXPECT_EQ(footer, 1);
    rc->setFooterHidden(true);
    rc->footerEndRefreshing();
    drag({200, 300}, {200, 200});
    EXPECT_EQ(footer, 1);
}

TEST_F(RefreshControlTest, ShortListCanBePulledBothWays) {
    showPullable(100);
    EXPECT_TRUE(sv->alwaysBounceVertical());

    drag({200, 100}, {200, 200});
    EXPECT_EQ(header, 1);
    drag({200, 300}, {200, 200});
    EXPECT_EQ(footer, 1);
}

}  // namespace
