// WindowDriver: drives real windows on an X display as a person would, for the tests that run
// the console's executable under Xvfb. Input goes through the XTest extension (the server
// treats it as the core pointer and keyboard), pictures come from the project's X11 grabber.
//
//   WindowDriver driver(display.Name());
//   ASSERT_TRUE(driver.connected());
//   driver.click({100, 200});
//   const QImage shot = driver.grab();
//   const auto at = driver.locate(QImage("menu_icon.png"), shot);   // an item by its picture
//   driver.typeText("Class 7b");  driver.keyPress(WindowDriver::kReturn);
//   driver.waitUntil([&](const QImage& s) { ... }, 5000);           // bounded, no fixed sleeps
//
// Every input call returns once the X server has taken the events (a round trip); whether the
// program has drawn its answer is for the wait helpers to see (waitForStill asks the program).
// Pauses between the grabs of a wait go to the idle hook, so a caller can keep reading a child's
// output meanwhile. Used on one thread.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace media {
class IScreenGrabber;
}

namespace uitest {

class WindowDriver {
public:
    // X keysyms of the keys that typeText does not reach.
    static constexpr uint32_t kReturn = 0xff0d;
    static constexpr uint32_t kTab = 0xff09;
    static constexpr uint32_t kBackSpace = 0xff08;
    static constexpr uint32_t kEscape = 0xff1b;

    explicit WindowDriver(const std::string& display);
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    // Both the input connection and the grabber are up.
    bool connected() const;
    int width() const;
    int height() const;

    // Pointer: moves there, presses and releases the left button.
    bool click(QPoint at);
    // Presses at `from`, moves in `steps` even steps and releases at `to`.
    bool drag(QPoint from, QPoint to, int steps = 10);
    bool moveTo(QPoint at);
    // The mouse wheel turned `notches` steps at `at`: down (the content moves up) when
    // positive, up when negative.
    bool wheel(QPoint at, int notches);
    // A long press: presses at `at` and keeps the button down until a grab shows `done` (at
    // most `timeoutMs`), then releases; whether `done` was seen.
    bool holdUntil(QPoint at, const std::function<bool(const QImage&)>& done, int timeoutMs);

    // Resizes the largest shown top-level window (the program's) to `size` at the display's
    // top left, as a window manager would; whether the server took the request.
    bool resizeTopWindow(QSize size);
    // The size the server gives that window now; none when no window shows.
    std::optional<QSize> topWindowSize() const;
    // Asks that window to close, as a window manager's close button does (WM_DELETE_WINDOW);
    // whether the server took the request.
    bool closeTopWindow();

    // Keyboard: printable ASCII and '\n' (Return), with Shift where the key map needs it. False
    // (nothing typed) when a character has no key.
    bool typeText(const std::string& text);
    // One key by its X keysym (kReturn, 'a', ...), with Shift when it sits on a shifted level.
    bool keyPress(uint32_t keysym);

    // The whole display, Format_RGB32; a null image when the grab failed.
    QImage grab();
    // The same into `shot`, reusing its pixels where it can; whether the grab worked.
    bool grabInto(QImage& shot);

    // The centre of the first place (rows from the top) where `item` appears in `shot` within
    // `area` (the whole shot when empty): every pixel of the item that is at least half opaque
    // lies within ±tolerance per channel of the shot (the item's colour blended over the shot's
    // pixel, so icons on any background match). None when it does not appear.
    static std::optional<QPoint> locate(const QImage& item, const QImage& shot, QRect area = {},
                                        int tolerance = 40);
    // The bounding box of the pixels of `shot` within ±tolerance per channel of `colour` inside
    // `area` (the whole shot when empty): a button's text in its tint, a popup's frame. Empty
    // when there is none.
    static QRect boundsOfColour(const QImage& shot, QRgb colour, QRect area = {},
                                int tolerance = 0);
    // Grabs, locates `item` and clicks on its centre; the place clicked, or none.
    std::optional<QPoint> clickOn(const QImage& item, QRect area = {}, int tolerance = 40);

    // Grabs until `ready` holds for a grab, at most `timeoutMs`; returns that grab, or a null
    // image once the time is up. Between grabs the idle hook runs for a short while.
    QImage waitUntil(const std::function<bool(const QImage&)>& ready, int timeoutMs);
    // Grabs until `region` differs from the same region of `before`.
    QImage waitForChange(const QImage& before, QRect region, int timeoutMs);
    // Asks the program on top (a UIKit application, SettleReports_p.h) to say when it has
    // settled: the input sent so far handled, no work of its main loop waiting or about to run,
    // its windows painted; then grabs. A null image when no answer came within `timeoutMs`.
    // `region` is where the caller will look; the answer covers the whole program.
    QImage waitForStill(int timeoutMs, QRect region = {});
    // The same answer without the grab; whether it came within `timeoutMs`.
    bool waitForSettled(int timeoutMs);

    // What runs during the pauses of the waits, given the pause in milliseconds; it must
    // return within about that time. The default only waits.
    void setIdle(std::function<void(int)> idle) { m_idle = std::move(idle); }

    // Pixels of `a` and `b` (same size) in `region` that differ by more than `tolerance` in a
    // channel.
    static size_t differingPixels(const QImage& a, const QImage& b, QRect region = {},
                                  int tolerance = 0);

private:
    // The largest shown top-level window: its id and size.
    std::optional<std::pair<uint32_t, QSize>> topWindow() const;
    bool sync();
    bool button(bool press);
    bool key(uint8_t keycode, bool press);
    // The keycode and whether Shift is needed; none when the map has no key for the keysym.
    std::optional<std::pair<uint8_t, bool>> keyFor(uint32_t keysym) const;
    bool loadKeyMap();
    void pause(int ms);
    // Sends `window` the settle question carrying `number`; whether the server took it.
    bool askSettled(uint32_t window, uint32_t number);
    // The number of the last settle answer on `window`; none before the first.
    std::optional<uint32_t> settledAnswer(uint32_t window) const;

    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    uint8_t m_minKeycode = 0;
    int m_keysymsPerCode = 0;
    std::vector<uint32_t> m_keysyms;
    uint8_t m_shift = 0;
    std::unique_ptr<media::IScreenGrabber> m_grabber;
    bool m_grabberOpen = false;
    std::function<void(int)> m_idle;
    uint32_t m_settleQuestion = 0;  // atoms of the settle question and its answer
    uint32_t m_settleAnswer = 0;
    uint32_t m_lastAsked;  // the number of the last question, different in every driver
};

}  // namespace uitest
