#include "tests/support/WindowDriver.h"

#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Platform/Media/ScreenGrabber.h"

namespace uitest {

namespace {

constexpr uint32_t kShiftL = 0xffe1;
constexpr int kPauseMs = 40;           // between the grabs of a wait
constexpr int kLongWaitPauseMs = 120;  // between them once a wait has lasted kQuickWait
constexpr std::chrono::seconds kQuickWait{1};
constexpr int kAnswerPauseMs = 5;  // between the looks for a settle answer

using Clock = std::chrono::steady_clock;

int channelGap(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

QRect clipped(QRect area, const QImage& image) {
    return area.isEmpty() ? image.rect() : area.intersected(image.rect());
}

// The item's pixels sorted for matching: opaque ones with their colour, clear ones apart.
struct Shape {
    struct Dot {
        int x, y;
        QRgb colour;
    };
    std::vector<Dot> solid, clear;
    QRgb mean = 0;
};

Shape shapeOf(const QImage& item) {
    const QImage argb = item.convertToFormat(QImage::Format_ARGB32);
    Shape shape;
    long sum[3] = {0, 0, 0};
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = row[x];
            if (qAlpha(p) >= 250) {
                shape.solid.push_back({x, y, p});
                sum[0] += qRed(p);
                sum[1] += qGreen(p);
                sum[2] += qBlue(p);
            } else if (qAlpha(p) < 16) {
                shape.clear.push_back({x, y, p});
            }
        }
    }
    if (!shape.solid.empty()) {
        const auto n = static_cast<long>(shape.solid.size());
        shape.mean = qRgb(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n));
    }
    // Spread the checks over the item, so a wrong place fails on the first few.
    auto spread = [](std::vector<Shape::Dot>& dots) {
        std::vector<Shape::Dot> out;
        out.reserve(dots.size());
        const size_t stride = 7;
        for (size_t start = 0; start < stride; ++start)
            for (size_t i = start; i < dots.size(); i += stride) out.push_back(dots[i]);
        dots = std::move(out);
    };
    spread(shape.solid);
    spread(shape.clear);
    return shape;
}

uint32_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const uint32_t atom = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

}  // namespace

WindowDriver::WindowDriver(const std::string& display)
    : m_lastAsked(static_cast<uint32_t>(Clock::now().time_since_epoch().count())) {
    m_connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(m_connection)) return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    xcb_test_get_version_reply_t* version =
        xcb_test_get_version_reply(m_connection, xcb_test_get_version(m_connection, 2, 2), nullptr);
    if (version == nullptr || !loadKeyMap()) {
        std::free(version);
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    std::free(version);
    m_settleQuestion = internAtom(m_connection, "_UIKIT_SETTLE");
    m_settleAnswer = internAtom(m_connection, "_UIKIT_SETTLED");
    m_grabber = media::MakeX11ScreenGrabber(display);
    m_grabberOpen = m_grabber && m_grabber->open();
}

WindowDriver::~WindowDriver() {
    if (m_grabber) m_grabber->close();
    if (m_connection) xcb_disconnect(m_connection);
}

bool WindowDriver::connected() const {
    return m_connection && !xcb_connection_has_error(m_connection) && m_grabberOpen;
}

int WindowDriver::width() const { return m_grabber ? m_grabber->width() : 0; }
int WindowDriver::height() const { return m_grabber ? m_grabber->height() : 0; }

bool WindowDriver::loadKeyMap() {
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    m_minKeycode = setup->min_keycode;
    const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, m_minKeycode, count), nullptr);
    if (map == nullptr) return false;
    m_keysymsPerCode = map->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    m_keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map));
    std::free(map);
    const auto shift = keyFor(kShiftL);
    if (!shift) return false;
    m_shift = shift->first;
    return true;
}

std::optional<std::pair<uint8_t, bool>> WindowDriver::keyFor(uint32_t keysym) const {
    if (m_keysymsPerCode <= 0) return std::nullopt;
    const auto perCode = static_cast<size_t>(m_keysymsPerCode);
    // Level 0 first anywhere, then level 1 (Shift): "a" must not come out as "A".
    for (size_t level = 0; level < std::min<size_t>(perCode, 2); ++level)
        for (size_t code = 0; code * perCode + level < m_keysyms.size(); ++code)
            if (m_keysyms[code * perCode + level] == keysym)
                return std::make_pair(static_cast<uint8_t>(m_minKeycode + code), level == 1);
    return std::nullopt;
}

bool WindowDriver::sync() {
    // A round trip: the server has handled every request sent before it.
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
    const bool ok = reply != nullptr;
    std::free(reply);
    return ok && !xcb_connection_has_error(m_connection);
}

// No window manager runs on the test's server: the programs' windows are the root's children,
// and a configure request takes effect as sent.
std::optional<std::pair<uint32_t, QSize>> WindowDriver::topWindow() const {
    if (!connected()) return std::nullopt;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
    if (!tree) return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    std::optional<std::pair<uint32_t, QSize>> largest;
    for (int i = 0; i < count; ++i) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
        const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                           !attributes->override_redirect;
        std::free(attributes);
        if (!shown) continue;
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
            m_connection, xcb_get_geometry(m_connection, children[i]), nullptr);
        if (geometry) {
            const QSize size(geometry->width, geometry->height);
            if (!largest ||
                size.width() * size.height() > largest->second.width() * largest->second.height())
                largest = std::make_pair(uint32_t{children[i]}, size);
        }
        std::free(geometry);
    }
    std::free(tree);
    return largest;
}

bool WindowDriver::resizeTopWindow(QSize size) {
    const auto top = topWindow();
    if (!top) return false;
    const uint32_t values[] = {0, 0, static_cast<uint32_t>(size.width()),
                               static_cast<uint32_t>(size.height())};
    xcb_configure_window(m_connection, top->first,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    return sync();
}

std::optional<QSize> WindowDriver::topWindowSize() const {
    const auto top = topWindow();
    if (!top) return std::nullopt;
    return top->second;
}

bool WindowDriver::closeTopWindow() {
    const auto top = topWindow();
    if (!top) return false;
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = top->first;
    close.type = internAtom(m_connection, "WM_PROTOCOLS");
    close.data.data32[0] = internAtom(m_connection, "WM_DELETE_WINDOW");
    close.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, top->first, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&close));
    return sync();
}

bool WindowDriver::moveTo(QPoint at) {
    if (!connected()) return false;
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root,
                        static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()), 0);
    return sync();
}

bool WindowDriver::button(bool press) {
    xcb_test_fake_input(m_connection, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1,
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    return sync();
}

bool WindowDriver::click(QPoint at) { return moveTo(at) && button(true) && button(false); }

bool WindowDriver::wheel(QPoint at, int notches) {
    if (!moveTo(at)) return false;
    // X reports the wheel as buttons 4 (up) and 5 (down), each step a press and a release.
    const uint8_t wheelButton = notches < 0 ? 4 : 5;
    for (int step = 0; step < std::abs(notches); ++step) {
        for (const uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE})
            xcb_test_fake_input(m_connection, type, wheelButton, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                                0);
        if (!sync()) return false;
    }
    return true;
}

bool WindowDriver::holdUntil(QPoint at, const std::function<bool(const QImage&)>& done,
                             int timeoutMs) {
    if (!moveTo(at) || !button(true)) return false;
    const bool seen = !waitUntil(done, timeoutMs).isNull();
    return button(false) && seen;
}

bool WindowDriver::drag(QPoint from, QPoint to, int steps) {
    if (!moveTo(from) || !button(true)) return false;
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        if (!moveTo(at)) return false;
    }
    return button(false);
}

bool WindowDriver::key(uint8_t keycode, bool press) {
    xcb_test_fake_input(m_connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode,
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    return sync();
}

bool WindowDriver::keyPress(uint32_t keysym) {
    if (!connected()) return false;
    const auto found = keyFor(keysym);
    if (!found) return false;
    const auto [code, shifted] = *found;
    if (shifted && !key(m_shift, true)) return false;
    const bool ok = key(code, true) && key(code, false);
    return (!shifted || key(m_shift, false)) && ok;
}

bool WindowDriver::typeText(const std::string& text) {
    std::vector<uint32_t> keysyms;
    for (const char c : text) {
        if (c == '\n') {
            keysyms.push_back(kReturn);
        } else if (c >= 0x20 && c < 0x7f) {
            keysyms.push_back(static_cast<uint32_t>(c));  // Latin-1 keysyms are the characters
        } else {
            return false;
        }
        if (!keyFor(keysyms.back())) return false;
    }
    for (const uint32_t keysym : keysyms)
        if (!keyPress(keysym)) return false;
    return true;
}

QImage WindowDriver::grab() {
    QImage shot;
    return grabInto(shot) ? shot : QImage();
}

// Into `shot`'s own pixels when it has the display's size and no one else holds them: a wait
// grabs many times a second, and a fresh display-sized image each time costs more than the grab.
bool WindowDriver::grabInto(QImage& shot) {
    if (!m_grabber) return false;
    if (!m_grabberOpen) m_grabberOpen = m_grabber->open();
    if (!m_grabberOpen) return false;
    const QSize size(m_grabber->width(), m_grabber->height());
    if (shot.size() != size || shot.format() != QImage::Format_RGB32)
        shot = QImage(size, QImage::Format_RGB32);
    return m_grabber->grab(shot.bits(), static_cast<size_t>(shot.sizeInBytes()));
}

std::optional<QPoint> WindowDriver::locate(const QImage& item, const QImage& shot, QRect area,
                                           int tolerance) {
    if (item.isNull() || shot.isNull()) return std::nullopt;
    const Shape shape = shapeOf(item);
    if (shape.solid.empty()) return std::nullopt;
    const QImage screen = shot.convertToFormat(QImage::Format_RGB32);
    area = clipped(area, screen);
    const auto pixel = [&screen](int x, int y) {
        return reinterpret_cast<const QRgb*>(screen.constScanLine(y))[x];
    };
    for (int y = area.top(); y + item.height() <= area.bottom() + 1; ++y) {
        for (int x = area.left(); x + item.width() <= area.right() + 1; ++x) {
            bool same = true;
            for (const auto& dot : shape.solid) {
                if (channelGap(pixel(x + dot.x, y + dot.y), dot.colour) > tolerance) {
                    same = false;
                    break;
                }
            }
            if (!same) continue;
            // The shape, not a patch of its colour: most clear pixels stand apart from it.
            size_t apart = 0;
            for (const auto& dot : shape.clear)
                if (channelGap(pixel(x + dot.x, y + dot.y), shape.mean) > tolerance) ++apart;
            if (apart * 2 >= shape.clear.size())
                return QPoint(x + item.width() / 2, y + item.height() / 2);
        }
    }
    return std::nullopt;
}

QRect WindowDriver::boundsOfColour(const QImage& shot, QRgb colour, QRect area, int tolerance) {
    if (shot.isNull()) return {};
    const QImage screen = shot.convertToFormat(QImage::Format_RGB32);
    area = clipped(area, screen);
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            if (channelGap(row[x], colour) <= tolerance) bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

std::optional<QPoint> WindowDriver::clickOn(const QImage& item, QRect area, int tolerance) {
    const auto at = locate(item, grab(), area, tolerance);
    if (!at || !click(*at)) return std::nullopt;
    return at;
}

void WindowDriver::pause(int ms) {
    if (m_idle) {
        m_idle(ms);
    } else {
        poll(nullptr, 0, ms);
    }
}

QImage WindowDriver::waitUntil(const std::function<bool(const QImage&)>& ready, int timeoutMs) {
    const auto start = Clock::now();
    const auto end = start + std::chrono::milliseconds(timeoutMs);
    QImage shot;
    for (;;) {
        if (grabInto(shot) && ready(shot)) return shot;
        const auto now = Clock::now();
        if (now >= end) return {};
        // A long wait (a transfer, a student's next picture) looks less often: each look copies
        // the whole display.
        pause(now - start < kQuickWait ? kPauseMs : kLongWaitPauseMs);
    }
}

QImage WindowDriver::waitForChange(const QImage& before, QRect region, int timeoutMs) {
    return waitUntil(
        [&](const QImage& shot) {
            return shot.size() != before.size() || differingPixels(shot, before, region) > 0;
        },
        timeoutMs);
}

bool WindowDriver::askSettled(uint32_t window, uint32_t number) {
    xcb_client_message_event_t question{};
    question.response_type = XCB_CLIENT_MESSAGE;
    question.format = 32;
    question.window = window;
    question.type = m_settleQuestion;
    question.data.data32[0] = number;
    // No event mask: the event goes to the window's owner, after the input sent before it.
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&question));
    return sync();
}

std::optional<uint32_t> WindowDriver::settledAnswer(uint32_t window) const {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, window, m_settleAnswer, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    std::optional<uint32_t> answer;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        answer = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return answer;
}

QImage WindowDriver::waitForStill(int timeoutMs, QRect) {
    return waitForSettled(timeoutMs) ? grab() : QImage();
}

bool WindowDriver::waitForSettled(int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const uint32_t number = ++m_lastAsked;
    std::optional<uint32_t> asked;  // the window asked; asked again when another comes on top
    for (;;) {
        const auto top = topWindow();
        if (top && top->first != asked && askSettled(top->first, number)) asked = top->first;
        if (asked && settledAnswer(*asked) == number) return true;
        if (Clock::now() >= end) return false;
        pause(kAnswerPauseMs);
    }
}

size_t WindowDriver::differingPixels(const QImage& a, const QImage& b, QRect region,
                                     int tolerance) {
    if (a.size() != b.size()) return static_cast<size_t>(a.width()) * a.height();
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    region = clipped(region, left);
    size_t count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = region.left(); x <= region.right(); ++x)
            if (channelGap(p[x], q[x]) > tolerance) ++count;
    }
    return count;
}

}  // namespace uitest
