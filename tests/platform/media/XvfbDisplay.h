// A private X server for tests: Xvfb on a display number that this object locks in the X
// lock-file convention (/tmp/.X<n>-lock), with helpers that paint its root window.
// Xvfb's own free-number search (-displayfd alone) takes no lock and binds an abstract socket
// per network namespace, so servers of tests in other namespaces all took :0 and replaced each
// other's /tmp/.X11-unix/X0, the socket a client in a sandbox host's namespace connects to.
// Available() is false when Xvfb is not installed or does not come up; the test then skips.
// Used on the test's thread; the server is stopped and reaped, and the lock removed, by the
// destructor.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/ChildStop.h"

extern char** environ;

namespace mediatest {

class XvfbDisplay {
public:
    static constexpr int kStartMs = 10000;
    static constexpr int kFirstDisplay = 20;  // clear of a desktop's own servers
    static constexpr int kDisplays = 400;
    static constexpr int kAttempts = 16;

    XvfbDisplay(int width, int height) {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        int display = kFirstDisplay + static_cast<int>(getpid() % kDisplays);
        for (int attempt = 0; attempt < kAttempts && m_name.empty(); ++attempt) {
            display = kFirstDisplay + (display - kFirstDisplay + 1) % kDisplays;
            if (!Lock(display)) continue;
            if (!Start(display, screen)) Unlock();
        }
    }
    ~XvfbDisplay() {
        Stop();
        Unlock();
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Available() const { return !m_name.empty(); }
    const std::string& Name() const { return m_name; }

    // Root window background in one colour with a rectangle of another; waits until the
    // server has done it.
    bool Paint(uint32_t backgroundRgb, int x, int y, int w, int h, uint32_t rectangleRgb) {
        xcb_connection_t* c = xcb_connect(m_name.c_str(), nullptr);
        if (c == nullptr || xcb_connection_has_error(c)) {
            if (c) xcb_disconnect(c);
            return false;
        }
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const uint32_t background[] = {backgroundRgb};
        xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXEL, background);
        xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
        const xcb_gcontext_t gc = xcb_generate_id(c);
        const uint32_t foreground[] = {rectangleRgb, 0};
        xcb_create_gc(c, gc, screen->root, XCB_GC_FOREGROUND | XCB_GC_SUBWINDOW_MODE, foreground);
        const xcb_rectangle_t rect{int16_t(x), int16_t(y), uint16_t(w), uint16_t(h)};
        xcb_poly_fill_rectangle(c, screen->root, gc, 1, &rect);
        xcb_free_gc(c, gc);
        // A round trip: everything above has been done once the reply is here.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        xcb_disconnect(c);
        return true;
    }

private:
    static std::string LockPath(int display) {
        return "/tmp/.X" + std::to_string(display) + "-lock";
    }
    // Takes the number when no server holds it: our lock made exclusively, and no socket of a
    // server that locks nothing.
    bool Lock(int display) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
        struct stat st {};
        if (stat(socket.c_str(), &st) == 0) return false;
        const std::string path = LockPath(display);
        const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0444);
        if (fd < 0) return false;
        char text[16];
        const int n = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
        const bool written = n > 0 && write(fd, text, static_cast<size_t>(n)) == n;
        close(fd);
        if (!written) {
            unlink(path.c_str());
            return false;
        }
        m_locked = display;
        return true;
    }
    void Unlock() {
        if (m_locked >= 0) unlink(LockPath(m_locked).c_str());
        m_locked = -1;
    }
    // Xvfb on the locked number; it writes the number to the pipe once clients can connect.
    bool Start(int display, const std::string& screen) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string name = ":" + std::to_string(display);
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",    name.c_str(), "-displayfd",   fd.c_str(),
                              "-screen", "0",          screen.c_str(), "-nolisten",
                              "tcp",     "-noreset",   nullptr};
        if (posix_spawn(&m_pid, "/usr/bin/Xvfb", nullptr, nullptr, const_cast<char**>(argv),
                        environ) != 0) {
            m_pid = -1;
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (m_pid > 0 && poll(&p, 1, kStartMs) == 1) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number != std::to_string(display)) {
            Stop();
            return false;
        }
        m_name = name;
        return true;
    }
    void Stop() {
        if (m_pid > 0) test_support::StopChild(m_pid, SIGTERM, kStartMs);
        m_pid = -1;
    }

    pid_t m_pid = -1;
    int m_locked = -1;
    std::string m_name;
};

}  // namespace mediatest
