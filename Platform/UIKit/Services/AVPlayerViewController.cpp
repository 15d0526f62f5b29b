#include "Platform/UIKit/Services/AVPlayerViewController.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/App/ExternalOpener.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Services/VideoStill.h"

namespace {
constexpr CGSize kPlayButton{120, 44};
constexpr CGFloat kPlayButtonShade = 0.6;
constexpr CGFloat kPlayButtonCorner = 8;
}  // namespace

fnd::Ref<AVPlayer> AVPlayer::playerWithURL(const std::string& url) {
    auto p = fnd::make<AVPlayer>();
    p->m_url = url;
    return p;
}

void AVPlayer::play() {
    m_playing = true;
    ++m_plays;
}

void AVPlayerViewController::viewDidLoad() {
    view()->setBackgroundColor(UIColor::blackColor());
    showFirstFrame();
    if (!m_showsControls) return;
    auto play = UIButton::buttonWithType(UIButtonTypeSystem);
    const CGRect b = view()->bounds();
    play->setFrame(
        {{(b.size.width - kPlayButton.width) / 2, (b.size.height - kPlayButton.height) / 2},
         kPlayButton});
    play->setAutoresizingMask(
        UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
        UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    play->setTitleForState("▶ Play", UIControlStateNormal);
    // Readable over any picture.
    play->setTitleColorForState(UIColor::whiteColor(), UIControlStateNormal);
    play->setBackgroundColor(UIColor::colorWithWhiteAlpha(0, kPlayButtonShade));
    play->layer()->setCornerRadius(kPlayButtonCorner);
    play->addActionForControlEvents(
        [weak = fnd::Weak<AVPlayerViewController>(this)](UIControl*) {
            auto me = weak.lock();
            if (!me || !me->m_player) return;
            me->m_player->play();
            uik::ExternalOpener::shared().open(me->m_player->url());
        },
        UIControlEventTouchUpInside);
    view()->addSubview(play.get());
}

// The player's URL is a file URL or a plain path; anything else has no local picture.
void AVPlayerViewController::showFirstFrame() {
    if (!m_player || m_player->url().empty()) return;
    const fnd::Ref<NSURL> url = NSURL::URLWithString(m_player->url());
    std::string path = m_player->url();
    if (url && url->isFileURL())
        path = url->path();
    else if (path.front() != '/')
        return;
    fnd::Ref<UIImage> still = uik::videoFirstFrame(path);
    if (!still) return;
    m_stillView = fnd::make<UIImageView>();
    m_stillView->initWithImage(std::move(still));
    m_stillView->setFrame(view()->bounds());
    m_stillView->setContentMode(UIViewContentModeScaleAspectFit);
    m_stillView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                     UIViewAutoresizingFlexibleHeight);
    view()->addSubview(m_stillView.get());
}
