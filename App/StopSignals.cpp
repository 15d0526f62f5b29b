#include "App/StopSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include "Platform/Foundation/StopSignals.h"

// The threads' blocking calls go on as before the signal.
void StopSignals::catchThem() {
    fnd::stopsignals::Catch(true);
    fnd::stopsignals::HoldOthersUntilReleased();
}

int StopSignals::studentsTold() { return fnd::stopsignals::Release(); }

int StopSignals::received() { return fnd::stopsignals::Received(); }

void StopSignals::whenReceived(std::function<void()> onStop) {
    const int wake = fnd::stopsignals::WakeDescriptor();
    if (wake < 0) return;
    // The application owns it; the byte stays unread, so the loop is woken once only.
    auto* notifier = new QSocketNotifier(wake, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, onStop = std::move(onStop)] {
                         notifier->setEnabled(false);
                         onStop();
                     });
}
