#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>
#include <algorithm>

#include "Platform/UIKit/Core/QtMainLoopBackend_p.h"

namespace uik::detail {

namespace {
const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kArmEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
}  // namespace

void QtMainLoopBackend::wake() {
    if (!m_wakePending.exchange(true)) QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
}

void QtMainLoopBackend::armTimer(fnd::MonoTime deadline) {
    m_deadline = deadline;
    QCoreApplication::postEvent(this,
                                new QEvent(kArmEvent));  // timers start on this object's thread
}

bool QtMainLoopBackend::event(QEvent* e) {
    if (e->type() == kWakeEvent) {
        m_wakePending = false;
        fnd::MainLoop::drain();
        return true;
    }
    if (e->type() == kArmEvent) {
        if (m_timer) killTimer(m_timer);
        const fnd::MonoTime left = m_deadline.load() - fnd::MainLoop::clock().monoNow();
        const auto ms =
            static_cast<int>(std::clamp<fnd::MonoTime>((left + 999'999) / 1'000'000, 0, INT32_MAX));
        m_timer = startTimer(ms, Qt::PreciseTimer);
        return true;
    }
    return QObject::event(e);
}

void QtMainLoopBackend::timerEvent(QTimerEvent* e) {
    if (e->timerId() != m_timer) return;
    killTimer(m_timer);
    m_timer = 0;
    fnd::MainLoop::drain();
}

void installQtMainLoop() {
    static auto* backend = new QtMainLoopBackend;  // lives for the whole run
    fnd::MainLoop::setBackend(backend);
}

}  // namespace uik::detail
