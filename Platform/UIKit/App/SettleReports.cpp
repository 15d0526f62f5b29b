#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Platform/Foundation/MainLoopIdle.h"
#include "Platform/UIKit/App/SettleReports_p.h"
#include "Platform/UIKit/App/ViewTreeReport.h"
#include "Platform/UIKit/Core/AnimationTick_p.h"

namespace uik::detail {

namespace {

const QEvent::Type kLookEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
constexpr int kLookAgainMs = 5;  // while work is pending

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

// Every visible window is on screen, its first picture painted.
bool WindowsShown() {
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) continue;
        const QWindow* window = widget->windowHandle();
        if (window == nullptr || !window->isExposed()) return false;
    }
    return true;
}

class SettleReports final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit SettleReports(xcb_connection_t* connection)
        : m_connection(connection),
          m_asked(InternAtom(connection, "_UIKIT_SETTLE")),
          m_answer(InternAtom(connection, "_UIKIT_SETTLED")) {}

    // Called as Qt takes the X events in order: the input before the message is handed to
    // the windows after this returns, in the same pass, so the first look is posted.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || m_asked == XCB_ATOM_NONE) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* asked = static_cast<const xcb_client_message_event_t*>(message);
        if (asked->type != m_asked || asked->format != 32) return false;
        m_window = asked->window;
        m_number = asked->data.data32[0];
        m_confirming = false;
        if (!m_looking) {
            m_looking = true;
            lookSoon();
        }
        return true;
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() != kLookEvent) return QObject::event(e);
        look();
        return true;
    }

private:
    // Behind every event posted so far at the same or a higher priority: the main loop's
    // wake-ups, Qt's paint requests.
    void lookSoon() {
        QCoreApplication::postEvent(this, new QEvent(kLookEvent), Qt::LowEventPriority);
    }

    void look() {
        if (!fnd::mainLoopIdleFor(2 * kAnimationTick) || !WindowsShown()) {
            m_confirming = false;
            QTimer::singleShot(kLookAgainMs, this, [this] { lookSoon(); });
            return;
        }
        if (!m_confirming) {  // once more, behind the paints the last turns asked for
            m_confirming = true;
            lookSoon();
            return;
        }
        m_looking = false;
        answerViewTreeAsk();
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, m_answer,
                            XCB_ATOM_CARDINAL, 32, 1, &m_number);
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection;
    xcb_atom_t m_asked;
    xcb_atom_t m_answer;
    xcb_window_t m_window = 0;
    uint32_t m_number = 0;
    bool m_looking = false;
    bool m_confirming = false;
};

}  // namespace

void installSettleReports() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    static auto* reports = new SettleReports(x11->connection());  // lives for the whole run
    qApp->installNativeEventFilter(reports);
}

}  // namespace uik::detail
