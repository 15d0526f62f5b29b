#include "Platform/UIKit/Services/AVAudioSession.h"

AVAudioSession* AVAudioSession::sharedInstance() {
    static AVAudioSession* session = new AVAudioSession();  // kept until the process ends
    return session;
}

bool AVAudioSession::setCategoryError(const std::string& category, fnd::Ref<NSError>* error) {
    return setCategoryWithOptionsError(category, 0, error);
}

bool AVAudioSession::setCategoryWithOptionsError(const std::string& category, unsigned options,
                                                 fnd::Ref<NSError>* error) {
    if (error) *error = nullptr;
    m_category = category;
    m_options = options;
    return true;
}

bool AVAudioSession::setActiveError(bool active, fnd::Ref<NSError>* error) {
    if (error) *error = nullptr;
    m_active = active;
    return true;
}

void AVAudioSession::resetForTesting() {
    m_category = AVAudioSessionCategorySoloAmbient;
    m_options = 0;
    m_active = false;
}
