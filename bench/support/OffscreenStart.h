#pragma once
// How the UI benchmarks start: a widget application on Qt's offscreen platform (unless the
// environment names another), then the drawing layer and the main queue.
#include <QApplication>
#include <cstdlib>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Graphics/Graphics.h"

namespace bench {

class OffscreenStart {
public:
    OffscreenStart(int& argc, char** argv)
        : app_(offscreenFirst(argc), argv), ready_(gfx::initialize()) {
        if (ready_) fnd::MainLoop::initialize();
    }
    // False when the drawing layer did not start: nothing can be measured.
    bool ready() const { return ready_; }

private:
    // Qt picks its platform when the application is made, so the variable is set first.
    static int& offscreenFirst(int& argc) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return argc;
    }

    QApplication app_;
    bool ready_;
};

}  // namespace bench
