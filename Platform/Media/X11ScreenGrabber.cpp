// The teacher's real display through xcb and its shared-memory extension: one segment of the
// display's size, filled by the server on each grab.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "Platform/Foundation/Error.h"
#include "Platform/Media/ScreenGrabber.h"

namespace media {
namespace {

class X11ScreenGrabber final : public IScreenGrabber {
public:
    explicit X11ScreenGrabber(std::string display) : m_display(std::move(display)) {}
    ~X11ScreenGrabber() override { close(); }

    bool open() override;
    void close() override;
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    bool grab(uint8_t* bgra, size_t size) override;

private:
    std::string m_display;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    int m_width = 0;
    int m_height = 0;
    xcb_shm_seg_t m_segment = 0;
    void* m_memory = nullptr;
    size_t m_memorySize = 0;
};

bool X11ScreenGrabber::open() {
    close();
    int screenNumber = 0;
    m_connection = xcb_connect(m_display.empty() ? nullptr : m_display.c_str(), &screenNumber);
    if (m_connection == nullptr || xcb_connection_has_error(m_connection)) {
        fnd::diag(fnd::DiagLevel::Warning, "media", "cannot connect to X display '%s'",
                  m_display.c_str());
        close();
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
    if (it.rem == 0 || it.data == nullptr) {
        close();
        return false;
    }
    const xcb_screen_t* screen = it.data;
    if (screen->root_depth != 24 && screen->root_depth != 32) {
        fnd::diag(fnd::DiagLevel::Warning, "media", "X display depth %d not served",
                  screen->root_depth);
        close();
        return false;
    }
    m_root = screen->root;
    m_width = screen->width_in_pixels;
    m_height = screen->height_in_pixels;
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(m_connection, xcb_shm_query_version(m_connection), nullptr);
    if (version == nullptr) {
        fnd::diag(fnd::DiagLevel::Warning, "media", "X display has no shared memory extension");
        close();
        return false;
    }
    std::free(version);
    m_memorySize = size_t(m_width) * size_t(m_height) * 4;
    const int id = shmget(IPC_PRIVATE, m_memorySize, IPC_CREAT | 0600);
    if (id < 0) {
        close();
        return false;
    }
    m_memory = shmat(id, nullptr, 0);
    if (m_memory == reinterpret_cast<void*>(-1)) {
        m_memory = nullptr;
        shmctl(id, IPC_RMID, nullptr);
        close();
        return false;
    }
    m_segment = xcb_generate_id(m_connection);
    xcb_generic_error_t* error =
        xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, m_segment, id, 0));
    // Marked for removal now: it goes once both sides have detached, even after a crash.
    shmctl(id, IPC_RMID, nullptr);
    if (error != nullptr) {
        std::free(error);
        m_segment = 0;
        close();
        return false;
    }
    return true;
}

void X11ScreenGrabber::close() {
    if (m_connection != nullptr && m_segment != 0 && !xcb_connection_has_error(m_connection)) {
        xcb_shm_detach(m_connection, m_segment);
        xcb_flush(m_connection);
    }
    m_segment = 0;
    if (m_memory != nullptr) shmdt(m_memory);
    m_memory = nullptr;
    if (m_connection != nullptr) xcb_disconnect(m_connection);
    m_connection = nullptr;
}

bool X11ScreenGrabber::grab(uint8_t* bgra, size_t size) {
    if (m_connection == nullptr || m_memory == nullptr || bgra == nullptr || size < m_memorySize) {
        return false;
    }
    xcb_generic_error_t* error = nullptr;
    xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(
        m_connection,
        xcb_shm_get_image(m_connection, m_root, 0, 0, uint16_t(m_width), uint16_t(m_height), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment, 0),
        &error);
    if (reply == nullptr) {
        std::free(error);
        return false;
    }
    std::free(reply);
    std::memcpy(bgra, m_memory, m_memorySize);
    for (size_t i = 3; i < m_memorySize; i += 4) bgra[i] = 255;
    return true;
}

}  // namespace

std::unique_ptr<IScreenGrabber> MakeX11ScreenGrabber(const std::string& display) {
    return std::make_unique<X11ScreenGrabber>(display);
}

}  // namespace media
