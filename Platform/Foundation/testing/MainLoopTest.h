// Test fixture for code on the Foundation layer (no Qt): a virtual clock driving the own
// main loop, a temporary application root with fresh user defaults and keychain, and
// captured diagnostics. A test fails on any diag warning or error it did not declare with
// expectDiag. Everything runs on the test's main thread.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Error.h"

namespace fnd::test {

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    VirtualClock& clock() { return *m_clock; }
    // Runs every ready turn; no time passes.
    size_t runUntilIdle() { return MainLoop::runUntilIdle(); }
    // Moves the virtual clock, stopping at each due timer in order.
    void advance(double seconds) { MainLoop::advance(seconds); }
    // For posts from worker threads: runs turns until pred holds or real time runs out.
    bool waitFor(const std::function<bool()>& pred, double realTimeoutSeconds = 5) {
        return MainLoop::runUntil(pred, realTimeoutSeconds);
    }
    // A fresh folder, removed after the test; AppPaths point into it.
    const std::string& tempRoot() const { return m_root; }
    Diag::Capture& diagnostics() { return *m_capture; }
    // Declares a warning or error the test expects (its category and a part of its text).
    void expectDiag(const std::string& category, const std::string& textPart);

private:
    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<Diag::Capture> m_capture;
    std::vector<std::pair<std::string, std::string>> m_expected;
    std::string m_root;
};

}  // namespace fnd::test
