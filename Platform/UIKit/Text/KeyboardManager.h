// The simulated on-screen keyboard and the keyboard-manager service. There is no real
// on-screen keyboard, so a virtual one posts the platform's keyboard notifications when a
// text input becomes first responder (will-show, did-show 0.25 s later) and when the last one
// resigns (will-hide, did-hide); moving the focus between inputs posts nothing. With
// shouldResignOnTouchOutside, a touch-down outside the first responder resigns it before the
// touch is delivered. A leaked singleton; main thread only.
#pragma once

#include "Platform/Foundation/Geometry.h"

class UIWindow;

extern const char* const UIKeyboardWillShowNotification;
extern const char* const UIKeyboardDidShowNotification;
extern const char* const UIKeyboardWillHideNotification;
extern const char* const UIKeyboardDidHideNotification;
extern const char* const UIKeyboardFrameBeginUserInfoKey;         // CGRect, screen coordinates
extern const char* const UIKeyboardFrameEndUserInfoKey;           // CGRect, screen coordinates
extern const char* const UIKeyboardAnimationDurationUserInfoKey;  // 0.25
extern const char* const UIKeyboardAnimationCurveUserInfoKey;     // 7

namespace uik {

// Off: no keyboard notifications at all.
void setSimulatedKeyboard(bool on);
bool isSimulatedKeyboard();

class KeyboardManager {
public:
    static KeyboardManager& sharedManager();

    bool enable() const { return m_enable; }
    void setEnable(bool e) { m_enable = e; }
    bool shouldResignOnTouchOutside() const { return m_resignOnTouchOutside; }
    void setShouldResignOnTouchOutside(bool r) { m_resignOnTouchOutside = r; }

    bool isKeyboardVisible() const { return m_state == State::Showing || m_state == State::Shown; }
    // The keyboard's frame on screen while it is up (352 pt high on a tablet, 216 on a phone).
    CGRect keyboardFrame() const;

    // From the text inputs.
    void inputBecameFirstResponder();
    void inputResigned();  // hides at the end of the turn unless another input took over
    // From the touch dispatcher, before a touch-down at `p` (window coordinates) is delivered.
    void touchDown(UIWindow* window, CGPoint p);
    // Test fixtures: keyboard down, nothing pending.
    void reset();

private:
    enum class State { Hidden, Showing, Shown, Hiding };
    void show();
    void hide();
    void post(const char* name, CGRect begin, CGRect end);
    CGRect offscreenFrame() const;

    State m_state = State::Hidden;
    unsigned m_generation = 0;  // bumped to drop pending did-show / did-hide / hide checks
    bool m_enable = true, m_resignOnTouchOutside = false;
};

}  // namespace uik
