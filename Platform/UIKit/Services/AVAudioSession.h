// AVAudioSession: the process's audio session as far as the console sets it: the category with
// its options and the active flag. Nothing is routed by it: desktop audio needs no session, so
// the values are kept for whoever asks (the keep-alive's tests). Main thread only.
#pragma once

#include <string>

#include "Platform/Foundation/Error.h"

inline constexpr const char* AVAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
inline constexpr const char* AVAudioSessionCategoryPlayAndRecord =
    "AVAudioSessionCategoryPlayAndRecord";
inline constexpr const char* AVAudioSessionCategorySoloAmbient =
    "AVAudioSessionCategorySoloAmbient";

enum AVAudioSessionCategoryOptions : unsigned {
    AVAudioSessionCategoryOptionMixWithOthers = 1,
    AVAudioSessionCategoryOptionDuckOthers = 2,
};

class AVAudioSession : public NSObject {
public:
    static AVAudioSession* sharedInstance();

    bool setCategoryError(const std::string& category, fnd::Ref<NSError>* error);
    bool setCategoryWithOptionsError(const std::string& category, unsigned options,
                                     fnd::Ref<NSError>* error);
    bool setActiveError(bool active, fnd::Ref<NSError>* error);

    const std::string& category() const { return m_category; }
    unsigned categoryOptions() const { return m_options; }
    bool isActive() const { return m_active; }
    // Tests: the session as the process starts it.
    void resetForTesting();

private:
    std::string m_category = AVAudioSessionCategorySoloAmbient;
    unsigned m_options = 0;
    bool m_active = false;
};
