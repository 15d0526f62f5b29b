// EventMessageView: the one shared way screens tell the teacher something in passing: a
// corner toast (kind 1) with the application's name over the message, a centred toast
// (kind 2), or an alert with an OK button (kind 3). A new message replaces the one shown;
// whatever is shown goes away by itself after 10 seconds. A toast and the alert each keep
// their own timer, so neither outlives the other's. Toasts are passive: touches pass through
// them to the controls under them, and a corner toast takes a corner where it covers no enabled
// control, text one types into or list cell a tap selects (else a place along the window's foot
// or top); a screen may name an area where corner toasts cover no control. A corner toast slides
// in from the nearer edge and out again, unless that way crosses a control: then it fades in and
// out where it rests. The toasts live in the view of the key window's top controller (the root,
// or what is presented over it), looked up at each show. A resized window keeps a toast in its
// place. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibOcCustom/UIVerticallyAlignedLabel.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/UIKit/Controllers/UIAlertView.h"

enum EventMessageType : int32_t {
    EventMessageCornerToast = 1,
    EventMessageCentredToast = 2,
    EventMessageAlert = 3,
};

class EventMessageView : public UIView, public UIAlertViewDelegate {
public:
    static constexpr double kSlideSeconds = 0.5;
    static constexpr double kShownSeconds = 10;
    static constexpr double kPlaceCheckSeconds = 0.25;

    static EventMessageView* shareInstance();
    EventMessageView* init();

    void showMessageWithType(const std::string& message, int32_t type);
    // Kind 3 carries the title over the message; kind 1 drops it; kind 2 shows nothing.
    void showMessageTitleWithType(const std::string& message, const std::string& title,
                                  int32_t type);
    void dismissWithAnimation(bool animated);

    // The steps a caller may also take itself: prepare a box, then show it.
    void setMessage(const std::string& message);
    void setMidViewMessage(const std::string& message);
    void showWithType(int32_t type);
    // Where corner toasts cover no control, in window coordinates, asked at each toast: they
    // sit at its foot, wrapped to its width. None (or no area): the window's bottom-right
    // corner.
    void setCornerArea(std::function<std::optional<CGRect>()> area) {
        m_cornerArea = std::move(area);
    }

    void alertViewClickedButtonAtIndex(UIAlertView* alert, NSInteger index) override;
    // A corner toast moved by its host's resize takes its corner again.
    void setFrame(CGRect frame) override;

    UIVerticallyAlignedLabel* messageView() const { return m_messageView.get(); }
    // The last corner toast's message, without the application's name.
    const std::string& message() const { return m_message; }
    UIAlertView* alertView() const { return m_alertView.get(); }
    bool isShown() const { return m_bIsShow; }
    int32_t type() const { return m_eType; }

private:
    void sizeToText(const std::string& text, NSTextAlignment alignment, CGFloat maxWidth);
    // The corner toast's place in the host: x, the resting y and the y it slides in from, and
    // whether the area ends at the host's right edge.
    struct CornerPlace {
        CGFloat x, y, outY;
        bool fromTop;  // a top bar's toast slides in from the window's top edge
        bool followsRightEdge;
    };
    CornerPlace cornerPlace(UIView* host) const;
    std::vector<CGFloat> placesAlong(UIView* host, CGFloat top) const;
    void placeAt(CGRect frame);  // our own move, not a host's resize
    void placeAgain();
    void windowDidLayout(NSNotification*);
    void checkPlace(NSTimer*);
    std::optional<CGRect> cornerAreaIn(UIView* host) const;
    void showAlert(const std::string& title, const std::string& message);
    void startTimer(fnd::Ref<NSTimer>& timer, void (EventMessageView::*fire)(NSTimer*));
    static void stopTimer(fnd::Ref<NSTimer>& timer);
    void createTimer();
    void releaseTimer();
    void dismissAuto(NSTimer*);
    void createAlertTimer();
    void releaseAlertTimer();
    void dismissAlertAuto(NSTimer*);
    void dismissToast(bool animated);
    static UIView* host();

    fnd::Ref<UIVerticallyAlignedLabel> m_messageView;
    fnd::Ref<NSTimer> m_timer;       // the toast's
    fnd::Ref<NSTimer> m_placeTimer;  // its place looked at again while it rests
    fnd::Ref<NSTimer> m_alertTimer;
    bool m_bIsShow = false;
    std::string m_appName;
    std::string m_message;
    fnd::Ref<UIAlertView> m_alertView;
    int32_t m_eType = 0;
    int32_t m_toastType = 0;       // the kind of the last toast, which an alert leaves alone
    bool m_slidesFromTop = false;  // the corner toast's way in, and so its way out
    bool m_placing = false;        // inside placeAt
    bool m_sliding = false;        // on its way in
    std::function<std::optional<CGRect>()> m_cornerArea;
};
