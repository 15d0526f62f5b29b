#include "App/BackgroundRun.h"

#include <mutex>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/Services/AVAudioPlayer.h"
#include "Platform/UIKit/Services/AVAudioSession.h"

namespace {

// Errors of the session are ignored: the keep-alive is a best effort.
void enterCategory(const char* category) {
    AVAudioSession* session = AVAudioSession::sharedInstance();
    session->setActiveError(true, nullptr);
    session->setCategoryWithOptionsError(category, AVAudioSessionCategoryOptionDuckOthers, nullptr);
}

}  // namespace

BackgroundRun* BackgroundRun::ShareInstance() {
    static std::mutex lock;
    static BackgroundRun* shared = nullptr;
    std::lock_guard<std::mutex> hold(lock);
    if (!shared) {
        shared = new BackgroundRun();
        shared->retain();  // kept until the process ends
    }
    return shared;
}

void BackgroundRun::setBackgroundMode() { playSilentMusic(); }

void BackgroundRun::playSilentMusic() {
    if (m_audioPlayer) return;
    enterCategory(AVAudioSessionCategoryPlayback);
    const auto path = NSBundle::mainBundle()->pathForResourceOfType("SilenceMusic", "m4a");
    if (!path) return;
    auto player = fnd::make<AVAudioPlayer>();
    if (!player->initWithContentsOfURLError(*path, nullptr)) return;
    m_audioPlayer = player;
    m_audioPlayer->prepareToPlay();
    m_audioPlayer->setVolume(1.0f);
    m_audioPlayer->setNumberOfLoops(-1);
    m_audioPlayer->play();
}

void BackgroundRun::startAudioRecorder() {
    if (m_audioRecorder) return;
    enterCategory(AVAudioSessionCategoryPlayAndRecord);
    m_audioRecorder = Recording{2, 44100.0, inDocumentsDirectory("audio.caf")};
}

std::string BackgroundRun::inDocumentsDirectory(const std::string& name) {
    return fnd::stringByAppendingPathComponent(fnd::AppPaths::documents(), name);
}
