// The video player's stage: the movie's first picture, aspect fit under the play button, for a
// file URL or a plain path; nothing but the dark stage when there is no local picture.
#include <string>
#include <vector>

#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Services/AVPlayerViewController.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

const std::string kMovieFolder =
    std::string(CLASSROOM_SOURCE_DIR) + "/tests/platform/uikit/seeds/asset/";

class VideoPlayerTest : public UITestCase {
protected:
    fnd::Ref<AVPlayerViewController> show(const std::string& url) {
        auto player = fnd::make<AVPlayerViewController>();
        player->init();
        player->setPlayer(AVPlayer::playerWithURL(url));
        uik::setRootViewController(window(), player.get());
        runUntilIdle();
        return player;
    }
};

TEST_F(VideoPlayerTest, TheStageShowsTheMoviesFirstPictureUnderThePlayButton) {
    const struct {
        const char* what;
        std::string url;
        bool still;
    } rows[] = {
        {"a file URL", NSURL::fileURLWithPath(kMovieFolder + "movie.mp4")->absoluteString(), true},
        {"a plain path", kMovieFolder + "movie.mp4", true},
        {"a truncated movie",
         NSURL::fileURLWithPath(kMovieFolder + "truncated.mp4")->absoluteString(), false},
        {"a sound", NSURL::fileURLWithPath(kMovieFolder + "sound.m4a")->absoluteString(), false},
        {"a remote URL", "https://example.invalid/clip.mp4", false},
        {"no URL", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const fnd::Ref<AVPlayerViewController> player = show(row.url);
        UIView* stage = player->view();
        ASSERT_TRUE(stage->backgroundColor());
        EXPECT_TRUE(stage->backgroundColor()->isEqual(UIColor::blackColor().get()));
        ASSERT_EQ(player->stillView() != nullptr, row.still);
        ASSERT_FALSE(stage->subviews().empty());
        EXPECT_TRUE(dynamic_cast<UIButton*>(stage->subviews().back().get()))
            << "the play button stays on top";
        if (!row.still) continue;
        UIImageView* still = player->stillView();
        EXPECT_EQ(still->superview(), stage);
        EXPECT_EQ(still->frame(), stage->bounds());
        EXPECT_EQ(still->contentMode(), UIViewContentModeScaleAspectFit);
        ASSERT_TRUE(still->image());
        EXPECT_GT(still->image()->size().width, 0);
    }
}

TEST_F(VideoPlayerTest, TheFirstPictureLooksRightOnTheDarkStage) {
    show(NSURL::fileURLWithPath(kMovieFolder + "movie.mp4")->absoluteString());
    expectSnapshot("video-player-first-frame");
}

}  // namespace
