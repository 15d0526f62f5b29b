// Network sandbox for tests: the sandbox's hosts, and the base fixture of every test that
// opens a socket.
#pragma once

#include <gtest/gtest.h>

#include "tools/sandbox/Sandbox.h"

namespace sandbox {

// Fails the test outside the sandbox.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override;
};

}  // namespace sandbox
