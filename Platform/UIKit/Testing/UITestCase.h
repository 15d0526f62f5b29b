// Test fixture for views: a QApplication made once per binary, the Graphics fixture's
// virtual clock, temporary user folders and diag capture, the build's assembled bundle, the
// application's recorders (opener, notifications, badge, background tasks, sounds on a null
// output), and a fresh 1024×768 key window per test. Input goes
// through the real touch dispatcher; Qt's event loop never runs: runUntilIdle pumps turns and
// Qt's posted events (layout, paint, deferred deletes) until quiet. Main thread only.
#pragma once

#include "Platform/Graphics/testing/GraphicsTest.h"
#include "Platform/UIKit/Testing/TouchScript.h"
#include "Platform/UIKit/UIKit.h"

#include <functional>
#include <string>
#include <vector>

class QEvent;

namespace uik::test {

class UITestCase : public gfx::test::GraphicsTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    UIWindow* window() const { return m_window.get(); }
    void runUntilIdle();
    void advance(double seconds);
    // The desktop resizes the window, as a window manager does (never below the window's
    // minimum size); the screen follows. The next test starts at the screen size again.
    void resizeWindow(CGSize size);
    // At 1024x640, 1366x705 and 1920x1017 in turn, every view `shown` names lies wholly inside
    // the window. Asked anew at each size: a list may hand out other cells.
    // Every path below the test's documents folder: what a step wrote there shows as a change.
    static std::vector<std::string> documentsHold();
    void expectInsideWindowAtEachSize(const std::function<std::vector<UIView*>()>& shown);

    // Points in window coordinates unless a view is given (then its centre, or `inView`).
    void tap(UIView* v, std::optional<CGPoint> inView = {});
    void tapAt(CGPoint p);
    void doubleTap(UIView* v);
    // Holds the finger on the view's centre while the virtual clock moves on.
    void longPress(UIView* v, double seconds = 1.0);
    // The virtual clock moves on by seconds / steps between the moves.
    void drag(CGPoint from, CGPoint to, double seconds = 0.3, int steps = 10);
    void swipe(UIView* v, UISwipeGestureRecognizerDirection d);
    // The mouse pointer's drag with the left button held (the window's touch 0), at a hand's
    // pace: the virtual clock moves on by seconds / steps between the moves.
    void mouseDrag(CGPoint from, CGPoint to, double seconds = 1.0, int steps = 10);
    // Two fingers on a horizontal line through `centre`, from one distance to the other.
    void pinch(CGPoint centre, CGFloat startDistance, CGFloat endDistance, int steps = 10);

    // Several fingers: touches().down(1, p).move(1, q).wait(0.2).up(1).run().
    TouchScript touches();
    // The mouse wheel at `p`: scrolls the innermost scroll-enabled view under it by `dy`
    // points (positive moves the content up). With ctrl it pinches around `p` by one notch
    // (scale 1.1): in for negative dy, out for positive.
    void wheel(CGPoint p, CGFloat dy, bool ctrl = false);

    // Keyboard and input method: real Qt key and input-method events to the hosted editor of
    // the first responder (the test fails when no text input has the focus).
    void typeText(const std::string& text);                      // one key event per character
    void typeInto(UITextField* field, const std::string& text);  // taps the field first
    void pressReturn();
    void pressBackspace(int n = 1);
    void pressEscape();                        // to the window, as a key no text input took
    void paste(const std::string& text);       // via the clipboard and the paste key
    void compose(const std::string& preedit);  // the input method's marked text
    void commitComposition(const std::string& text);
    void setInputLanguage(const std::string& bcp47);  // "zh-Hans"

    // Finding views (the window's tree unless a root is given).
    template <class T>
    std::vector<T*> findAll(UIView* root = nullptr) {
        std::vector<T*> out;
        walk(root ? root : window(), [&](UIView* v) {
            if (auto* t = dynamic_cast<T*>(v)) out.push_back(t);
        });
        return out;
    }
    template <class T>
    T* find(std::function<bool(T*)> pred = {}, UIView* root = nullptr) {
        for (T* t : findAll<T>(root)) {
            if (!pred || pred(t)) return t;
        }
        return nullptr;
    }
    UIView* findByIdentifier(const std::string& id);
    // A label's text, a button's title, a field's shown text or placeholder, a text view's text.
    UIView* findByText(const std::string& text);
    UIButton* buttonTitled(const std::string& title);

    CGRect frameInWindow(const UIView* v) const {
        return v->convertRectToView(v->bounds(), nullptr);
    }
    bool isVisible(const UIView* v) const;
    // One line per view: Class frame tag id "text" [hidden]. Secure fields show bullets.
    std::string dumpTree(const UIView* root = nullptr) const;

    // Controllers: the window's root (with its appearance calls), and the top-most one (the
    // root, then the chain of presented controllers).
    void setRoot(UIViewController* vc);
    UIViewController* root() const;
    UIViewController* topController() const;

    // Alerts and popovers: the newest shown; a tap on the top alert's button or action of that
    // title (the test fails when there is none); a touch outside the popover's panel.
    UIAlertView* currentAlertView() const;
    UIAlertController* currentAlertController() const;
    void tapAlertButton(const std::string& title);
    UIView* currentPopover() const;
    void tapOutsidePopover();

    // What the application asked of the desktop, recorded afresh for each test: never opened,
    // shown or played.
    const std::vector<std::string>& openedURLs() const;
    std::vector<UILocalNotification*> scheduledNotifications() const;
    unsigned notificationSettings() const;
    NSInteger badge() const;
    size_t backgroundTaskCount() const;
    std::vector<std::string> playedSounds() const;

    // Renders the view (the window by default) to ${build}/snapshots/uikit/<name>.png or to
    // $UIK_SNAPSHOT_DIR; returns the path.
    std::string snapshot(const std::string& name, UIView* v = nullptr);
    // Also compares with tests/ui-snapshots/<name>.png (gfx::test::expectMatchesReference): a
    // missing reference fails the test.
    void expectSnapshot(const std::string& name, UIView* v = nullptr);

private:
    static void walk(UIView* v, const std::function<void(UIView*)>& fn);
    static std::string textOf(const UIView* v);
    void sendToEditor(QEvent* event);
    fnd::Ref<UIWindow> m_window;
    CGSize m_screenSize{};
};

}  // namespace uik::test
