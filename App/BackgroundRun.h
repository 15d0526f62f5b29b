// BackgroundRun: keeps the application, its sockets and its class session alive while the
// teacher works in other applications, by looping a silent sound in the playback category.
// One shared instance made under a lock and kept until the process ends; main thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Object.h"

class AVAudioPlayer;

class BackgroundRun : public NSObject {
public:
    // What a recording was started with. The layer has no recorder, so the start is kept as
    // this record: nothing in the application starts one.
    struct Recording {
        int channels = 0;
        double sampleRate = 0;
        std::string path;
    };

    static BackgroundRun* ShareInstance();

    // Starts the keep-alive (playSilentMusic).
    void setBackgroundMode();
    // Loops "SilenceMusic.m4a" forever; a second call, or a missing sound, changes nothing.
    void playSilentMusic();
    void startAudioRecorder();
    // `name` in the user's documents folder.
    static std::string inDocumentsDirectory(const std::string& name);

    AVAudioPlayer* audioPlayer() const { return m_audioPlayer.get(); }
    const std::optional<Recording>& audioRecorder() const { return m_audioRecorder; }

private:
    fnd::Ref<AVAudioPlayer> m_audioPlayer;
    std::optional<Recording> m_audioRecorder;
};
