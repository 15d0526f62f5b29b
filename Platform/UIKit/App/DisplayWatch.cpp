#include <QtGui/qguiapplication_platform.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QThread>
#include <QWidget>
#include <cstdio>

#include "Platform/UIKit/App/DisplayWatch_p.h"
#include "Platform/UIKit/App/UIApplication.h"

namespace uik::detail {

namespace {

xcb_connection_t* g_connection = nullptr;
QtMessageHandler g_nextHandler = nullptr;
std::function<void()> g_onLost;
bool g_lost = false;

// The toolkit warns before it ends the process; any message on the main thread while the
// connection is broken is the last chance to stop cleanly.
void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_nextHandler != nullptr) g_nextHandler(type, context, text);
    if (g_lost || g_connection == nullptr || xcb_connection_has_error(g_connection) == 0) return;
    if (QThread::currentThread() != qApp->thread()) return;
    g_lost = true;
    if (g_onLost) g_onLost();
    UIApplication::sharedApplication()->terminate();
    std::fflush(nullptr);
    _exit(1);  // as the toolkit would, without destructors under what it left running
}

class DestroyedWindowClose final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->internalWinId() != destroyed->window || !widget->isVisible()) continue;
            // After the toolkit took the event: the close may destroy what handles it.
            QMetaObject::invokeMethod(
                widget, [widget] { widget->close(); }, Qt::QueuedConnection);
        }
        return false;
    }
};

}  // namespace

void installDisplayWatch(std::function<void()> onLost) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    g_connection = x11->connection();
    g_onLost = std::move(onLost);
    g_nextHandler = qInstallMessageHandler(OnMessage);
    static auto* closes = new DestroyedWindowClose;  // lives for the whole run
    qApp->installNativeEventFilter(closes);
}

}  // namespace uik::detail
