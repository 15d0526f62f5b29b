// Network sandbox for tests: the sandbox's hosts, and the base fixture of every test that
// opens a socket.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "tools/sandbox/Sandbox.h"

namespace sandbox {

// Fails the test outside the sandbox.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// Narrows the kernel's ephemeral port range of the calling thread's network namespace (a host's,
// under ScopedHostNetns) to first..last; whether the kernel took it.
bool SetEphemeralPorts(uint16_t first, uint16_t last);

}  // namespace sandbox
