// Test fixture for views: a QApplication made once per binary, the Graphics fixture's
// virtual clock and diag capture, and a fresh 1024×768 key window per test. Input goes
// through the real touch dispatcher; Qt's event loop never runs: runUntilIdle pumps turns and
// Qt's posted events (layout, paint, deferred deletes) until quiet. Main thread only.
#pragma once

#include "Platform/Graphics/testing/GraphicsTest.h"
#include "Platform/UIKit/UIKit.h"

#include <functional>
#include <string>

namespace uik::test {

class UITestCase : public gfx::test::GraphicsTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    UIWindow* window() const { return m_window.get(); }
    void runUntilIdle();
    void advance(double seconds);

    // Points in window coordinates unless a view is given (then its centre, or `inView`).
    void tap(UIView* v, std::optional<CGPoint> inView = {});
    void tapAt(CGPoint p);
    void doubleTap(UIView* v);
    // Holds the finger on the view's centre while the virtual clock moves on.
    void longPress(UIView* v, double seconds = 1.0);
    // The virtual clock moves on by seconds / steps between the moves.
    void drag(CGPoint from, CGPoint to, double seconds = 0.3, int steps = 10);
    void swipe(UIView* v, UISwipeGestureRecognizerDirection d);
    // Two fingers on a horizontal line through `centre`, from one distance to the other.
    void pinch(CGPoint centre, CGFloat startDistance, CGFloat endDistance, int steps = 10);

    CGRect frameInWindow(const UIView* v) const {
        return v->convertRectToView(v->bounds(), nullptr);
    }
    bool isVisible(const UIView* v) const;
    // One line per view: Class frame tag "text" [hidden].
    std::string dumpTree(const UIView* root = nullptr) const;

    // Renders the view (the window by default) to ${build}/snapshots/uikit/<name>.png or to
    // $UIK_SNAPSHOT_DIR; returns the path.
    std::string snapshot(const std::string& name, UIView* v = nullptr);
    // Also compares with tests/ui-snapshots/<name>.png when it exists: each channel within
    // ±8, at most 0.5 % of the pixels differing.
    void expectSnapshot(const std::string& name, UIView* v = nullptr);

private:
    fnd::Ref<UIWindow> m_window;
};

}  // namespace uik::test
