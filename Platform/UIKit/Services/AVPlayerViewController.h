// The video player stand-in: AVPlayer records play and pause; AVPlayerViewController shows a
// dark stage with the movie's first picture (aspect fit; none when it cannot be decoded) and a
// play button over it that hands the movie to the external opener. Main thread only.
#pragma once

#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Controls/UIImageView.h"

class AVPlayer : public NSObject {
public:
    static fnd::Ref<AVPlayer> playerWithURL(const std::string& url);
    const std::string& url() const { return m_url; }
    void play();
    void pause() { m_playing = false; }
    bool isPlaying() const { return m_playing; }
    // How often play() was asked for.
    int playCount() const { return m_plays; }

private:
    std::string m_url;
    bool m_playing = false;
    int m_plays = 0;
};

class AVPlayerViewController : public UIViewController {
public:
    AVPlayer* player() const { return m_player.get(); }
    void setPlayer(fnd::Ref<AVPlayer> p) { m_player = std::move(p); }
    bool showsPlaybackControls() const { return m_showsControls; }
    void setShowsPlaybackControls(bool s) { m_showsControls = s; }
    void viewDidLoad() override;
    // The first picture on the stage, once the view is loaded; nullptr without one.
    UIImageView* stillView() const { return m_stillView.get(); }

private:
    void showFirstFrame();

    fnd::Ref<AVPlayer> m_player;
    fnd::Ref<UIImageView> m_stillView;
    bool m_showsControls = true;
};
