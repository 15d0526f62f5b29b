// The progress overlay and the manual's web view: links to the web go to the opener, relative
// links load the next page.
#include <filesystem>
#include <fstream>

#include "Platform/UIKit/App/ExternalOpener.h"
#include "Platform/UIKit/Controls/UIWebView.h"
#include "Platform/UIKit/Extras/ProgressHUD.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

namespace fs = std::filesystem;
using uik::test::UITestCase;

class ProgressAndManualTest : public UITestCase {};

TEST_F(ProgressAndManualTest, HudCentresSwallowsTouchesAndHidesOnce) {
    auto host = fnd::make<UIView>();
    host->initWithFrame({{100, 100}, {400, 300}});
    window()->addSubview(host.get());
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setFrame({{0, 0}, {400, 300}});
    int taps = 0;
    button->addActionForControlEvents([&](UIControl*) { ++taps; }, UIControlEventTouchUpInside);
    host->addSubview(button.get());
    EXPECT_FALSE(uik::ProgressHUD::hideHUDForViewAnimated(host.get(), true));
    auto hud = uik::ProgressHUD::showHUDAddedToViewAnimated(host.get(), true);
    hud->setLabelText("Uploading");
    runUntilIdle();
    EXPECT_EQ(frameInWindow(hud->box()), CGRectMake(250, 200, 100, 100));
    snapshot("hud", host.get());
    tap(button.get());
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(uik::ProgressHUD::hideHUDForViewAnimated(host.get(), true));
    EXPECT_FALSE(uik::ProgressHUD::hideHUDForViewAnimated(host.get(), true));
    runUntilIdle();
    tap(button.get());
    EXPECT_EQ(taps, 1);
}

class LoadRecorder : public NSObject, public UIWebViewDelegate {
public:
    int loads = 0;
    void webViewDidFinishLoad(UIWebView*) override { ++loads; }
};

TEST_F(ProgressAndManualTest, ManualLinksOpenTheWebOrTheNextPage) {
    const fs::path dir = fs::temp_directory_path() / ("manual-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "next.html") << "<h1>Second page</h1>";
    uik::ExternalOpener::shared().setRecording(true);
    uik::ExternalOpener::shared().clearRecorded();
    auto web = fnd::make<UIWebView>();
    web->initWithFrame({{0, 0}, {600, 400}});
    auto rec = fnd::make<LoadRecorder>();
    web->setDelegate(rec.get());
    window()->addSubview(web.get());
    web->loadHTMLStringBaseURL(
        "<p style='font-size:40px'><a href='https://example.org/help'>WEBLINK</a></p>"
        "<p style='font-size:40px'><a href='next.html'>NEXTPAGE</a></p>",
        dir.string());
    runUntilIdle();
    EXPECT_EQ(rec->loads, 1);
    EXPECT_GT(web->contentSize().height, 80);
    EXPECT_EQ(web->linkAtPoint({20, 35}), "https://example.org/help");
    snapshot("manual-page", web.get());
    tapAt({20, 35});
    EXPECT_EQ(uik::ExternalOpener::shared().openedURLs(),
              (std::vector<std::string>{"https://example.org/help"}));
    const CGPoint next{20, web->contentSize().height - 30};
    ASSERT_EQ(web->linkAtPoint(next), "next.html");
    tapAt(next);
    EXPECT_EQ(rec->loads, 2);
    EXPECT_EQ(web->linkAtPoint({20, 35}), "");
    fs::remove_all(dir);
}

}  // namespace
