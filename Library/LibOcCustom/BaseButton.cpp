#include "Library/LibOcCustom/BaseButton.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/Services/AVAudioPlayer.h"

namespace {
constexpr NSInteger kRepeats = 1;  // the click is heard twice
constexpr float kVolume = 0.5f;
}  // namespace

fnd::Ref<BaseButton> BaseButton::button() {
    auto b = fnd::make<BaseButton>();
    b->initWithFrame(CGRectZero);
    b->setOpaque(false);
    return b;
}

BaseButton::~BaseButton() = default;

void BaseButton::setVoiceEnable(bool enable) {
    if (enable == m_bHasVoice) return;
    m_bHasVoice = enable;
    if (enable) {
        addTargetActionForControlEvents(this, &BaseButton::playVoice, UIControlEventTouchUpInside);
    } else {
        removeTargetActionForControlEvents(this, &BaseButton::playVoice,
                                           UIControlEventTouchUpInside);
    }
}

void BaseButton::setVoiceFile(const std::string& path) {
    if (NSFileManager::defaultManager().fileExistsAtPath(path)) m_voiceFilePath = path;
}

void BaseButton::playVoice() {
    if (!m_voiceFilePath) {
        m_voiceFilePath = NSBundle::mainBundle()->pathForResourceOfType("defaultSound", "mp3");
        if (!m_voiceFilePath) return;
    }
    if (!m_player) {
        auto player = fnd::make<AVAudioPlayer>();
        if (!player->initWithContentsOfURLError(*m_voiceFilePath, nullptr)) return;
        player->prepareToPlay();
        player->setNumberOfLoops(kRepeats);
        player->setVolume(kVolume);
        m_player = player;
    }
    if (m_player->isPlaying()) {
        m_player->stop();
    } else {
        m_player->play();
    }
}
