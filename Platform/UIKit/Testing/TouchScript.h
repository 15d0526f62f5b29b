// A scripted multi-finger touch sequence for tests: steps are recorded, then run() feeds them
// to the real touch dispatcher in order, moving the virtual clock on wait() and pumping the
// main loop after each step. Made by UITestCase::touches(); main thread only.
#pragma once

#include "Platform/Foundation/Geometry.h"

#include <functional>
#include <vector>

class UIWindow;

namespace uik::test {

class TouchScript {
public:
    // `settle` runs the main loop until idle; `advance` moves the clock and settles.
    TouchScript(UIWindow* window, std::function<void()> settle, std::function<void(double)> advance)
        : m_window(window), m_settle(std::move(settle)), m_advance(std::move(advance)) {}

    TouchScript& down(int id, CGPoint p) { return add({Kind::Down, id, p, 0}); }
    TouchScript& move(int id, CGPoint p) { return add({Kind::Move, id, p, 0}); }
    TouchScript& up(int id) { return add({Kind::Up, id, {}, 0}); }
    TouchScript& cancel(int id) { return add({Kind::Cancel, id, {}, 0}); }
    TouchScript& wait(double seconds) { return add({Kind::Wait, 0, {}, seconds}); }
    void run();

private:
    enum class Kind { Down, Move, Up, Cancel, Wait };
    struct Step {
        Kind kind;
        int id;
        CGPoint point;
        double seconds;
    };
    TouchScript& add(Step s) {
        m_steps.push_back(s);
        return *this;
    }
    UIWindow* m_window;
    std::function<void()> m_settle;
    std::function<void(double)> m_advance;
    std::vector<Step> m_steps;
};

}  // namespace uik::test
