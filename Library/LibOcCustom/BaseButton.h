// BaseButton: a button that can play a click sound on each tap (off unless a caller switches
// it on). The player is made on the first tap that plays and kept. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "Platform/UIKit/Controls/UIButton.h"

class AVAudioPlayer;

class BaseButton : public UIButton {
public:
    // A button of the custom type.
    static fnd::Ref<BaseButton> button();
    ~BaseButton() override;

    bool hasVoice() const { return m_bHasVoice; }
    void setVoiceEnable(bool enable);
    // Keeps the previous choice when no file exists at `path`.
    void setVoiceFile(const std::string& path);
    const std::optional<std::string>& voiceFile() const { return m_voiceFilePath; }
    // Starts the sound, or stops it when it is still playing.
    void playVoice();
    AVAudioPlayer* player() const { return m_player.get(); }

private:
    bool m_bHasVoice = false;
    std::optional<std::string> m_voiceFilePath;
    fnd::Ref<AVAudioPlayer> m_player;
};
