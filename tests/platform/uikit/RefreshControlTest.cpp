// Pull-to-refresh: a pull past 60 pt from the top starts refreshing once; a short pull or a
// pull while refreshing does nothing; the footer works from the bottom; a list shorter than
// its view can be pulled both ways.
#include "Platform/UIKit/Containers/RefreshControl.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

class RefreshControlTest : public UITestCase {};

TEST_F(RefreshControlTest, PullPastTheThresholdRefreshesOnce) {
    auto sv = fnd::make<UIScrollView>();
    sv->initWithFrame({{0, 0}, {400, 400}});
    sv->setContentSize({400, 1000});
    window()->addSubview(sv.get());
    runUntilIdle();
    int header = 0, footer = 0;
    auto rc = uik::RefreshControl::addHeaderWithAction(sv.get(), [&] { ++header; });
    rc->addFooterWithAction([&] { ++footer; });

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
    auto sv = fnd::make<UIScrollView>();
    sv->initWithFrame({{0, 0}, {400, 400}});
    sv->setContentSize({400, 100});
    window()->addSubview(sv.get());
    runUntilIdle();
    int header = 0, footer = 0;
    auto rc = uik::RefreshControl::addHeaderWithAction(sv.get(), [&] { ++header; });
    rc->addFooterWithAction([&] { ++footer; });
    EXPECT_TRUE(sv->alwaysBounceVertical());

    drag({200, 100}, {200, 200});
    EXPECT_EQ(header, 1);
    drag({200, 300}, {200, 200});
    EXPECT_EQ(footer, 1);
}

}  // namespace
