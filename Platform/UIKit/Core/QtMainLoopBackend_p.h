// Runs Foundation's main loop under Qt's event loop: a wake posts one coalesced event whose
// handler drains the loop; the earliest timer deadline arms one precise Qt timer. Made and
// used on the main thread; wake and armTimer may be called from any thread.
#pragma once

#include <QObject>
#include <atomic>

#include "Platform/Foundation/Dispatch.h"

namespace uik::detail {

class QtMainLoopBackend : public QObject, public fnd::MainLoopBackend {
public:
    void wake() override;
    void armTimer(fnd::MonoTime deadline) override;

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    std::atomic<bool> m_wakePending{false};
    std::atomic<fnd::MonoTime> m_deadline{0};
    int m_timer = 0;
};

// Installs the backend for the rest of the run (UIApplicationMain, the gallery).
void installQtMainLoop();

}  // namespace uik::detail
