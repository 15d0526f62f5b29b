#include "Platform/UIKit/Services/AVPlayerViewController.h"

#include "Platform/UIKit/App/ExternalOpener.h"
#include "Platform/UIKit/Controls/UIButton.h"

namespace {
constexpr CGSize kPlayButton{120, 44};
}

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
