#include "Platform/UIKit/Text/KeyboardManager.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Text/UITextInput.h"

const char* const UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
const char* const UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
const char* const UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
const char* const UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
const char* const UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
const char* const UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
const char* const UIKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

namespace uik {

namespace {
// The platform's keyboard slide: duration and its private curve number.
constexpr double kSlideSeconds = 0.25;
constexpr int kSlideCurve = 7;
// Keyboard heights of the landscape tablet and the phone.
constexpr CGFloat kTabletHeight = 352;
constexpr CGFloat kPhoneHeight = 216;

bool g_simulated = true;  // main thread only

bool textInputIsFirstResponder() {
    return dynamic_cast<UITextInput*>(UIResponder::currentFirstResponder()) != nullptr;
}
}  // namespace

void setSimulatedKeyboard(bool on) { g_simulated = on; }
bool isSimulatedKeyboard() { return g_simulated; }

KeyboardManager& KeyboardManager::sharedManager() {
    static auto* manager = new KeyboardManager;  // never destroyed
    return *manager;
}

CGRect KeyboardManager::keyboardFrame() const {
    const CGRect screen = UIScreen::mainScreen()->bounds();
    const CGFloat h = UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPhone
                          ? kPhoneHeight
                          : kTabletHeight;
    return CGRectMake(0, screen.size.height - h, screen.size.width, h);
}

CGRect KeyboardManager::offscreenFrame() const {
    const CGRect up = keyboardFrame();
    return CGRectOffset(up, 0, up.size.height);
}

void KeyboardManager::post(const char* name, CGRect begin, CGRect end) {
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        name, nullptr,
        {{UIKeyboardFrameBeginUserInfoKey, fnd::Value(begin)},
         {UIKeyboardFrameEndUserInfoKey, fnd::Value(end)},
         {UIKeyboardAnimationDurationUserInfoKey, fnd::Value(kSlideSeconds)},
         {UIKeyboardAnimationCurveUserInfoKey, fnd::Value(kSlideCurve)}});
}

void KeyboardManager::inputBecameFirstResponder() {
    if (!g_simulated || isKeyboardVisible()) {
        ++m_generation;  // a pending hide check is void: an input has the focus
        return;
    }
    show();
}

void KeyboardManager::inputResigned() {
    if (!g_simulated || !isKeyboardVisible()) return;
    const unsigned generation = m_generation;
    DispatchQueue::main().async([this, generation] {
        if (generation == m_generation && !textInputIsFirstResponder()) hide();
    });
}

void KeyboardManager::show() {
    const unsigned generation = ++m_generation;
    m_state = State::Showing;
    post(UIKeyboardWillShowNotification, offscreenFrame(), keyboardFrame());
    DispatchQueue::main().asyncAfter(kSlideSeconds, [this, generation] {
        if (generation != m_generation) return;
        m_state = State::Shown;
        post(UIKeyboardDidShowNotification, offscreenFrame(), keyboardFrame());
    });
}

void KeyboardManager::hide() {
    const unsigned generation = ++m_generation;
    m_state = State::Hiding;
    post(UIKeyboardWillHideNotification, keyboardFrame(), offscreenFrame());
    DispatchQueue::main().asyncAfter(kSlideSeconds, [this, generation] {
        if (generation != m_generation) return;
        m_state = State::Hidden;
        post(UIKeyboardDidHideNotification, keyboardFrame(), offscreenFrame());
    });
}

void KeyboardManager::touchDown(UIWindow* window, CGPoint p) {
    if (!m_enable || !m_resignOnTouchOutside || !window) return;
    auto* first = dynamic_cast<UIView*>(UIResponder::currentFirstResponder());
    if (!first || !dynamic_cast<UITextInput*>(first)) return;
    UIView* hit = window->hitTestWithEvent(p, nullptr);
    if (hit && hit->isDescendantOfView(first)) return;
    first->resignFirstResponder();
}

void KeyboardManager::reset() {
    ++m_generation;
    m_state = State::Hidden;
}

}  // namespace uik
