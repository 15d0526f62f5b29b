// A real window for a test: an Xvfb display, a driver on it, and this test program run again
// as the child that shows the window, its reports read while the driver waits.
#pragma once

#include <memory>
#include <string>

#include "tests/platform/media/XvfbDisplay.h"
#include "tests/support/ChildOutput.h"
#include "tests/support/SelfChild.h"
#include "tests/support/WindowDriver.h"

namespace test_support {

class XvfbChildWindow {
public:
    XvfbChildWindow(int width, int height) : m_display(width, height) {}

    // False when Xvfb is missing: the only reason for a test to skip.
    bool available() const { return m_display.Available(); }

    // Starts the child running the tests `childFilter` names; empty, or why the window is not
    // there.
    std::string start(const std::string& childVariable, const std::string& childFilter) {
        m_driver = std::make_unique<uitest::WindowDriver>(m_display.Name());
        if (!m_driver->connected()) return "no XTest or grabber on " + m_display.Name();
        m_child = std::make_unique<SelfChild>(m_display.Name(), childVariable, childFilter,
                                              CLASSROOM_BUNDLE_DIR);
        if (!m_child->started()) return "the child did not start";
        m_reports.reset(m_child->takeReports());
        m_driver->setIdle([this](int ms) { m_reports.readFor(ms); });
        return {};
    }

    uitest::WindowDriver& driver() { return *m_driver; }
    ChildOutput& reports() { return m_reports; }

private:
    mediatest::XvfbDisplay m_display;
    std::unique_ptr<uitest::WindowDriver> m_driver;
    std::unique_ptr<SelfChild> m_child;
    ChildOutput m_reports;
};

}  // namespace test_support
